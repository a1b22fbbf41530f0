/*
 * Drives the worksheet through 1424 questions (640 generated, 640 typed, 144 from a fixed list)
 * and gives one wrong answer in each. A question runs in a set order: useAids() writes the
 * settings, the question is generated or typed, startAsPlaced() checks the placement and enters
 * multiplying, and workWithOneMistake() plans the steps and answers them. The helpers share one
 * calc and one settings object, which carry over from question to question inside a test. Fixed
 * seeds bring a failing question back on the next run.
 */
#include "worksheet/WorkingPlan.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <string>
#include <utility>

// Every question the worksheet can show, worked through with answers that the test computes
// from the two numbers alone, must end in the last column with the exact product, whatever the
// direction and the teaching aids, and must survive one wrong answer on the way.

namespace progresstest {
namespace {

// The helpers check with ASSERT, which leaves only the helper itself, so a caller has to wrap them
// in ASSERT_NO_FATAL_FAILURE or look at HasFailure() before going on.
class EveryQuestion : public WorkingSheet {
protected:
    void SetUp() override {
        WorkingSheet::SetUp();
        // startAsPlaced() begins by checking that the numbers already stand in valid places, so
        // automatic set-up has to be on before a question is made.
        settings.autosetup = 1;
    }

    /// Sets the aids: bit 0 Autozeroes, bit 1 Inputhint.
    void useAids(int aids, Direction direction) {
        // Counting aids from 0 to 3 covers the four combinations; 2, for example, gives autozeroes
        // 0 and inputhint 1.
        settings.autozeroes = aids & 1;
        settings.inputhint = (aids >> 1) & 1;
        settings.direction = direction;
    }

    /// Starts work on the set-up that the automatic set-up made, or with the two rows exchanged.
    void startAsPlaced(bool exchanged) {
        ASSERT_TRUE(calc->setupValid());
        if (exchanged) {
            // Only the rows change places. The digits have their own pixel positions, so they must
            // be moved to the new rows as well, both at the x of the first number's column.
            std::swap(calc->firstCell.row, calc->secondCell.row);
            const float x = static_cast<float>(calc->firstCell.column) * calc->grid.columnWidth +
                            calc->grid.left;
            const auto rowTop = [this](int row) {
                return static_cast<float>(row) * calc->grid.rowHeight + calc->grid.top;
            };
            calc->moveDigitsTo({x, rowTop(calc->firstCell.row)}, calc->firstDigits, false);
            calc->moveDigitsTo({x, rowTop(calc->secondCell.row)}, calc->secondDigits, false);
        }
        calc->returnPressed();
        ASSERT_EQ(calc->mode, Calculation::Multiplying);
    }

    /// Works the question in the grid through, answering one random step wrongly first.
    void workWithOneMistake(std::mt19937& rng) {
        // The plan depends on which number stands above, and after an exchange that can be either,
        // so the order is read from the cells.
        const bool firstOnTop = calc->firstCell.row < calc->secondCell.row;
        const long long upper = firstOnTop ? calc->firstNumber : calc->secondNumber;
        const long long lower = firstOnTop ? calc->secondNumber : calc->firstNumber;
        SCOPED_TRACE(std::to_string(upper) + " above " + std::to_string(lower) +
                     (settings.direction == RTOL ? " RTOL" : " LTOR") +
                     " autozeroes=" + std::to_string(settings.autozeroes) +
                     " inputhint=" + std::to_string(settings.inputhint));
        const Plan plan = planCurrent(upper, lower);
        // An empty plan would give the distribution below the range 0 to -1, which it does not
        // allow.
        ASSERT_FALSE(plan.steps.empty());

        const int wrongAt =
            std::uniform_int_distribution<int>(0, static_cast<int>(plan.steps.size()) - 1)(rng);
        const PlannedStep& step = plan.steps[static_cast<std::size_t>(wrongAt)];
        int wrong = 0;
        // Leaves out the carry: a right answer of 59 with a carry of 3 becomes 56. With a carry of
        // 0 the result would be the right answer, hence the first condition.
        if (step.carryIn > 0 && rng() % 2 == 0) {
            wrong = step.answer - step.carryIn;
        } else {
            // Adds 1 to 99 and wraps at 100, so a right answer from 0 to 99 can never come out
            // again: 56 with the largest offset gives 155, then 55.
            wrong = (step.answer + 1 + static_cast<int>(rng() % 99)) % 100;
        }
        workThrough(plan, wrongAt, wrong);
    }

    /// Types a question into the Create Question panel and accepts it with Return.
    void typeQuestion(int first, int second) {
        calc->mode = Calculation::Entry;
        // The mode was set directly, without a restart, so the work of the question before has to
        // be emptied here.
        calc->partialRows.clear();
        calc->carries.clear();
        calc->sumDigits.clear();
        calc->operandEntry.firstSelected = true;
        for (char digit : std::to_string(first)) {
            calc->operandEntry.typeDigit(static_cast<unsigned>(digit - '0'));
        }
        calc->returnPressed();
        for (char digit : std::to_string(second)) {
            calc->operandEntry.typeDigit(static_cast<unsigned>(digit - '0'));
        }
        calc->returnPressed();
        ASSERT_EQ(calc->mode, Calculation::Setup);
        ASSERT_EQ(calc->firstNumber, first);
        ASSERT_EQ(calc->secondNumber, second);
    }
};

TEST_F(EveryQuestion, GeneratedAtEveryDifficultyWorkOutToTheProduct) {
    std::mt19937 rng(20240611);
    unsigned seed = 1;
    for (Difficulty difficulty : {BEGINNER, NOVICE, INTERMEDIATE, ADVANCED, EXPERT}) {
        settings.difficulty = difficulty;
        for (int aids = 0; aids < 4; ++aids) {
            for (Direction direction : {RTOL, LTOR}) {
                for (bool exchanged : {false, true}) {
                    for (int i = 0; i < 8; ++i) {
                        useAids(aids, direction);
                        // The question draws from std::rand and the mistake from rng, so a change
                        // in how mistakes are chosen leaves the questions as they are.
                        std::srand(seed++);
                        calc->newQuestion();
                        calc->restart();
                        ASSERT_NO_FATAL_FAILURE(startAsPlaced(exchanged));
                        workWithOneMistake(rng);
                        // HasFailure() also sees EXPECT failures, so the run stops at the first
                        // bad question.
                        if (HasFailure()) {
                            return;
                        }
                    }
                }
            }
        }
    }
}

// A random number of 1 to 6 digits with a leading digit above 0 and many zeros elsewhere.
int randomNumber(std::mt19937& rng) {
    const int digits = 1 + static_cast<int>(rng() % 6);
    int n = 1 + static_cast<int>(rng() % 9);
    for (int i = 1; i < digits; ++i) {
        // A zero has a chance of 1/3 + 2/3 * 1/10 = 0.4 here.
        const int digit = rng() % 3 == 0 ? 0 : static_cast<int>(rng() % 10);
        n = n * 10 + digit;
    }
    return n;
}

TEST_F(EveryQuestion, TypedPairsUpToSixDigitsWorkOutToTheProduct) {
    std::mt19937 rng(7031);
    for (int aids = 0; aids < 4; ++aids) {
        for (Direction direction : {RTOL, LTOR}) {
            for (bool exchanged : {false, true}) {
                for (int i = 0; i < 40; ++i) {
                    useAids(aids, direction);
                    const int first = randomNumber(rng);
                    const int second = randomNumber(rng);
                    ASSERT_NO_FATAL_FAILURE(typeQuestion(first, second));
                    ASSERT_NO_FATAL_FAILURE(startAsPlaced(exchanged));
                    workWithOneMistake(rng);
                    if (HasFailure()) {
                        return;
                    }
                }
            }
        }
    }
}

// Fixed edge cases: the smallest factors, zeros inside and at the end, and 999999 * 999999 =
// 999998000001, which needs twelve digits and more than 32 bits.
TEST_F(EveryQuestion, LargestQuestionsWorkOutInBothOrders) {
    std::mt19937 rng(99);
    const std::pair<int, int> questions[] = {{999999, 999999}, {999999, 100001}, {100000, 999999},
                                             {900009, 7},      {1, 1},           {10, 10},
                                             {1, 999999},      {5, 2},           {100000, 100000}};
    for (const auto& question : questions) {
        for (int aids = 0; aids < 4; ++aids) {
            for (Direction direction : {RTOL, LTOR}) {
                for (bool exchanged : {false, true}) {
                    useAids(aids, direction);
                    ASSERT_NO_FATAL_FAILURE(typeQuestion(question.first, question.second));
                    ASSERT_NO_FATAL_FAILURE(startAsPlaced(exchanged));
                    workWithOneMistake(rng);
                    if (HasFailure()) {
                        return;
                    }
                }
            }
        }
    }
}

} // namespace
} // namespace progresstest
