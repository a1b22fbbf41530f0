#include "tutor/Wording.hpp"

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

namespace {

StepChecked multiply(int upper, int lower, int carryIn, int units, int carry, bool beside) {
    StepChecked step;
    step.phase = StepPhase::Multiply;
    step.upperDigit = upper;
    step.lowerDigit = lower;
    step.carryIn = carryIn;
    step.expected = upper * lower + carryIn;
    step.unitsTyped = units;
    step.carryTyped = carry;
    step.carryBeside = beside;
    return step;
}

StepChecked add(std::vector<int> digits, int carryIn, int units, int carry, bool beside) {
    StepChecked step;
    step.phase = StepPhase::Add;
    step.carryIn = carryIn;
    step.expected = carryIn;
    for (const int digit : digits) {
        step.expected += digit;
    }
    step.columnDigits = std::move(digits);
    step.unitsTyped = units;
    step.carryTyped = carry;
    step.carryBeside = beside;
    return step;
}

/// Whether `number` stands in the text as a number of its own (not part of a longer one).
bool containsNumber(const std::string& text, int number) {
    const std::string digits = std::to_string(number);
    for (std::size_t at = text.find(digits); at != std::string::npos;
         at = text.find(digits, at + 1)) {
        const bool digitBefore = at > 0 && std::isdigit(static_cast<unsigned char>(text[at - 1]));
        const std::size_t after = at + digits.size();
        const bool digitAfter =
            after < text.size() && std::isdigit(static_cast<unsigned char>(text[after]));
        if (!digitBefore && !digitAfter) {
            return true;
        }
    }
    return false;
}

} // namespace

TEST(WordingTest, WorkedSteps) {
    struct Case {
        StepChecked step;
        const char* worked;
    };
    const Case cases[] = {
        {multiply(7, 8, 3, 0, -1, false),
         "7 \xD7 8 = 56, and 3 carried makes 59: write 9, carry 5"},
        {multiply(7, 8, 0, 0, -1, false), "7 \xD7 8 = 56: write 6, carry 5"},
        // The last digit of a row writes its carry beside, as one number.
        {multiply(7, 8, 3, 0, -1, true), "7 \xD7 8 = 56, and 3 carried makes 59: write 59"},
        {multiply(2, 3, 0, 0, -1, false), "2 \xD7 3 = 6: write 6"},
        {multiply(0, 4, 2, 0, -1, false), "0 \xD7 4 = 0, and 2 carried makes 2: write 2"},
        {add({4, 7}, 1, 0, -1, false), "4 + 7 + 1 carried = 12: write 2, carry 1"},
        {add({3, 5, 0}, 0, 0, -1, false), "3 + 5 + 0 = 8: write 8"},
        {add({9, 8}, 1, 0, -1, true), "9 + 8 + 1 carried = 18: write 18"},
        {add({6}, 1, 0, -1, true), "6 + 1 carried = 7: write 7"},
        {add({5}, 0, 0, -1, false), "Only 5 stands in this column: write 5"},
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
        {multiply(7, 8, 3, 6, 5, false), MistakeKind::CarryNotAdded, {"Did you add the 3"}},
        // 7 × 8 = 56, typed 65.
        {multiply(7, 8, 0, 5, 6, false), MistakeKind::UnitsCarrySwapped, {"Is 5 the ones and 6"}},
        // 7 × 8 = 56, typed 6.
        {multiply(7, 8, 0, 6, -1, false), MistakeKind::CarryMissing, {"6 in the ones", "carry"}},
        // 4 × 5 + 2 = 22 at the end of a row, typed 2.
        {multiply(4, 5, 2, 2, -1, true), MistakeKind::CarryMissing, {"2 in the ones", "beside"}},
        // 7 × 8 = 56, typed 46.
        {multiply(7, 8, 0, 6, 4, false), MistakeKind::CarryWrong, {"tens", "7 \xD7 8"}},
        // 3 × 3 = 9, typed 19: a carry where none belongs, and the nudge does not say so.
        {multiply(3, 3, 0, 9, 1, false), MistakeKind::CarryWrong, {"tens are in 3 \xD7 3?"}},
        // 7 × 8 = 56, typed 49 = 7 × 7.
        {multiply(7, 8, 0, 9, 4, false), MistakeKind::TableSlip, {"7 \xD7 7", "7 \xD7 8"}},
        // 4 + 7 + 1 = 12, typed 13.
        {add({4, 7}, 1, 3, 1, false), MistakeKind::AddingSlip, {"4 + 7 + 1 carried"}},
        // 7 × 8 + 3 = 59, typed 91.
        {multiply(7, 8, 3, 1, 9, false), MistakeKind::Other, {"7 \xD7 8", "the 3 carried"}},
        // 4 + 7 + 1 = 12, typed 19.
        {add({4, 7}, 1, 9, 1, false), MistakeKind::Other, {"4 + 7 + 1 carried"}},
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
    EXPECT_EQ(
        wording::nudge(multiply(7, 8, 0, 6, 5, false), diagnose(multiply(7, 8, 0, 6, 5, false))),
        "");
}
