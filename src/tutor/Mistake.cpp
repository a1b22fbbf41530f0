#include "tutor/Mistake.hpp"

#include <cstdlib>

namespace {

bool isDigitOneToNine(int value) {
    return value >= 1 && value <= 9;
}

/// Looks for a fact next to upper × lower (one factor moved by one, staying in 1-9) whose
/// product is `product`; fills the slip numbers of the diagnosis when one is found.
bool findNeighbourFact(int upper, int lower, int product, Diagnosis& out) {
    struct Fact {
        int upper;
        int lower;
        bool movedUpper;
    };
    const Fact neighbours[] = {
        {upper, lower - 1, false},
        {upper, lower + 1, false},
        {upper - 1, lower, true},
        {upper + 1, lower, true},
    };
    for (const Fact& fact : neighbours) {
        const int moved = fact.movedUpper ? fact.upper : fact.lower;
        if (!isDigitOneToNine(moved) || fact.upper < 0 || fact.lower < 0) {
            continue;
        }
        if (fact.upper * fact.lower == product) {
            out.slipUpper = fact.upper;
            out.slipLower = fact.lower;
            out.slipProduct = product;
            return true;
        }
    }
    return false;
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

    // A shift zero has no carry and no fact behind it: anything but 0 misses the shift.
    if (step.phase == StepPhase::Zero) {
        out.kind = MistakeKind::ShiftZero;
        return out;
    }

    const int expectedUnits = step.expected % 10;
    const int expectedTens = step.expected / 10;
    if (step.carryIn > 0 && out.typed == step.expected - step.carryIn) {
        out.kind = MistakeKind::CarryNotAdded;
    } else if (step.carryTyped >= 0 && step.unitsTyped == expectedTens &&
               step.carryTyped == expectedUnits && expectedTens != expectedUnits) {
        out.kind = MistakeKind::UnitsCarrySwapped;
    } else if (step.unitsTyped == expectedUnits && step.carryTyped <= 0 && step.expected >= 10) {
        out.kind = MistakeKind::CarryMissing;
    } else if (step.unitsTyped == expectedUnits && step.carryTyped >= 0) {
        out.kind = MistakeKind::CarryWrong;
    } else if (step.phase == StepPhase::Multiply &&
               findNeighbourFact(step.upperDigit, step.lowerDigit, out.typed - step.carryIn, out)) {
        out.kind = MistakeKind::TableSlip;
    } else if (step.phase == StepPhase::Add && std::abs(out.typed - step.expected) <= 2) {
        out.kind = MistakeKind::AddingSlip;
        out.offBy = out.typed - step.expected;
    } else {
        out.kind = MistakeKind::Other;
    }
    return out;
}

const char* mistakeName(MistakeKind kind) {
    switch (kind) {
    case MistakeKind::None:
        return "";
    case MistakeKind::CarryNotAdded:
        return "carry_not_added";
    case MistakeKind::UnitsCarrySwapped:
        return "units_carry_swapped";
    case MistakeKind::CarryMissing:
        return "carry_missing";
    case MistakeKind::CarryWrong:
        return "carry_wrong";
    case MistakeKind::TableSlip:
        return "table_slip";
    case MistakeKind::AddingSlip:
        return "adding_slip";
    case MistakeKind::ShiftZero:
        return "shift_zero";
    case MistakeKind::Other:
        break;
    }
    return "other";
}
