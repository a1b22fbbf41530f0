#include "tutor/Wording.hpp"

#include "text/Numbers.hpp"

#include <string>

namespace wording {

std::string mistakeWords(const std::string& name) {
    struct Kind {
        const char* name;
        const char* words;
    };
    static const Kind kinds[] = {
        {"carry_not_added", "Carry not added"}, {"units_carry_swapped", "Digits swapped"},
        {"carry_missing", "Carry left out"},    {"carry_wrong", "Wrong carry"},
        {"table_slip", "Times-table slip"},     {"adding_slip", "Adding slip"},
        {"shift_zero", "Shift zero"},
    };
    for (const Kind& kind : kinds) {
        if (name == kind.name) {
            return tr(kind.words);
        }
    }
    return tr("Other slip");
}

} // namespace wording

namespace {

using wording::number;

/// What to write for a result: both cells when the carry goes below, the whole number when the
/// carry is written beside the units or there is none.
std::string writeResult(const StepChecked& step) {
    if (step.carryBeside || step.expected < 10) {
        return wording::fill(wording::tr("write {0}"), {number(step.expected)});
    }
    return wording::fill(wording::tr("write {0}, carry {1}"),
                         {number(step.expected % 10), number(step.expected / 10)});
}

/// The name of a place counted from the units (0 units, 1 tens, …); "" past the millions.
std::string placeName(int place) {
    static const char* const names[] = {
        "units", "tens", "hundreds", "thousands", "ten thousands", "hundred thousands", "millions"};
    if (place < 0 || place >= static_cast<int>(sizeof names / sizeof names[0])) {
        return "";
    }
    return wording::tr(names[place]);
}

/// A small count in words ("one", "two", …); larger counts as digits.
std::string countWord(int count) {
    static const char* const words[] = {"no",   "one", "two",   "three", "four",
                                        "five", "six", "seven", "eight", "nine"};
    if (count < 0 || count > 9) {
        return number(count);
    }
    return wording::tr(words[count]);
}

} // namespace

namespace wording {

std::string columnSum(const StepChecked& step) {
    std::string sum;
    for (const int digit : step.columnDigits) {
        if (!sum.empty()) {
            sum += tr(" + ");
        }
        sum += number(digit);
    }
    if (step.carryIn > 0) {
        if (!sum.empty()) {
            sum += tr(" + ");
        }
        sum += fill(tr("{0} carried"), {number(step.carryIn)});
    }
    return sum;
}

std::string nudge(const StepChecked& step, const Diagnosis& diagnosis) {
    const std::string units = number(step.unitsTyped);
    switch (diagnosis.kind) {
    case MistakeKind::None:
        return "";
    case MistakeKind::CarryNotAdded:
        return fill(tr("Did you add the {0} you carried?"), {number(diagnosis.carryIn)});
    case MistakeKind::UnitsCarrySwapped:
        return fill(tr("Is {0} the units and {1} the carry? Check which way round they go."),
                    {units, number(step.carryTyped)});
    case MistakeKind::CarryMissing:
        if (step.carryBeside) {
            return fill(tr("{0} in the units is right. The answer is 10 or more: how many tens "
                           "go beside it?"),
                        {units});
        }
        return fill(tr("{0} in the units is right. The answer is 10 or more, so what is the "
                       "carry?"),
                    {units});
    case MistakeKind::CarryWrong:
        if (diagnosis.expected < 10) {
            return fill(tr("{0} in the units is right. Is the answer 10 or more? If not, there "
                           "is nothing to carry."),
                        {units});
        }
        return fill(tr("{0} in the units is right. Count the tens again: is the carry really "
                       "{1}?"),
                    {units, number(step.carryTyped)});
    case MistakeKind::TableSlip:
        return fill(tr("That looks like {0} \xD7 {1}. What is {2} \xD7 {3}?"),
                    {number(diagnosis.slipUpper), number(diagnosis.slipLower),
                     number(step.upperDigit), number(step.lowerDigit)});
    case MistakeKind::AddingSlip:
        return fill(tr("Nearly! Add {0} once more."), {columnSum(step)});
    case MistakeKind::ShiftZero:
        return tr("This row multiplies by a digit left of the units. What goes in the empty "
                  "columns at its right end?");
    case MistakeKind::Other:
        break;
    }
    if (step.phase == StepPhase::Add) {
        return fill(tr("Add the column again: {0}."), {columnSum(step)});
    }
    if (step.carryIn > 0) {
        return fill(tr("Work out {0} \xD7 {1} again, then add the {2} carried."),
                    {number(step.upperDigit), number(step.lowerDigit), number(step.carryIn)});
    }
    return fill(tr("Work out {0} \xD7 {1} again."),
                {number(step.upperDigit), number(step.lowerDigit)});
}

std::string workedStep(const StepChecked& step) {
    switch (step.phase) {
    case StepPhase::Zero:
        return shiftZeroWorked(0, -1);
    case StepPhase::Multiply: {
        const int product = step.upperDigit * step.lowerDigit;
        if (step.carryIn > 0) {
            return fill(tr("{0} \xD7 {1} = {2}, and {3} carried makes {4}: {5}"),
                        {number(step.upperDigit), number(step.lowerDigit), number(product),
                         number(step.carryIn), number(step.expected), writeResult(step)});
        }
        return fill(
            tr("{0} \xD7 {1} = {2}: {3}"),
            {number(step.upperDigit), number(step.lowerDigit), number(product), writeResult(step)});
    }
    case StepPhase::Add:
        break;
    }
    // A column holding a single digit and no carry has nothing to add up.
    if (step.columnDigits.size() == 1 && step.carryIn == 0) {
        return fill(tr("Only {0} stands in this column: {1}"),
                    {number(step.columnDigits.front()), writeResult(step)});
    }
    return fill(tr("{0} = {1}: {2}"), {columnSum(step), number(step.expected), writeResult(step)});
}

std::string shiftZeroWorked(int place, int zeroColumn) {
    const std::string column = placeName(zeroColumn);
    const std::string digit = placeName(place);
    if (place == 1) {
        return tr("This row multiplies by the tens digit, so it starts with one 0 in the units "
                  "column: write 0");
    }
    if (place > 1 && !digit.empty() && !column.empty()) {
        return fill(tr("This row multiplies by the {0} digit, so it starts with {1} 0s: write 0 "
                       "in the {2} column"),
                    {digit, countWord(place), column});
    }
    if (!column.empty()) {
        return fill(tr("This row multiplies by a digit left of the units, so it starts with 0s: "
                       "write 0 in the {0} column"),
                    {column});
    }
    return tr("This row multiplies by a digit left of the units, so it starts with 0s: write 0");
}

} // namespace wording
