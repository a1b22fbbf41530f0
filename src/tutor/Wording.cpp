#include "tutor/Wording.hpp"

#include "text/Numbers.hpp"

#include <string>

namespace {

using wording::number;

/// What to write for a result: both cells when the carry goes below, the whole number when the
/// carry is written beside the ones or there is none.
std::string writeResult(const StepChecked& step) {
    if (step.carryBeside || step.expected < 10) {
        return wording::fill(wording::tr("write {0}"), {number(step.expected)});
    }
    // TRANSLATORS: {0} the digit to write, {1} the carry; ends a worked step's sentence.
    return wording::fill(wording::tr("write {0}, carry {1}"),
                         {number(step.expected % 10), number(step.expected / 10)});
}

/// The name of a place counted from the ones (0 ones, 1 tens, …); "" past the millions.
std::string placeName(int place) {
    static const char* const names[] = {
        // TRANSLATORS: the columns' names, as in "write 0 in the {0} column".
        N_("ones"),      N_("tens"),          N_("hundreds"),
        N_("thousands"), N_("ten thousands"), N_("hundred thousands"),
        N_("millions")};
    if (place < 0 || place >= static_cast<int>(sizeof names / sizeof names[0])) {
        return "";
    }
    return wording::tr(names[place]);
}

/// A small count in words ("one", "two", …); larger counts as digits.
std::string countWord(int count) {
    if (count < 0 || count > 9) {
        return number(count);
    }
    // TRANSLATORS: a count in words, as in "so it starts with two 0s".
    const std::string words[] = {wording::trc("count", "no"),    wording::trc("count", "one"),
                                 wording::trc("count", "two"),   wording::trc("count", "three"),
                                 wording::trc("count", "four"),  wording::trc("count", "five"),
                                 wording::trc("count", "six"),   wording::trc("count", "seven"),
                                 wording::trc("count", "eight"), wording::trc("count", "nine")};
    return words[count];
}

/// Whether an adding step's column holds a single digit and nothing was carried into it: the
/// digit itself is the answer, so a nudge does not name it.
bool loneDigit(const StepChecked& step) {
    return step.phase == StepPhase::Add && step.columnDigits.size() == 1 && step.carryIn == 0;
}

/// A number given by its digits, ones first ("" when there are none).
std::string numberOfDigits(const std::vector<int>& digits) {
    std::string text;
    for (auto digit = digits.rbegin(); digit != digits.rend(); ++digit) {
        text += number(*digit);
    }
    return text;
}

/// The words for each kind of mistake: the plain name a parent reads in the progress view and
/// the nudges (one to three ways of putting it, picked by `nudgeWay`). Every nudge is filled
/// with the same numbers:
///   {0} the upper digit, {1} the lower digit, {2} the carry in, {3} the ones typed,
///   {4} the carry typed, {5} {6} the two digits of the fact the slip came from,
///   {7} the column as a sum, {8} the upper number, {9} the lower number,
///   {10} the digit a shift zero's row multiplies by, {11} what that digit is worth,
///   {12} the column of the shift zero, {13} the carry of the step before (used there).
struct KindWords {
    MistakeKind kind;
    const char* plain;
    const char* nudges[4];
};
const KindWords kKindWords[] = {
    // TRANSLATORS: a mistake's name for a parent, then its nudges for the learner. In a nudge
    // {0} is the upper digit, {1} the lower digit, {2} the carry in, {3} the ones typed, {4} the
    // carry typed, {5} {6} the two digits of the fact the slip came from, {7} the column as a
    // sum ("4 + 7 + 1 carried"), {8} the upper number, {9} the lower number, {10} the digit a
    // row multiplies by, {11} what that digit is worth (400), {12} a column's name ("tens"),
    // {13} the carry of the step before. "×" is the times sign.
    // Delete empties the cell under the cursor; the left arrow puts the cursor on the carry
    // cell, the right arrow on the ones cell.
    {MistakeKind::LeftoverDigit,
     N_("Digit left from before"),
     {N_("The ones are right! But the {4} from your last try is still in the carry box. Press the "
         "left arrow key, then Delete to clear it."),
      N_("The ones are right! But the {4} from your last try is still in the carry box. Press the "
         "left arrow key and type the carry again."),
      N_("The carry is right! But the {3} from your last try is still in the ones box. Press the "
         "right arrow key and type the ones again.")}},
    {MistakeKind::ShiftZero,
     N_("Place-value zero missed"),
     {N_("This row is for the {10} in {9}. That {10} is worth {11}, so what goes in the {12} "
         "column?"),
      N_("This row multiplies by a digit left of the ones. What goes in the empty columns at its "
         "right end?")}},
    {MistakeKind::CarryNotAdded,
     N_("Forgot to add the carry"),
     {N_("Did you add the {2} you carried?")}},
    {MistakeKind::UnitsCarrySwapped,
     N_("Digits swapped"),
     {N_("Is {3} the ones and {4} the carry? Check which way round they go."),
      N_("Is the answer really 10 or more? Check which box each digit belongs in.")}},
    {MistakeKind::ZeroDropped,
     N_("Dropped the 0 (60 as 6)"),
     {N_("Your {3} is the tens of the answer. What goes in the ones box?")}},
    {MistakeKind::CarryAsTens,
     N_("Carry added as tens"),
     {N_("The {2} you carried is {2} ones, not {2} tens. Work out {0} \u00D7 {1}, then add {2}.")}},
    {MistakeKind::CarryBeforeMultiply,
     N_("Carry added too soon"),
     {N_("Multiply first: {0} \u00D7 {1}, then add the {2} you carried.")}},
    {MistakeKind::CarryMultiplied,
     N_("Multiplied the carry"),
     {N_("The {2} you carried is added, not multiplied. Work out {0} \u00D7 {1}, then add {2}.")}},
    {MistakeKind::CarryUsedAgain,
     N_("Used a carry twice"),
     {N_("Did you add the {13} from the step before? That carry is used up already. What is "
         "{0} \u00D7 {1}?"),
      N_("Did you add the {13} from the step before? That carry is used up already. Work out "
         "{0} \u00D7 {1}, then add only the {2} you carried.")}},
    {MistakeKind::ZeroFact,
     N_("Forgot times 0 is 0"),
     {N_("{0} \u00D7 {1} means {0} lots of {1}. How much is that?"),
      N_("{0} \u00D7 {1} means {0} lots of {1}. How much is that? Then add the {2} you carried.")}},
    {MistakeKind::AddedNotMultiplied,
     N_("Added instead of times"),
     {N_("Did you add {0} and {1}? This step multiplies: what is {0} \u00D7 {1}?"),
      N_("Did you add {0} and {1}? This step multiplies: work out {0} \u00D7 {1}, then add the {2} "
         "you carried.")}},
    {MistakeKind::WrongDigit,
     N_("Used the wrong digit"),
     {N_("This row multiplies by the {1} of {9}, not the {6}. What is {0} \u00D7 {1}?"),
      N_("This step takes the {0} of {8}, not the {5}. What is {0} \u00D7 {1}?"),
      N_("This step multiplies the {0} of {8} by the {1} of {9}. What is {0} \u00D7 {1}?")}},
    {MistakeKind::TableSlip,
     N_("Times-table slip"),
     {N_("That looks like {5} \u00D7 {6}. What is {0} \u00D7 {1}?")}},
    {MistakeKind::MultipliedInSum,
     N_("Multiplied in the sum"),
     {N_("This part adds, it does not multiply. Add {7}.")}},
    {MistakeKind::AddingSlip,
     N_("Adding slip"),
     {N_("Nearly! Add {7} once more."),
      N_("Only one digit stands in this column, and nothing was carried into it. What do you put "
         "under it?")}},
    {MistakeKind::CarryMissing,
     N_("Carry not written"),
     {N_("{3} in the ones is right. The answer has tens too, so what is the carry?"),
      N_("{3} in the ones is right. The answer has tens too: how many tens go beside it?")}},
    {MistakeKind::CarryWrong,
     N_("Wrong carry"),
     {N_("Count the tens again: how many tens are in {0} \u00D7 {1}?"),
      N_("Count the tens again: how many tens do {0} \u00D7 {1} and the {2} carried make?"),
      N_("Count the tens again: how many tens are in {7}?")}},
    {MistakeKind::Other,
     N_("Something else"),
     {N_("Work out {0} \u00D7 {1} again."),
      N_("Work out {0} \u00D7 {1} again, then add the {2} carried."),
      N_("Add up the column again: {7}."),
      N_("Only one digit stands in this column, and nothing was carried into it. What do you put "
         "under it?")}},
};

const KindWords& wordsFor(MistakeKind kind) {
    for (const KindWords& words : kKindWords) {
        if (words.kind == kind) {
            return words;
        }
    }
    return kKindWords[sizeof kKindWords / sizeof kKindWords[0] - 1];
}

/// Which of a kind's nudges fits the step (an index into `KindWords::nudges`).
int nudgeWay(const StepChecked& step, const Diagnosis& diagnosis) {
    const bool adding = step.phase == StepPhase::Add;
    switch (diagnosis.kind) {
    case MistakeKind::ShiftZero: {
        const bool known = step.multiplierPlace > 0 &&
                           step.multiplierPlace < static_cast<int>(step.lowerNumberDigits.size());
        return known ? 0 : 1;
    }
    case MistakeKind::UnitsCarrySwapped:
        // Below ten the carry typed is the answer itself.
        return diagnosis.expected < 10 ? 1 : 0;
    case MistakeKind::LeftoverDigit:
        // The wrong digit is the one left over: in the carry cell when the ones are new.
        if (step.carryLeftOver && !step.unitsLeftOver) {
            return diagnosis.expected < 10 ? 0 : 1;
        }
        return 2;
    case MistakeKind::CarryUsedAgain:
    case MistakeKind::ZeroFact:
    case MistakeKind::AddedNotMultiplied:
        return step.carryIn > 0 ? 1 : 0;
    case MistakeKind::WrongDigit:
        return diagnosis.slipUpper == step.upperDigit   ? 0
               : diagnosis.slipLower == step.lowerDigit ? 1
                                                        : 2;
    case MistakeKind::CarryMissing:
        return step.carryBeside ? 1 : 0;
    case MistakeKind::AddingSlip:
        return loneDigit(step) ? 1 : 0;
    case MistakeKind::CarryWrong:
        return adding ? 2 : step.carryIn > 0 ? 1 : 0;
    case MistakeKind::Other:
        return loneDigit(step) ? 3 : adding ? 2 : step.carryIn > 0 ? 1 : 0;
    default:
        return 0;
    }
}

/// What the digit a shift zero's row multiplies by is worth (4 in the hundreds: 400).
std::string placeValue(const StepChecked& step) {
    if (step.multiplierPlace < 0 ||
        step.multiplierPlace >= static_cast<int>(step.lowerNumberDigits.size())) {
        return "";
    }
    std::string value =
        number(step.lowerNumberDigits[static_cast<std::size_t>(step.multiplierPlace)]);
    value.append(static_cast<std::size_t>(step.multiplierPlace), '0');
    return value;
}

} // namespace

namespace wording {

std::string mistakeWords(const std::string& name) {
    return tr(wordsFor(mistakeFromName(name)).plain);
}

std::string nudge(const StepChecked& step, const Diagnosis& diagnosis) {
    if (diagnosis.kind == MistakeKind::None) {
        return "";
    }
    const int multiplier =
        step.multiplierPlace >= 0 &&
                step.multiplierPlace < static_cast<int>(step.lowerNumberDigits.size())
            ? step.lowerNumberDigits[static_cast<std::size_t>(step.multiplierPlace)]
            : -1;
    const KindWords& words = wordsFor(diagnosis.kind);
    const char* pattern = words.nudges[nudgeWay(step, diagnosis)];
    if (pattern == nullptr) {
        pattern = words.nudges[0];
    }
    return fill(tr(pattern),
                {number(step.upperDigit), number(step.lowerDigit), number(step.carryIn),
                 number(step.unitsTyped), number(step.carryTyped), number(diagnosis.slipUpper),
                 number(diagnosis.slipLower), columnSum(step),
                 numberOfDigits(step.upperNumberDigits), numberOfDigits(step.lowerNumberDigits),
                 number(multiplier), placeValue(step), placeName(step.place),
                 number(step.usedCarry)});
}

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
        // TRANSLATORS: {0} is the carry added into a column's sum, as in "4 + 7 + 1 carried".
        sum += fill(tr("{0} carried"), {number(step.carryIn)});
    }
    return sum;
}

std::string workedStep(const StepChecked& step) {
    switch (step.phase) {
    case StepPhase::Zero:
        return shiftZeroWorked(0, -1);
    case StepPhase::Multiply: {
        const int product = step.upperDigit * step.lowerDigit;
        if (step.carryIn > 0) {
            // TRANSLATORS: {0} × {1} = {2} the fact, {3} the carry, {4} the total, {5} what to
            // write ("write 6, carry 5").
            return fill(tr("{0} \u00D7 {1} = {2}, and {3} carried makes {4}: {5}"),
                        {number(step.upperDigit), number(step.lowerDigit), number(product),
                         number(step.carryIn), number(step.expected), writeResult(step)});
        }
        return fill(
            tr("{0} \u00D7 {1} = {2}: {3}"),
            {number(step.upperDigit), number(step.lowerDigit), number(product), writeResult(step)});
    }
    case StepPhase::Add:
        break;
    }
    // A column holding a single digit and no carry has nothing to add up.
    if (loneDigit(step)) {
        return fill(tr("Only {0} stands in this column: {1}"),
                    {number(step.columnDigits.front()), writeResult(step)});
    }
    // TRANSLATORS: {0} the column as a sum ("4 + 7"), {1} its total, {2} what to write.
    return fill(tr("{0} = {1}: {2}"), {columnSum(step), number(step.expected), writeResult(step)});
}

std::string shiftZeroWorked(int place, int zeroColumn) {
    const std::string column = placeName(zeroColumn);
    const std::string digit = placeName(place);
    if (place == 1) {
        return tr("This row multiplies by the tens digit, so it starts with one 0 in the ones "
                  "column: write 0");
    }
    if (place > 1 && !digit.empty() && !column.empty()) {
        // TRANSLATORS: {0} a column's name ("hundreds"), {1} a count in words ("two"), {2} the
        // name of the column the 0 goes in.
        return fill(tr("This row multiplies by the {0} digit, so it starts with {1} 0s: write 0 "
                       "in the {2} column"),
                    {digit, countWord(place), column});
    }
    if (!column.empty()) {
        return fill(tr("This row multiplies by a digit left of the ones, so it starts with 0s: "
                       "write 0 in the {0} column"),
                    {column});
    }
    return tr("This row multiplies by a digit left of the ones, so it starts with 0s: write 0");
}

} // namespace wording
