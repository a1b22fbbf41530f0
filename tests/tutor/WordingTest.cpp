#include "tutor/Wording.hpp"

#include "support/StepBuilder.hpp"
#include "support/TextMatch.hpp"

#include <gtest/gtest.h>

#include <algorithm>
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
         "7 \u00D7 8 = 56, and 3 carried makes 59: write 9, carry 5"},
        {Step::multiply(7, 8), "7 \u00D7 8 = 56: write 6, carry 5"},
        // The last digit of a row writes its carry beside, as one number.
        {Step::multiply(7, 8).carryIn(3).beside(),
         "7 \u00D7 8 = 56, and 3 carried makes 59: write 59"},
        {Step::multiply(2, 3), "2 \u00D7 3 = 6: write 6"},
        {Step::multiply(0, 4).carryIn(2), "0 \u00D7 4 = 0, and 2 carried makes 2: write 2"},
        {Step::add({4, 7}).carryIn(1), "4 + 7 + 1 carried = 12: write 2, carry 1"},
        {Step::add({3, 5, 0}), "3 + 5 + 0 = 8: write 8"},
        // A shift zero is a 0 the child sees: the column is read as it stands.
        {Step::add({8, 0}).shiftZeros({false, true}), "8 + 0 = 8: write 8"},
        {Step::add({7, 0, 0}).shiftZeros({false, true, true}).carryIn(1),
         "7 + 0 + 0 + 1 carried = 8: write 8"},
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
        {Step::multiply(7, 8).typed(6, 4), MistakeKind::CarryWrong, {"tens", "7 \u00D7 8"}},
        // 3 × 3 = 9, typed 19: a carry where none belongs, and the nudge does not say so.
        {Step::multiply(3, 3).typed(9, 1), MistakeKind::CarryWrong, {"tens are in 3 \u00D7 3?"}},
        // 7 × 8 = 56, typed 49 = 7 × 7.
        {Step::multiply(7, 8).typed(9, 4), MistakeKind::TableSlip, {"7 \u00D7 7", "7 \u00D7 8"}},
        // 4 + 7 + 1 = 12, typed 13.
        {Step::add({4, 7}).carryIn(1).typed(3, 1), MistakeKind::AddingSlip, {"4 + 7 + 1 carried"}},
        // 7 × 8 + 3 = 59, typed 91.
        {Step::multiply(7, 8).carryIn(3).typed(1, 9),
         MistakeKind::Other,
         {"7 \u00D7 8", "the 3 carried"}},
        // 4 + 7 + 1 = 12, typed 19.
        {Step::add({4, 7}).carryIn(1).typed(9, 1), MistakeKind::Other, {"4 + 7 + 1 carried"}},
        // 0 x 2 = 0, typed 2: the rule for 0 is not said, the child works it out.
        {Step::multiply(0, 2).typed(2), MistakeKind::ZeroFact, {"0 lots of 2", "How much"}},
        // 8 and a shift zero, typed 6: the 0 the child sees is read out.
        {Step::add({8, 0}).shiftZeros({false, true}).typed(5), MistakeKind::Other, {"8 + 0"}},
        // 5 + 4 = 9, the 2 of the try before left in the carry.
        {Step::add({5, 4}).typed(9, 2).leftOver(false, true),
         MistakeKind::LeftoverDigit,
         {"The ones are right", "2 from your last try", "left arrow key, then Delete"}},
        // 6 x 7 + 1 = 43, the 4 carried into the step before added as well: 47.
        {Step::multiply(6, 7).carryIn(1).usedCarry(4).typed(7, 4),
         MistakeKind::CarryUsedAgain,
         {"the 4 from the step before", "6 \u00D7 7", "add only the 1 you carried"}},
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
        const int product = c.step.upperDigit * c.step.lowerDigit;
        if (c.step.upperDigit >= 0 && product != c.step.upperDigit &&
            product != c.step.lowerDigit) {
            EXPECT_FALSE(containsNumber(text, product));
        }
    }
    EXPECT_EQ(wording::nudge(Step::multiply(7, 8).typed(6, 5),
                             diagnose(Step::multiply(7, 8).typed(6, 5))),
              "");
}

namespace {

/// Whether the nudge states `answer` as a result, ending a sentence or a part of one: "is 8.",
/// "= 8,", ": 8.", "makes 8?", "are 8" at the end.
bool statesNumber(const std::string& text, int answer) {
    const std::string digits = std::to_string(answer);
    for (const char* lead : {"is ", "= ", ": ", "makes ", "are "}) {
        const std::string said = lead + digits;
        for (std::size_t at = text.find(said); at != std::string::npos;
             at = text.find(said, at + 1)) {
            const std::size_t after = at + said.size();
            if (after >= text.size() ||
                std::string(".,?!;:").find(text[after]) != std::string::npos) {
                return true;
            }
        }
    }
    return false;
}

/// Checks the first nudge for every wrong input of a step: it never states the answer, and
/// names it only where it is a number the child sees as part of the work (a digit of the
/// step, its carries, what was typed, a digit of a column of more than one) or a factor of the
/// fact the slip came from. A column holding one digit and no carry has that digit as its
/// answer: its nudge does not name it.
void checkNudges(const StepChecked& state, int& faults) {
    for (int units = 0; units <= 9; ++units) {
        for (int carry = -1; carry <= 9; ++carry) {
            StepChecked step = state;
            step.unitsTyped = units;
            step.carryTyped = carry;
            if (step.typed() == step.expected) {
                continue;
            }
            step.correct = false;
            const Diagnosis diagnosis = diagnose(step);
            const std::string text = wording::nudge(step, diagnosis);
            const int e = step.expected;
            const std::vector<int>& column = step.columnDigits;
            const bool lone =
                step.phase == StepPhase::Add && column.size() == 1 && step.carryIn == 0;
            std::vector<int> shown = {step.upperDigit, step.lowerDigit,     units,
                                      carry,           diagnosis.slipUpper, diagnosis.slipLower};
            if (step.carryIn > 0) {
                shown.push_back(step.carryIn);
            }
            if (step.usedCarry > 0) {
                shown.push_back(step.usedCarry);
            }
            if (!lone) {
                shown.insert(shown.end(), column.begin(), column.end());
            }
            // The question's numbers stand in the question line.
            for (const std::vector<int>* digits :
                 {&step.upperNumberDigits, &step.lowerNumberDigits}) {
                int whole = 0;
                for (auto digit = digits->rbegin(); digit != digits->rend(); ++digit) {
                    whole = whole * 10 + *digit;
                }
                shown.push_back(whole);
            }
            const bool seen = std::find(shown.begin(), shown.end(), e) != shown.end();
            const bool fault = text.empty() || statesNumber(text, e) ||
                               (!seen && containsNumber(text, e)) ||
                               text.find("write") != std::string::npos;
            if (fault && faults++ < 20) {
                ADD_FAILURE() << mistakeName(diagnosis.kind) << ", answer " << e << ", typed "
                              << carry << "|" << units << ": " << text;
            }
        }
    }
}

} // namespace

// Every first nudge over every wrong input of every multiplying step, column and shift zero,
// with and without a digit left from the try before.
TEST(WordingTest, NoFirstNudgeGivesTheAnswer) {
    int faults = 0;
    for (int u = 0; u <= 9; ++u) {
        for (int l = 1; l <= 9; ++l) {
            for (int c = 0; c < l; ++c) {
                for (const int used : {0, l - 1}) {
                    for (const bool beside : {false, true}) {
                        // The question as 1u x l1: a wrong digit has other digits to come from.
                        StepChecked step =
                            Step::multiply(u, l).carryIn(c).usedCarry(used).beside(beside);
                        step.upperNumberDigits = {1, u};
                        step.lowerNumberDigits = {l, 1};
                        checkNudges(step, faults);
                        step.carryLeftOver = true;
                        checkNudges(step, faults);
                        step.carryLeftOver = false;
                        step.unitsLeftOver = true;
                        checkNudges(step, faults);
                    }
                }
            }
        }
    }
    for (int a = 0; a <= 9; ++a) {
        for (int b = -1; b <= 9; ++b) {
            for (const bool zeroBelow : {false, true}) {
                std::vector<int> digits = {a};
                std::vector<bool> zeros = {false};
                if (b >= 0) {
                    digits.push_back(b);
                    zeros.push_back(false);
                }
                if (zeroBelow) {
                    digits.push_back(0);
                    zeros.push_back(true);
                }
                for (int c = 0; c <= 2; ++c) {
                    StepChecked step = Step::add(digits).shiftZeros(zeros).carryIn(c);
                    checkNudges(step, faults);
                    step.carryLeftOver = true;
                    checkNudges(step, faults);
                }
            }
        }
    }
    StepChecked zero = Step::zero().places(1, 0).question(24, 13);
    checkNudges(zero, faults);
    zero.carryLeftOver = true;
    checkNudges(zero, faults);
}
