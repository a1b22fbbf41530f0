/*
 * Checks how a difficulty and a random seed turn into a question, and what a restart keeps and
 * throws away. replay() makes the expected draws in its own code, and the first test compares its
 * pair with the one from newQuestion(); the next test holds many seeds against the limits in
 * kLevels. Both sides draw from the one std::rand state, so each seeds it right before drawing.
 * The remaining tests bring calc into a known state and look at it after newQuestion() or
 * restart().
 */
#include "WorksheetFixture.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <utility>
#include <vector>

using worksheettest::WorksheetFixture;

namespace {

// Limits for one difficulty, both ends included. A is the number whose digits are drawn first,
// which need not be the one shown first. For the loop in replay() to end, zerosInAll must not
// exceed zerosInA + zerosInB, and a number that may get zeros needs at least three digits and
// enough inner places for them.
struct Level {
    Difficulty difficulty;
    int minA, maxA, minB, maxB;
    int zerosInAll, zerosInA, zerosInB;
};

const Level kLevels[] = {
    {BEGINNER, 1, 1, 2, 3, 0, 0, 0},     {NOVICE, 2, 2, 3, 3, 0, 0, 0},
    {INTERMEDIATE, 2, 3, 3, 4, 0, 0, 0}, {ADVANCED, 3, 5, 3, 5, 1, 1, 1},
    {EXPERT, 4, 5, 4, 6, 3, 2, 2},
};

// Gives 0 for 0, which does no harm here because the questions are checked to be above 0.
int digitCount(int n) {
    int count = 0;
    for (; n > 0; n /= 10) {
        ++count;
    }
    return count;
}

// Counts zeros in any place, the last one included: 40070 gives 3.
int zeroCount(int n) {
    int zeros = 0;
    for (; n > 0; n /= 10) {
        zeros += n % 10 == 0 ? 1 : 0;
    }
    return zeros;
}

bool inRange(int value, int low, int high) {
    return value >= low && value <= high;
}

// The question a seed gives, drawn here step by step from the generator, so that any change
// in the order or the number of draws shows.
std::pair<int, int> replay(unsigned seed, const Level& level) {
    std::srand(seed);
    // Each draw has its own statement because the order matters: one draw more or less shifts the
    // ones after it.
    const int countA = level.minA + std::rand() % (level.maxA - level.minA + 1);
    const int countB = level.minB + std::rand() % (level.maxB - level.minB + 1);
    std::vector<int> a, b;
    for (int i = 0; i < countA; ++i) {
        // Digits start as 1 to 9, so a zero can only come from the placing loop below.
        a.push_back(std::rand() % 9 + 1);
    }
    for (int i = 0; i < countB; ++i) {
        b.push_back(std::rand() % 9 + 1);
    }
    int zeros = 0;
    // Both draws stay in place at levels without zeros: there the second is taken modulo 1 and
    // gives 0. Leaving either out would shift the exchange draw at the end.
    if (std::rand() % 3 == 0) {
        zeros = std::rand() % (level.zerosInAll + 1);
    }
    int placed = 0, inA = 0, inB = 0;
    while (placed < zeros) {
        // The longer number is picked more often: with 3 and 5 digits, r from 0 to 2 means A and 3
        // to 7 means B.
        const int r = std::rand() % (countA + countB);
        // If A is picked but already has its full share, the zero goes to B when B has room. If B
        // is picked and full, nothing is placed and the loop draws again.
        if (r < countA && inA < level.zerosInA) {
            // Gives 1 to countA - 2, which spares index 0, the units, and the last index, the
            // leading digit. With three digits only index 1 is left. A place that is already 0
            // uses up the draws without counting.
            const int p = std::rand() % (countA - 2) + 1;
            if (a[std::size_t(p)] != 0) {
                a[std::size_t(p)] = 0;
                ++inA;
                ++placed;
            }
        } else if (inB < level.zerosInB) {
            const int p = std::rand() % (countB - 2) + 1;
            if (b[std::size_t(p)] != 0) {
                b[std::size_t(p)] = 0;
                ++inB;
                ++placed;
            }
        }
    }
    int first = 0, second = 0;
    // The units are at index 0, so reading starts at the far end: {3, 2} becomes 23.
    for (int i = countA - 1; i >= 0; --i) {
        first = first * 10 + a[std::size_t(i)];
    }
    for (int i = countB - 1; i >= 0; --i) {
        second = second * 10 + b[std::size_t(i)];
    }
    if (std::rand() % 2 == 0) {
        std::swap(first, second);
    }
    return {first, second};
}

class QuestionTest : public WorksheetFixture {
protected:
    std::pair<int, int> generate(unsigned seed, Difficulty difficulty) {
        settings.difficulty = difficulty;
        // Seeding comes directly before newQuestion(), so that its first draw is the first number
        // of the sequence, as in replay().
        std::srand(seed);
        calc->newQuestion();
        return {calc->firstNumber, calc->secondNumber};
    }
};

} // namespace

TEST_F(QuestionTest, ReplayingTheDrawsGivesTheSameQuestionAtEveryLevel) {
    bool sawZeros = false;
    for (const Level& level : kLevels) {
        for (unsigned seed = 1; seed <= 60; ++seed) {
            const std::pair<int, int> expected = replay(seed, level);
            EXPECT_EQ(generate(seed, level.difficulty), expected)
                << "difficulty " << level.difficulty << ", seed " << seed;
            // Without this the test could pass on seeds that never place a zero.
            sawZeros = sawZeros || zeroCount(expected.first) + zeroCount(expected.second) > 0;
        }
    }
    // Some of the replayed questions went through the zero-placing draws.
    EXPECT_TRUE(sawZeros);
}

TEST_F(QuestionTest, EveryLevelKeepsItsDigitCountsAndZeroRules) {
    const unsigned kSeeds = 2500;
    for (const Level& level : kLevels) {
        SCOPED_TRACE(testing::Message() << "difficulty " << level.difficulty);
        unsigned withZeros = 0;
        unsigned firstIsA = 0;
        for (unsigned seed = 1; seed <= kSeeds; ++seed) {
            const auto [first, second] = generate(seed, level.difficulty);
            const int digitsFirst = digitCount(first);
            const int digitsSecond = digitCount(second);
            // The order of the pair is random, so either assignment of the two ranges is accepted.
            // Where the ranges overlap both can be true, as for two numbers of four digits at
            // ADVANCED.
            const bool asDrawn = inRange(digitsFirst, level.minA, level.maxA) &&
                                 inRange(digitsSecond, level.minB, level.maxB);
            const bool exchanged = inRange(digitsFirst, level.minB, level.maxB) &&
                                   inRange(digitsSecond, level.minA, level.maxA);
            ASSERT_TRUE(asDrawn || exchanged) << first << " x " << second << ", seed " << seed;
            firstIsA += asDrawn ? 1 : 0;

            for (const int n : {first, second}) {
                ASSERT_GT(n, 0);
                ASSERT_LE(digitCount(n), 6) << n;
                ASSERT_NE(n % 10, 0) << n << " ends in 0";
                // It is not known here which number was A, so the larger of the two limits
                // applies; the limit for the sum follows below.
                ASSERT_LE(zeroCount(n), std::max(level.zerosInA, level.zerosInB)) << n;
            }
            const int zeros = zeroCount(first) + zeroCount(second);
            ASSERT_LE(zeros, level.zerosInAll) << first << " x " << second;
            withZeros += zeros > 0 ? 1 : 0;
        }
        // Where the two counts cannot be confused, the final exchange shows: about half of
        // the questions put the number of the first column first.
        if (level.maxA < level.minB) {
            EXPECT_NEAR(double(firstIsA) / kSeeds, 0.5, 0.05);
        }

        const double share = double(withZeros) / kSeeds;
        if (level.difficulty == ADVANCED) {
            // One question in three goes on to draw a count from 0 to 1, and half of those get a
            // zero: 1/3 * 1/2. The tolerance is about five standard deviations at 2500 seeds.
            EXPECT_NEAR(share, 1.0 / 6, 0.04);
        } else if (level.difficulty == EXPERT) {
            // The count is 0 to 3 here, so three out of four are above 0: 1/3 * 3/4.
            EXPECT_NEAR(share, 1.0 / 4, 0.04);
        } else {
            EXPECT_EQ(withZeros, 0u);
        }
    }
}

TEST_F(QuestionTest, ChangedDifficultyWaitsForTheNextQuestionAndRestartKeepsIt) {
    const auto before = generate(11, BEGINNER);
    settings.difficulty = EXPERT;
    calc->restart();
    EXPECT_EQ(std::make_pair(calc->firstNumber, calc->secondNumber), before);

    calc->newQuestion();
    // EXPERT has at least four digits in both numbers, whichever comes first, while a BEGINNER
    // question has a number of one digit.
    EXPECT_GE(digitCount(calc->firstNumber), 4);
    EXPECT_GE(digitCount(calc->secondNumber), 4);
}

TEST_F(QuestionTest, NewQuestionBuildsTheSheetInSetUp) {
    // Starts from another mode, so that Setup afterwards must come from newQuestion().
    calc->mode = Calculation::Finished;
    generate(3, NOVICE);
    EXPECT_EQ(calc->mode, Calculation::Setup);
    EXPECT_EQ(calc->firstNumberLabel.text, std::to_string(calc->firstNumber));
    EXPECT_EQ(calc->secondNumberLabel.text, std::to_string(calc->secondNumber));
    EXPECT_EQ(calc->firstDigits.size(), std::size_t(digitCount(calc->firstNumber)));
    EXPECT_EQ(calc->secondDigits.size(), std::size_t(digitCount(calc->secondNumber)));
    EXPECT_FALSE(calc->firstPlaced);
    EXPECT_FALSE(calc->secondPlaced);
}

// Restart goes back to set-up for the same question: the numbers stay where they were put,
// everything written while working is thrown away.
TEST_F(QuestionTest, RestartKeepsThePlacementAndEmptiesTheWork) {
    question(23, 45);
    calc->autoSetup();
    const GridCell first = calc->firstCell;
    const GridCell second = calc->secondCell;
    const float unitsX = calc->firstDigits[0].x;

    // Plants leftovers of work directly, each differing from what is expected after the restart,
    // so that a part left out of restart() shows up below.
    calc->mode = Calculation::AddingWrong;
    calc->partialRows.assign(2, std::vector<Digit>(2, Digit(1, Colour(30, 30, 100, 255), false)));
    calc->carries.assign(3, CarryDigit(Colour(30, 30, 100, 255)));
    calc->sumDigits.assign(1, Digit(5, Colour(150, 50, 150, 255), false));
    calc->entryBox.placeCarryBeside();
    calc->entryBox.selectCarryCell();
    calc->entryBox.unitsCell.setNormalColour(Colour(150, 50, 150, 255));
    calc->entryBox.unitsCell.showWrong();
    settings.directionChangeable = false;
    settings.direction = LTOR;

    calc->restart();

    EXPECT_EQ(calc->mode, Calculation::Setup);
    EXPECT_TRUE(calc->partialRows.empty());
    EXPECT_TRUE(calc->carries.empty());
    EXPECT_TRUE(calc->sumDigits.empty());
    EXPECT_TRUE(calc->firstPlaced);
    EXPECT_TRUE(calc->secondPlaced);
    EXPECT_EQ(calc->firstCell.row, first.row);
    EXPECT_EQ(calc->firstCell.column, first.column);
    EXPECT_EQ(calc->secondCell.row, second.row);
    EXPECT_EQ(calc->secondCell.column, second.column);
    EXPECT_FLOAT_EQ(calc->firstDigits[0].x, unitsX);
    EXPECT_TRUE(calc->setupValid());
    // The step follows the direction set just before the restart: -1 for LTOR here, 1 for RTOL in
    // the last test. The placement stays the same all the same.
    EXPECT_EQ(calc->step, -1);
    EXPECT_TRUE(settings.directionChangeable);

    // The answer box is back in its multiplying layout and colours, cursor on the units.
    EXPECT_FALSE(calc->entryBox.carryBeside);
    EXPECT_EQ(calc->entryBox.cursor, 0);
    EXPECT_EQ(calc->entryBox.unitsCell.colour, Colour(30, 30, 100, 255));
    EXPECT_EQ(calc->entryBox.unitsCell.normalColour, Colour(30, 30, 100, 255));
    EXPECT_EQ(calc->entryBox.carryCell.normalColour, Colour(30, 30, 100, 255));
    EXPECT_EQ(calc->entryBox.unitsFrameColour, Colour(30, 30, 100, 255));
    EXPECT_EQ(calc->entryBox.carryFrameColour, Colour(180, 180, 180, 255));
}

TEST_F(QuestionTest, RestartWithAutosetupPlacesUnplacedNumbers) {
    question(23, 45);
    // Shows that the valid set-up checked below is the work of restart() and was not there before.
    ASSERT_FALSE(calc->firstPlaced);
    settings.autosetup = 1;
    settings.direction = RTOL;
    calc->restart();
    EXPECT_TRUE(calc->setupValid());
    EXPECT_EQ(calc->step, 1);
}
