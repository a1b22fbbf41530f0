#include "tutor/Mistake.hpp"

#include "support/StepBuilder.hpp"
#include "support/TextMatch.hpp"
#include "tutor/Wording.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

namespace {

using K = MistakeKind;
using support::containsNumber;
using support::Step;

/// One checked step worked by hand: the kind it shows and, where the kind has them, the fact
/// the slip came from and the words the nudge must point with.
struct Case {
    const char* what;
    StepChecked step;
    MistakeKind kind;
    const char* mentions = "";
    int slipUpper = -1;
    int slipLower = -1;
};

const Case cases[] = {
    {"right with a carry", Step::multiply(7, 8).carryIn(3).typedNumber(59), K::None},
    {"right below ten", Step::multiply(2, 3).typedNumber(6), K::None},
    {"right, the carry typed as 0", Step::multiply(2, 3).typed(6, 0), K::None},

    // 5 + 4 = 9: the 2 typed into the carry at the try before is still there, the 9 is new.
    {"leftover carry", Step::add({5, 4}).typed(9, 2).leftOver(false, true), K::LeftoverDigit,
     "the 2 from your last try is still in the carry box. Press the left arrow key, then Delete"},
    // 7 x 8 = 56: the ones typed anew, the carry 3 of the try before left.
    {"leftover carry where a carry is due", Step::multiply(7, 8).typed(6, 3).leftOver(false, true),
     K::LeftoverDigit, "left arrow key and type the carry again"},
    // 7 x 8 = 56: the carry typed anew, the ones 4 of the try before left.
    {"leftover ones", Step::multiply(7, 8).typed(4, 5).leftOver(true, false), K::LeftoverDigit,
     "the 4 from your last try is still in the ones box. Press the right arrow key"},
    // 24 x 13: the shift zero typed anew, the 3 of the try before still in the carry.
    {"leftover beside a shift zero", Step::zero().places(1, 0).typed(0, 3).leftOver(false, true),
     K::LeftoverDigit, "Delete"},
    // What was typed anew is wrong itself: 49 = 7 x 7, a real slip.
    {"new digit wrong beside a leftover", Step::multiply(7, 8).typed(9, 4).leftOver(false, true),
     K::TableSlip, "7 \u00D7 7", 7, 7},
    // Return pressed again with nothing typed: the same wrong answer, diagnosed as it is.
    {"nothing typed since", Step::multiply(7, 8).typed(6, 3).leftOver(true, true), K::CarryWrong},

    // 24 x 13, the row for the 1 of 13: its zero in the ones typed as 5.
    {"shift zero", Step::zero().places(1, 0).question(24, 13).typed(5), K::ShiftZero,
     "the 1 in 13. That 1 is worth 10, so what goes in the ones column"},
    // The zero typed, but with a carry (30).
    {"shift zero with a carry", Step::zero().places(1, 0).typed(0, 3), K::ShiftZero},
    // The question not known: the row's multiplier cannot be named.
    {"shift zero, question unknown", Step::zero().places(2, 1).typed(4), K::ShiftZero,
     "left of the ones"},

    // 7 x 8 + 3 = 59, typed 56.
    {"carry not added", Step::multiply(7, 8).carryIn(3).typedNumber(56), K::CarryNotAdded,
     "add the 3 you carried"},
    {"carry not added, beside", Step::multiply(7, 8).carryIn(3).typedNumber(56).beside(),
     K::CarryNotAdded},
    // 6 x 8 + 6 = 54, typed 48; 48 - 6 = 42 = 6 x 7 is a table slip too: the carry comes first.
    {"carry not added before a table slip", Step::multiply(6, 8).carryIn(6).typedNumber(48),
     K::CarryNotAdded},
    // 4 + 7 + 1 = 12, typed 11: also one off, but leaving out the carry comes first.
    {"carry not added in a column", Step::add({4, 7}).carryIn(1).typedNumber(11), K::CarryNotAdded},

    {"ones and carry swapped", Step::multiply(7, 8).typed(5, 6), K::UnitsCarrySwapped,
     "Is 5 the ones and 6 the carry"},
    {"swapped below ten", Step::multiply(3, 2).typed(0, 6), K::UnitsCarrySwapped,
     "really 10 or more"},
    {"swapped in a column", Step::add({5, 9}).typed(1, 4), K::UnitsCarrySwapped},

    // 76 x 8: 7 x 8 + 4 = 60, typed 6.
    {"zero dropped", Step::multiply(7, 8).carryIn(4).typedNumber(6).beside(), K::ZeroDropped,
     "Your 6 is the tens"},
    // 60 typed as ones 6, carry 0: the swap explains both cells, and comes first.
    {"zero dropped with a 0 carry is a swap", Step::multiply(7, 8).carryIn(4).typed(6, 0),
     K::UnitsCarrySwapped},

    // 17 x 4: 1 x 4 + 2 = 6, typed 24.
    {"carry as tens", Step::multiply(1, 4).carryIn(2).typedNumber(24), K::CarryAsTens,
     "2 ones, not 2 tens"},
    // 356 x 7: 5 x 7 + 4 = 39, typed 63 = (5 + 4) x 7.
    {"carry before multiplying", Step::multiply(5, 7).carryIn(4).typedNumber(63),
     K::CarryBeforeMultiply, "Multiply first: 5 \u00D7 7, then add the 4"},
    // 63 x 8: 6 x 8 + 2 = 50, typed 12 = 6 x 2.
    {"carry multiplied", Step::multiply(6, 8).carryIn(2).typedNumber(12), K::CarryMultiplied,
     "added, not multiplied"},
    // 304 x 2: 0 x 2 = 0, typed 2.
    {"zero fact", Step::multiply(0, 2).question(304, 2).typedNumber(2), K::ZeroFact,
     "0 lots of 2. How much is that?"},
    // 506 x 7: 0 x 7 + 4 = 4, typed 11 = 7 + 4.
    {"zero fact with a carry", Step::multiply(0, 7).carryIn(4).question(506, 7).typedNumber(11),
     K::ZeroFact, "Then add the 4 you carried"},
    // 23 x 4: 3 x 4 = 12, typed 7.
    {"added, not multiplied", Step::multiply(3, 4).question(23, 4).typedNumber(7),
     K::AddedNotMultiplied, "Did you add 3 and 4"},
    // 29 x 38, the row for the 8: 2 x 8 + 7 = 23, typed 13 = 2 x 3 + 7, the 3 of 38.
    {"wrong digit of the lower number",
     Step::multiply(2, 8).carryIn(7).question(29, 38).places(0, 1).typedNumber(13).beside(),
     K::WrongDigit, "the 8 of 38, not the 3", 2, 3},
    // 29 x 38, the row for the 8: 9 x 8 = 72, typed 16 = 2 x 8, the 2 of 29.
    {"wrong digit of the upper number", Step::multiply(9, 8).question(29, 38).typedNumber(16),
     K::WrongDigit, "the 9 of 29, not the 2", 2, 8},
    // 93 x 27, the row for the 2: 3 x 2 = 6, typed 63 = 9 x 7, both digits another step's.
    {"wrong digits both", Step::multiply(3, 2).question(93, 27).typedNumber(63), K::WrongDigit,
     "the 3 of 93 by the 2 of 27", 9, 7},
    // 29 x 38, the row for the 3: 9 x 3 = 27, typed 16 = 2 x 8 of the question, but 8 x 2 is
    // a neighbouring fact (both factors one off).
    {"neighbouring fact before two wrong digits",
     Step::multiply(9, 3).question(29, 38).typedNumber(16), K::TableSlip, "8 \u00D7 2", 8, 2},
    // 38837 x 6882, the row for an 8: 8 x 8 = 64, typed 48 = 8 x 6, and 6 is a digit of 6882,
    // but 8 x 6 is two along from 8 x 8.
    {"neighbouring fact before a wrong digit",
     Step::multiply(8, 8).question(38837, 6882).typedNumber(48), K::TableSlip, "8 \u00D7 6", 8, 6},
    // 4763 x 6, the 7: 7 x 6 + 2 = 44, typed 20 = 3 x 6 + 2, the 3 of 4763 and no neighbour.
    {"wrong digit, no neighbouring fact",
     Step::multiply(7, 6).carryIn(2).question(4763, 6).typedNumber(20), K::WrongDigit,
     "the 7 of 4763, not the 3", 3, 6},
    // 324 x 6, the 2: 2 x 6 + 2 = 14, and the 3 carried into the 4 added again: 17.
    {"carry used again", Step::multiply(2, 6).carryIn(2).usedCarry(3).typedNumber(17),
     K::CarryUsedAgain, "the 3 from the step before"},
    // 3 x 6 with no carry of its own, the 2 of the step before added: 20, as if 4 x 5.
    {"old carry taken for a new one", Step::multiply(3, 6).usedCarry(2).typedNumber(20),
     K::CarryUsedAgain, "the 2 from the step before? That carry is used up already. What is"},
    // 3 x 6 + 1: the old 2 added in place of the 1 (20), or as well (21 = 3 x 7).
    {"old carry in place of the new", Step::multiply(3, 6).carryIn(1).usedCarry(2).typedNumber(20),
     K::CarryUsedAgain, "then add only the 1 you carried"},
    {"old carry as well as the new", Step::multiply(3, 6).carryIn(1).usedCarry(2).typedNumber(21),
     K::CarryUsedAgain},
    // 7 x 8 = 56, typed 49 = 7 x 7.
    {"table slip, next fact", Step::multiply(7, 8).typedNumber(49), K::TableSlip,
     "looks like 7 \u00D7 7", 7, 7},
    // 6 x 7 + 2 = 44, typed 50: 48 = 6 x 8.
    {"table slip with a carry", Step::multiply(6, 7).carryIn(2).typedNumber(50), K::TableSlip,
     "6 \u00D7 8", 6, 8},
    // 7 x 8 = 56, typed 35 = 7 x 5: further along the row.
    {"table slip further along", Step::multiply(7, 8).typedNumber(35), K::TableSlip, "7 \u00D7 5",
     7, 5},
    // 6 x 7 = 42, typed 40 = 5 x 8: both factors one off.
    {"table slip, both one off", Step::multiply(6, 7).typedNumber(40), K::TableSlip, "5 \u00D7 8",
     5, 8},
    // 9 x 9 = 81, typed 90 = 10 x 9, but 10 is no digit.
    {"no table slip past 9", Step::multiply(9, 9).typed(0, 9), K::Other},

    // 8 + 8 = 16, typed 64.
    {"multiplied in a sum", Step::add({8, 8}).typedNumber(64), K::MultipliedInSum, "Add 8 + 8."},
    // 8 + 8 + a shift zero: still a column of two digits; the zero is read out, as it is seen.
    {"multiplied in a sum beside a shift zero",
     Step::add({8, 8, 0}).shiftZeros({false, false, true}).typedNumber(64), K::MultipliedInSum,
     "Add 8 + 8 + 0."},
    // 4 + 7 + 1 = 12, typed 13.
    {"adding slip, one over", Step::add({4, 7}).carryIn(1).typedNumber(13), K::AddingSlip,
     "Add 4 + 7 + 1 carried once more"},
    // 9 + 9 + 1 + three shift zeros + 1 carried = 20, typed 18.
    {"adding slip in a long column",
     Step::add({9, 9, 1, 0, 0, 0})
         .shiftZeros({false, false, false, true, true, true})
         .carryIn(1)
         .typedNumber(18)
         .beside(),
     K::AddingSlip, "Add 9 + 9 + 1 + 0 + 0 + 0 + 1 carried once more"},
    // 8 and a shift zero = 8, typed 9: the zero the child sees is read out.
    {"adding slip beside a shift zero", Step::add({8, 0}).shiftZeros({false, true}).typedNumber(9),
     K::AddingSlip, "Add 8 + 0 once"},
    // A column of one digit and no carry: its digit is the answer and is not named.
    {"adding slip in a column of one digit", Step::add({8}).typedNumber(9), K::AddingSlip,
     "Only one digit stands in this column"},
    {"other in a column of one digit", Step::add({3}).typedNumber(7), K::Other,
     "What do you put under it?"},
    // 5 + 3 = 8, typed 5: three off.
    {"three off a column", Step::add({5, 3}).typedNumber(5), K::Other, "Add up the column again"},

    // 7 x 8 = 56, typed 6 with the carry blank, or 0.
    {"carry missing", Step::multiply(7, 8).typed(6), K::CarryMissing, "6 in the ones is right"},
    {"carry missing, typed 0", Step::multiply(9, 9).typed(1, 0), K::CarryMissing},
    {"carry missing, beside", Step::multiply(4, 5).carryIn(2).typed(2).beside(), K::CarryMissing,
     "beside"},
    // 6 x 2 = 12, typed 2: the ones are right, no fact is blamed (2 = 1 x 2 is no slip).
    {"carry missing before a table slip", Step::multiply(6, 2).typed(2), K::CarryMissing,
     "has tens too"},
    // 24 x 13: 4 x 3 = 12, typed 2 = 2 x 1 of the question, but the ones are right.
    {"carry missing before a wrong digit", Step::multiply(4, 3).question(24, 13).typed(2),
     K::CarryMissing},
    // 7 x 8 = 56, typed 46.
    {"carry wrong", Step::multiply(7, 8).typedNumber(46), K::CarryWrong, "Count the tens again"},
    // 1 x 3 = 3, typed 13: a carry where none belongs, and the nudge does not say so.
    {"carry where none belongs", Step::multiply(1, 3).typedNumber(13), K::CarryWrong,
     "how many tens are in 1 \u00D7 3"},
    // 3 + 8 + 1 = 12, typed 22.
    {"carry wrong in a column", Step::add({3, 8}).carryIn(1).typedNumber(22), K::CarryWrong,
     "tens are in 3 + 8 + 1 carried"},
    // 7 x 8 + 3 = 59, typed 91.
    {"other", Step::multiply(7, 8).carryIn(3).typedNumber(91), K::Other,
     "Work out 7 \u00D7 8 again, then add the 3 carried"},
};

} // namespace

// One worked example per kind: the kind is named, and its nudge points without answering.
TEST(MistakeTest, TableOfSteps) {
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Diagnosis d = diagnose(c.step);
        EXPECT_EQ(mistakeName(d.kind), std::string(mistakeName(c.kind)));
        EXPECT_EQ(d.expected, c.step.expected);
        EXPECT_EQ(d.typed, c.step.typed());
        if (c.slipUpper >= 0) {
            EXPECT_EQ(d.slipUpper, c.slipUpper);
            EXPECT_EQ(d.slipLower, c.slipLower);
        }

        const std::string text = wording::nudge(c.step, d);
        SCOPED_TRACE(text);
        EXPECT_EQ(text.empty(), c.kind == K::None);
        EXPECT_NE(text.find(c.mentions), std::string::npos) << c.mentions;
        EXPECT_EQ(text.find("write"), std::string::npos);
        EXPECT_EQ(text.find('{'), std::string::npos);
        // The nudge names the step's own digits and carry, and the digits of a column of more
        // than one; the answer is checked when it is not one of them (0 x 2 = 0 must say 0).
        const int e = c.step.expected;
        const std::vector<int>& column = c.step.columnDigits;
        const bool sum = column.size() + (c.step.carryIn > 0 ? 1 : 0) >= 2;
        const bool ownNumber = e == c.step.upperDigit || e == c.step.lowerDigit ||
                               e == c.step.carryIn ||
                               (sum && std::find(column.begin(), column.end(), e) != column.end());
        if (!ownNumber) {
            EXPECT_FALSE(containsNumber(text, e));
        }
        if (c.step.phase == StepPhase::Multiply && c.step.upperDigit * c.step.lowerDigit >= 10) {
            EXPECT_FALSE(containsNumber(text, c.step.upperDigit * c.step.lowerDigit));
        }
    }
}

TEST(MistakeTest, AddingSlipSaysHowFarOff) {
    EXPECT_EQ(diagnose(Step::add({4, 7}).carryIn(1).typedNumber(13)).offBy, 1);
    EXPECT_EQ(diagnose(Step::add({5, 3}).typedNumber(6)).offBy, -2);
}

// The names are a public format of the record: old names stay, each kind has its own, and a
// stored name leads back to its kind.
TEST(MistakeTest, StableNames) {
    const std::pair<MistakeKind, std::string> names[] = {
        {K::None, ""},
        {K::ShiftZero, "shift_zero"},
        {K::CarryNotAdded, "carry_not_added"},
        {K::UnitsCarrySwapped, "units_carry_swapped"},
        {K::ZeroDropped, "zero_dropped"},
        {K::CarryAsTens, "carry_as_tens"},
        {K::CarryBeforeMultiply, "carry_before_multiply"},
        {K::CarryMultiplied, "carry_multiplied"},
        {K::ZeroFact, "zero_fact"},
        {K::LeftoverDigit, "leftover_digit"},
        {K::CarryUsedAgain, "carry_used_again"},
        {K::AddedNotMultiplied, "added_not_multiplied"},
        {K::WrongDigit, "wrong_digit"},
        {K::TableSlip, "table_slip"},
        {K::MultipliedInSum, "multiplied_in_sum"},
        {K::AddingSlip, "adding_slip"},
        {K::CarryMissing, "carry_missing"},
        {K::CarryWrong, "carry_wrong"},
        {K::Other, "other"},
    };
    for (const auto& name : names) {
        EXPECT_EQ(mistakeName(name.first), name.second);
        if (name.first != K::None) {
            EXPECT_EQ(mistakeFromName(name.second), name.first) << name.second;
        }
    }
    EXPECT_EQ(mistakeFromName("no_such_kind"), K::Other);
}

// A parent reads each kind in its own plain words; only unknown names share "Something else".
TEST(MistakeTest, EveryKindHasItsOwnPlainWords) {
    std::vector<std::string> seen;
    for (int k = static_cast<int>(K::LeftoverDigit); k <= static_cast<int>(K::Other); ++k) {
        const std::string words = wording::mistakeWords(mistakeName(static_cast<MistakeKind>(k)));
        SCOPED_TRACE(words);
        EXPECT_FALSE(words.empty());
        EXPECT_EQ(std::find(seen.begin(), seen.end(), words), seen.end());
        seen.push_back(words);
    }
    EXPECT_EQ(wording::mistakeWords("table_slip"), "Times-table slip");
    EXPECT_EQ(wording::mistakeWords("carry_not_added"), "Forgot to add the carry");
    EXPECT_EQ(wording::mistakeWords("carry_missing"), "Carry not written");
    EXPECT_EQ(wording::mistakeWords("units_carry_swapped"), "Digits swapped");
    EXPECT_EQ(wording::mistakeWords("other"), "Something else");
    EXPECT_EQ(wording::mistakeWords("no_such_kind"), "Something else");
}
