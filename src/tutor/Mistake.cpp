#include "tutor/Mistake.hpp"

#include <cstdlib>
#include <vector>

namespace {

/// One row per kind: the name the learning record keeps (a public format, never renamed) and
/// what the kind says about the times-table fact of its step.
struct KindRow {
    MistakeKind kind;
    const char* name;
    FactVerdict fact;
};
const KindRow kKinds[] = {
    {MistakeKind::LeftoverDigit, "leftover_digit", FactVerdict::Neither},
    {MistakeKind::ShiftZero, "shift_zero", FactVerdict::Neither},
    {MistakeKind::CarryNotAdded, "carry_not_added", FactVerdict::FactRight},
    {MistakeKind::UnitsCarrySwapped, "units_carry_swapped", FactVerdict::FactRight},
    {MistakeKind::ZeroDropped, "zero_dropped", FactVerdict::FactRight},
    {MistakeKind::CarryAsTens, "carry_as_tens", FactVerdict::FactRight},
    {MistakeKind::CarryBeforeMultiply, "carry_before_multiply", FactVerdict::Neither},
    {MistakeKind::CarryMultiplied, "carry_multiplied", FactVerdict::Neither},
    {MistakeKind::CarryUsedAgain, "carry_used_again", FactVerdict::FactRight},
    {MistakeKind::ZeroFact, "zero_fact", FactVerdict::Blames},
    {MistakeKind::AddedNotMultiplied, "added_not_multiplied", FactVerdict::Neither},
    {MistakeKind::WrongDigit, "wrong_digit", FactVerdict::Neither},
    {MistakeKind::TableSlip, "table_slip", FactVerdict::Blames},
    {MistakeKind::MultipliedInSum, "multiplied_in_sum", FactVerdict::Neither},
    {MistakeKind::AddingSlip, "adding_slip", FactVerdict::Neither},
    {MistakeKind::CarryMissing, "carry_missing", FactVerdict::FactRight},
    {MistakeKind::CarryWrong, "carry_wrong", FactVerdict::Neither},
    {MistakeKind::Other, "other", FactVerdict::Neither},
};

bool isDigitOneToNine(int value) {
    return value >= 1 && value <= 9;
}

void setSlip(Diagnosis& out, int upper, int lower) {
    out.slipUpper = upper;
    out.slipLower = lower;
    out.slipProduct = upper * lower;
}

/// Looks for two digits of the question, one of the upper number and one of the lower, whose
/// product is `product`: first those keeping this step's upper digit (the wrong digit of the
/// lower number), then those keeping its lower digit, then any pair.
bool findQuestionFact(const StepChecked& step, int product, Diagnosis& out) {
    for (int pass = 0; pass < 3; ++pass) {
        for (const int upper : step.upperNumberDigits) {
            for (const int lower : step.lowerNumberDigits) {
                const bool keepsUpper = upper == step.upperDigit;
                const bool keepsLower = lower == step.lowerDigit;
                const bool inPass = pass == 0 ? keepsUpper : pass == 1 ? keepsLower : true;
                if (inPass && upper * lower == product) {
                    setSlip(out, upper, lower);
                    return true;
                }
            }
        }
    }
    return false;
}

/// Looks for another fact of the times table near upper × lower whose product is `product`:
/// unless `far`, a neighbouring one (one factor moved by one, then by two, then both factors one
/// off); when `far`, one of the same row or column with a factor moved three or more (nearest
/// first).
bool findTableFact(int upper, int lower, int product, bool far, Diagnosis& out) {
    const auto moved = [&](int distance) {
        for (const int sign : {-1, 1}) {
            const int movedLower = lower + sign * distance;
            if (isDigitOneToNine(movedLower) && upper * movedLower == product) {
                setSlip(out, upper, movedLower);
                return true;
            }
            const int movedUpper = upper + sign * distance;
            if (isDigitOneToNine(movedUpper) && movedUpper * lower == product) {
                setSlip(out, movedUpper, lower);
                return true;
            }
        }
        return false;
    };
    if (!far) {
        if (moved(1) || moved(2)) {
            return true;
        }
        for (const int upperSign : {-1, 1}) {
            for (const int lowerSign : {-1, 1}) {
                const int movedUpper = upper + upperSign;
                const int movedLower = lower + lowerSign;
                if (isDigitOneToNine(movedUpper) && isDigitOneToNine(movedLower) &&
                    movedUpper * movedLower == product) {
                    setSlip(out, movedUpper, movedLower);
                    return true;
                }
            }
        }
        return false;
    }
    for (int distance = 3; distance <= 9; ++distance) {
        if (moved(distance)) {
            return true;
        }
    }
    return false;
}

/// The kinds that only a multiplying step shows, tried in order; Other when none explains it.
MistakeKind multiplyingKind(const StepChecked& step, Diagnosis& out) {
    const int u = step.upperDigit;
    const int l = step.lowerDigit;
    const int c = step.carryIn;
    const int typed = out.typed;
    if (step.expected >= 10 && step.expected % 10 == 0 && typed == step.expected / 10) {
        return MistakeKind::ZeroDropped;
    }
    if (c > 0 && typed == u * l + 10 * c) {
        return MistakeKind::CarryAsTens;
    }
    if (c > 0 && typed == (u + c) * l) {
        return MistakeKind::CarryBeforeMultiply;
    }
    if (c > 0 && typed == u * c) {
        return MistakeKind::CarryMultiplied;
    }
    // The step before's carry, crossed out or not, taken instead of this one or added as well.
    const int old = step.usedCarry;
    if (old > 0 && ((old != c && typed == u * l + old) || typed == u * l + c + old)) {
        return MistakeKind::CarryUsedAgain;
    }
    // The carry was added as it should be; the fact behind it went wrong.
    const int fact = typed - c;
    if ((u == 0 || l == 0) && fact == u + l) {
        return MistakeKind::ZeroFact;
    }
    if (u != 0 && l != 0 && fact == u + l) {
        return MistakeKind::AddedNotMultiplied;
    }
    // A neighbouring fact is the likelier slip than a digit of another step.
    if (findTableFact(u, l, fact, false, out)) {
        return MistakeKind::TableSlip;
    }
    if (findQuestionFact(step, fact, out)) {
        return MistakeKind::WrongDigit;
    }
    if (findTableFact(u, l, fact, true, out)) {
        return MistakeKind::TableSlip;
    }
    return MistakeKind::Other;
}

/// The kinds that only an adding step shows, tried in order; Other when none explains it.
MistakeKind addingKind(const StepChecked& step, Diagnosis& out) {
    std::vector<int> digits;
    for (std::size_t i = 0; i < step.columnDigits.size(); ++i) {
        if (i >= step.columnShiftZeros.size() || !step.columnShiftZeros[i]) {
            digits.push_back(step.columnDigits[i]);
        }
    }
    if (digits.size() == 2 && out.typed == digits[0] * digits[1] + step.carryIn) {
        return MistakeKind::MultipliedInSum;
    }
    if (std::abs(out.typed - step.expected) <= 2) {
        out.offBy = out.typed - step.expected;
        return MistakeKind::AddingSlip;
    }
    return MistakeKind::Other;
}

} // namespace

Diagnosis diagnose(const StepChecked& step) {
    Diagnosis out;
    out.expected = step.expected;
    out.typed = step.typed();
    out.carryIn = step.carryIn;
    if (step.correct || out.typed == out.expected) {
        return out;
    }

    const int expectedUnits = step.expected % 10;
    const int expectedTens = step.expected / 10;

    // Each wrong cell still holds a digit of the try before, and a digit typed since is right:
    // the box was not cleared, the step itself was worked out.
    const bool unitsWrong = step.unitsTyped != expectedUnits;
    const bool carryWrong = (step.carryTyped < 0 ? 0 : step.carryTyped) != expectedTens;
    const bool typedSince = !step.unitsLeftOver || (step.carryTyped >= 0 && !step.carryLeftOver);
    if (typedSince && (!unitsWrong || step.unitsLeftOver) && (!carryWrong || step.carryLeftOver)) {
        out.kind = MistakeKind::LeftoverDigit;
        return out;
    }

    // A shift zero has no carry and no fact behind it: anything but 0 misses the shift.
    if (step.phase == StepPhase::Zero) {
        out.kind = MistakeKind::ShiftZero;
        return out;
    }

    const int product = step.phase == StepPhase::Multiply ? step.upperDigit * step.lowerDigit
                                                          : step.expected - step.carryIn;
    if (step.carryIn > 0 && out.typed == product) {
        out.kind = MistakeKind::CarryNotAdded;
        return out;
    }
    if (step.carryTyped >= 0 && step.unitsTyped == expectedTens &&
        step.carryTyped == expectedUnits && expectedTens != expectedUnits) {
        out.kind = MistakeKind::UnitsCarrySwapped;
        return out;
    }
    // The ones right and no carry written: the work was right, the carry not put down.
    if (step.unitsTyped == expectedUnits && step.carryTyped <= 0 && step.expected >= 10) {
        out.kind = MistakeKind::CarryMissing;
        return out;
    }

    out.kind =
        step.phase == StepPhase::Multiply ? multiplyingKind(step, out) : addingKind(step, out);
    if (out.kind == MistakeKind::Other && step.unitsTyped == expectedUnits &&
        step.carryTyped >= 0) {
        // Last, the ones digit alone explained.
        out.kind = MistakeKind::CarryWrong;
    }
    return out;
}

const char* mistakeName(MistakeKind kind) {
    for (const KindRow& entry : kKinds) {
        if (entry.kind == kind) {
            return entry.name;
        }
    }
    return "";
}

MistakeKind mistakeFromName(const std::string& name) {
    for (const KindRow& entry : kKinds) {
        if (name == entry.name) {
            return entry.kind;
        }
    }
    return MistakeKind::Other;
}

FactVerdict factVerdict(MistakeKind kind) {
    if (kind == MistakeKind::None) {
        return FactVerdict::FactRight;
    }
    for (const KindRow& entry : kKinds) {
        if (entry.kind == kind) {
            return entry.fact;
        }
    }
    return FactVerdict::Neither;
}

bool countsAsMistake(MistakeKind kind) {
    return kind != MistakeKind::None && kind != MistakeKind::LeftoverDigit;
}
