#include "tutor/Mistake.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

/// One checked step as the worksheet reports it, and the diagnosis worked out by hand.
struct Case {
    const char* what;
    StepChecked step;
    MistakeKind kind;
    /// Table slip: the neighbouring fact; adding slip: how far off (typed − expected).
    int slipUpper = -1;
    int slipLower = -1;
    int slipProduct = -1;
    int offBy = 0;
};

/// A multiplying step: upper × lower + carry in = expected; carry -1 means its cell was blank.
StepChecked multiply(int upper, int lower, int carryIn, int expected, int units, int carry,
                     bool beside = false) {
    StepChecked step;
    step.phase = StepPhase::Multiply;
    step.upperDigit = upper;
    step.lowerDigit = lower;
    step.carryIn = carryIn;
    step.expected = expected;
    step.unitsTyped = units;
    step.carryTyped = carry;
    step.carryBeside = beside;
    step.correct = step.typed() == expected;
    return step;
}

/// An adding step: the column's digits + carry in = expected.
StepChecked add(std::vector<int> digits, int carryIn, int expected, int units, int carry,
                bool beside = false) {
    StepChecked step;
    step.phase = StepPhase::Add;
    step.columnDigits = std::move(digits);
    step.carryIn = carryIn;
    step.expected = expected;
    step.unitsTyped = units;
    step.carryTyped = carry;
    step.carryBeside = beside;
    step.correct = step.typed() == expected;
    return step;
}

/// A shift zero: 0 expected.
StepChecked zero(int units, int carry) {
    StepChecked step;
    step.phase = StepPhase::Zero;
    step.unitsTyped = units;
    step.carryTyped = carry;
    step.correct = step.typed() == 0;
    return step;
}

using K = MistakeKind;

const Case cases[] = {
    // 7 × 8 + 3 = 59, typed 9 carry 5: right.
    {"right with a carry", multiply(7, 8, 3, 59, 9, 5), K::None},
    // 2 × 3 = 6, typed 6 with a blank carry: right.
    {"right below ten", multiply(2, 3, 0, 6, 6, -1), K::None},
    // 7 × 8 + 3 = 59; typed 56 = 59 − 3.
    {"carry not added", multiply(7, 8, 3, 59, 6, 5), K::CarryNotAdded},
    // Last digit of a row, carry beside: 7 × 8 + 3 = 59 written whole; typed 56 = 59 − 3.
    {"carry not added, carry beside", multiply(7, 8, 3, 59, 6, 5, true), K::CarryNotAdded},
    // 4 + 7 + 1 = 12; typed 11 = 12 − 1. Also 1 off the sum: the carry not added comes first.
    {"carry not added in a column", add({4, 7}, 1, 12, 1, 1), K::CarryNotAdded},
    // 6 × 8 + 6 = 54; typed 48 = 54 − 6. Also 48 − 6 = 42 = 6 × 7, a table slip: the carry
    // not added comes first.
    {"carry not added before a table slip", multiply(6, 8, 6, 54, 8, 4), K::CarryNotAdded},
    // 7 × 8 = 56; typed units 5, carry 6 (65).
    {"units and carry swapped", multiply(7, 8, 0, 56, 5, 6), K::UnitsCarrySwapped},
    // Last digit: 6 × 9 + 4 = 58 beside; typed units 5, carry 8 (85).
    {"swapped, carry beside", multiply(6, 9, 4, 58, 5, 8, true), K::UnitsCarrySwapped},
    // 3 × 2 = 6 (tens 0); typed units 0, carry 6 (60).
    {"swapped below ten", multiply(3, 2, 0, 6, 0, 6), K::UnitsCarrySwapped},
    // 5 + 9 = 14; typed units 1, carry 4 (41).
    {"swapped in a column", add({5, 9}, 0, 14, 1, 4), K::UnitsCarrySwapped},
    // 7 × 8 = 56; typed 6, carry blank.
    {"carry missing, blank", multiply(7, 8, 0, 56, 6, -1), K::CarryMissing},
    // 9 × 9 = 81; typed 1, carry 0.
    {"carry missing, typed 0", multiply(9, 9, 0, 81, 1, 0), K::CarryMissing},
    // Last digit: 4 × 5 + 2 = 22 beside; typed 2 alone (22 − 2 = 20, not the carry not added).
    {"carry missing, carry beside", multiply(4, 5, 2, 22, 2, -1, true), K::CarryMissing},
    // 7 × 8 = 56; typed 6, carry 4 (46).
    {"carry wrong", multiply(7, 8, 0, 56, 6, 4), K::CarryWrong},
    // 2 × 3 + 1 = 7; typed 7, carry 1 (17): a carry where none belongs.
    {"carry where none belongs", multiply(2, 3, 1, 7, 7, 1), K::CarryWrong},
    // 3 + 8 + 1 = 12; typed 2, carry 2 (22).
    {"carry wrong in a column", add({3, 8}, 1, 12, 2, 2), K::CarryWrong},
    // 7 × 8 = 56; typed 49 = 7 × 7 (lower digit one down).
    {"table slip, lower − 1", multiply(7, 8, 0, 56, 9, 4), K::TableSlip, 7, 7, 49},
    // 6 × 7 + 2 = 44; typed 50, 50 − 2 = 48 = 6 × 8 (lower digit one up).
    {"table slip with a carry", multiply(6, 7, 2, 44, 0, 5), K::TableSlip, 6, 8, 48},
    // 8 × 6 = 48; typed 42 = 7 × 6 (upper digit one down; 8 × 5 = 40, 8 × 7 = 56 do not fit).
    {"table slip, upper − 1", multiply(8, 6, 0, 48, 2, 4), K::TableSlip, 7, 6, 42},
    // 9 × 9 = 81; typed 90 = 10 × 9, but 10 is no digit.
    {"no table slip past 9", multiply(9, 9, 0, 81, 0, 9), K::Other},
    // 1 × 5 = 5; typed 0 = 0 × 5, but 0 is no neighbour digit.
    {"no table slip below 1", multiply(1, 5, 0, 5, 0, -1), K::Other},
    // 7 × 8 = 56; typed 57: 1 off, but a slip of adding only counts in a column.
    {"off by one while multiplying", multiply(7, 8, 0, 56, 7, 5), K::Other},
    // 4 + 7 + 1 = 12; typed 13, one over.
    {"adding slip, one over", add({4, 7}, 1, 12, 3, 1), K::AddingSlip, -1, -1, -1, 1},
    // 5 + 3 = 8; typed 6, two under.
    {"adding slip, two under", add({5, 3}, 0, 8, 6, -1), K::AddingSlip, -1, -1, -1, -2},
    // Last column, carry beside: 9 + 8 + 1 = 18; typed 16, two under.
    {"adding slip, carry beside", add({9, 8}, 1, 18, 6, 1, true), K::AddingSlip, -1, -1, -1, -2},
    // 5 + 3 = 8; typed 5, three under.
    {"three off a column", add({5, 3}, 0, 8, 5, -1), K::Other},
    // A shift zero typed as 0: right.
    {"shift zero right", zero(0, -1), K::None},
    // A shift zero typed as 5.
    {"shift zero missed", zero(5, -1), K::ShiftZero},
    // A shift zero typed as 0 with a carry 3 (30): still the shift zero, not a carry.
    {"shift zero with a carry", zero(0, 3), K::ShiftZero},
};

} // namespace

TEST(MistakeTest, TableOfSteps) {
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Diagnosis d = diagnose(c.step);
        EXPECT_EQ(d.kind, c.kind);
        EXPECT_EQ(d.expected, c.step.expected);
        EXPECT_EQ(d.carryIn, c.step.carryIn);
        if (c.kind == MistakeKind::TableSlip) {
            EXPECT_EQ(d.slipUpper, c.slipUpper);
            EXPECT_EQ(d.slipLower, c.slipLower);
            EXPECT_EQ(d.slipProduct, c.slipProduct);
        }
        if (c.kind == MistakeKind::AddingSlip) {
            EXPECT_EQ(d.offBy, c.offBy);
        }
    }
}

TEST(MistakeTest, StableNames) {
    const std::pair<MistakeKind, std::string> names[] = {
        {K::None, ""},
        {K::CarryNotAdded, "carry_not_added"},
        {K::UnitsCarrySwapped, "units_carry_swapped"},
        {K::CarryMissing, "carry_missing"},
        {K::CarryWrong, "carry_wrong"},
        {K::TableSlip, "table_slip"},
        {K::AddingSlip, "adding_slip"},
        {K::ShiftZero, "shift_zero"},
        {K::Other, "other"},
    };
    for (const auto& name : names) {
        EXPECT_EQ(mistakeName(name.first), name.second);
    }
}
