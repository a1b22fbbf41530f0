#include "tutor/Wording.hpp"

#include "support/StepBuilder.hpp"
#include "support/TextMatch.hpp"

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

namespace {

using support::containsNumber;
using support::Step;

} // namespace

TEST(WordingTest, WorkedSteps) {
    struct Case {
        StepChecked step;
        const char* worked;
    };
    const Case cases[] = {
        {Step::multiply(7, 8).carryIn(3),
         "7 \xD7 8 = 56, and 3 carried makes 59: write 9, carry 5"},
        {Step::multiply(7, 8), "7 \xD7 8 = 56: write 6, carry 5"},
        // The last digit of a row writes its carry beside, as one number.
        {Step::multiply(7, 8).carryIn(3).beside(),
         "7 \xD7 8 = 56, and 3 carried makes 59: write 59"},
        {Step::multiply(2, 3), "2 \xD7 3 = 6: write 6"},
        {Step::multiply(0, 4).carryIn(2), "0 \xD7 4 = 0, and 2 carried makes 2: write 2"},
        {Step::add({4, 7}).carryIn(1), "4 + 7 + 1 carried = 12: write 2, carry 1"},
        {Step::add({3, 5, 0}), "3 + 5 + 0 = 8: write 8"},
        {Step::add({9, 8}).carryIn(1).beside(), "9 + 8 + 1 carried = 18: write 18"},
        {Step::add({6}).carryIn(1).beside(), "6 + 1 carried = 7: write 7"},
        {Step::add({5}), "Only 5 stands in this column: write 5"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(wording::workedStep(c.step), c.worked);
    }
}

TEST(WordingTest, ShiftZeroExplained) {
    EXPECT_EQ(wording::shiftZeroWorked(1, 0),
              "This row multiplies by the tens digit, so it starts with one 0 in the ones "
              "column: write 0");
    EXPECT_EQ(wording::shiftZeroWorked(2, 1),
              "This row multiplies by the hundreds digit, so it starts with two 0s: write 0 in "
              "the tens column");
    // The multiplier's place not known: the column alone, or nothing but the zero.
    EXPECT_EQ(wording::shiftZeroWorked(0, 1),
              "This row multiplies by a digit left of the ones, so it starts with 0s: write 0 "
              "in the tens column");
    EXPECT_EQ(wording::shiftZeroWorked(0, -1),
              "This row multiplies by a digit left of the ones, so it starts with 0s: write 0");
}

// Each nudge names the numbers of its mistake and never the result to write.
TEST(WordingTest, NudgesPointWithoutAnswering) {
    struct Case {
        StepChecked step;
        MistakeKind kind;
        std::vector<std::string> mentions;
    };
    const Case cases[] = {
        // 7 × 8 + 3 = 59, typed 56.
        {Step::multiply(7, 8).carryIn(3).typed(6, 5),
         MistakeKind::CarryNotAdded,
         {"Did you add the 3"}},
        // 7 × 8 = 56, typed 65.
        {Step::multiply(7, 8).typed(5, 6), MistakeKind::UnitsCarrySwapped, {"Is 5 the ones and 6"}},
        // 7 × 8 = 56, typed 6.
        {Step::multiply(7, 8).typed(6), MistakeKind::CarryMissing, {"6 in the ones", "carry"}},
        // 4 × 5 + 2 = 22 at the end of a row, typed 2.
        {Step::multiply(4, 5).carryIn(2).typed(2).beside(),
         MistakeKind::CarryMissing,
         {"2 in the ones", "beside"}},
        // 7 × 8 = 56, typed 46.
        {Step::multiply(7, 8).typed(6, 4), MistakeKind::CarryWrong, {"tens", "7 \xD7 8"}},
        // 3 × 3 = 9, typed 19: a carry where none belongs, and the nudge does not say so.
        {Step::multiply(3, 3).typed(9, 1), MistakeKind::CarryWrong, {"tens are in 3 \xD7 3?"}},
        // 7 × 8 = 56, typed 49 = 7 × 7.
        {Step::multiply(7, 8).typed(9, 4), MistakeKind::TableSlip, {"7 \xD7 7", "7 \xD7 8"}},
        // 4 + 7 + 1 = 12, typed 13.
        {Step::add({4, 7}).carryIn(1).typed(3, 1), MistakeKind::AddingSlip, {"4 + 7 + 1 carried"}},
        // 7 × 8 + 3 = 59, typed 91.
        {Step::multiply(7, 8).carryIn(3).typed(1, 9),
         MistakeKind::Other,
         {"7 \xD7 8", "the 3 carried"}},
        // 4 + 7 + 1 = 12, typed 19.
        {Step::add({4, 7}).carryIn(1).typed(9, 1), MistakeKind::Other, {"4 + 7 + 1 carried"}},
    };
    for (const Case& c : cases) {
        const Diagnosis diagnosis = diagnose(c.step);
        ASSERT_EQ(diagnosis.kind, c.kind) << mistakeName(c.kind);
        const std::string text = wording::nudge(c.step, diagnosis);
        SCOPED_TRACE(text);
        for (const std::string& mention : c.mentions) {
            EXPECT_NE(text.find(mention), std::string::npos) << mention;
        }
        EXPECT_EQ(text.find("write"), std::string::npos);
        if (c.step.expected >= 10) {
            EXPECT_FALSE(containsNumber(text, c.step.expected));
        }
        if (c.step.upperDigit >= 0) {
            EXPECT_FALSE(containsNumber(text, c.step.upperDigit * c.step.lowerDigit));
        }
    }
    EXPECT_EQ(wording::nudge(Step::multiply(7, 8).typed(6, 5),
                             diagnose(Step::multiply(7, 8).typed(6, 5))),
              "");
}
