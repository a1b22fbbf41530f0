#include "tutor/FirstQuestionGuide.hpp"

#include "support/Offscreen.hpp"
#include "support/RuntimeTree.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

namespace {

const sf::Color kMark(235, 120, 20);
const sf::IntRect kColumn(750, 340, 260, 320);

sf::IntRect toInt(const sf::FloatRect& r) {
    return {static_cast<int>(std::floor(r.left)), static_cast<int>(std::floor(r.top)),
            static_cast<int>(std::ceil(r.width)), static_cast<int>(std::ceil(r.height))};
}

class FirstQuestionGuideTest : public ::testing::Test {
protected:
    FirstQuestionGuideTest() { sheet.listener = &guide; }

    /// Puts 23 x 45 on the worksheet, in set-up.
    void question() {
        sheet.firstNumber = 23;
        sheet.secondNumber = 45;
        sheet.buildWorksheet();
        // A frame places the signs and the start button beside the set-up.
        sheet.update(sf::Vector2i(100, 600));
    }

    /// Answers the current step rightly, carry included.
    void answerStep() {
        const int expected =
            sheet.mode == Calculation::Adding ? sheet.expectedSum() : sheet.expectedProduct();
        sheet.entryBox.selectUnitsCell();
        sheet.entryBox.typeDigit(static_cast<unsigned>(expected % 10));
        sheet.entryBox.typeDigit(static_cast<unsigned>(expected / 10));
        sheet.returnPressed();
    }

    /// Draws the worksheet with the guide over it.
    void drawAll() {
        offscreen.clear();
        sheet.draw();
        guide.drawMark(offscreen.context);
        guide.drawCard(offscreen.context);
        offscreen.capture();
    }

    /// Pixels of the outline's colour in the bands just above and below `place` (where the
    /// outline round the guide's mark goes).
    unsigned ringPixels(const sf::FloatRect& place) {
        const sf::IntRect outer = toInt(place);
        return offscreen.count(sf::IntRect(outer.left - 4, outer.top - 4, outer.width + 8, 4),
                               kMark, 12) +
               offscreen.count(
                   sf::IntRect(outer.left - 4, outer.top + outer.height, outer.width + 8, 4), kMark,
                   12);
    }
    /// Pixels of the outline's colour on the card's heading band.
    unsigned bandPixels() { return offscreen.count(sf::IntRect(752, 342, 256, 30), kMark, 12); }

    testsupport::RuntimeTree tree;
    testsupport::Offscreen offscreen;
    Settings settings;
    Calculation sheet{&offscreen.context, &settings};
    FirstQuestionGuide guide{&settings, &sheet};
};

} // namespace

TEST_F(FirstQuestionGuideTest, PointsAtEachStageOfTheFirstQuestionAndGoesWhenItIsFinished) {
    question();
    drawAll();
    EXPECT_EQ(bandPixels(), 0u) << "the guide shows before it is started";
    guide.start();

    // Set-up with the numbers placed: the start button.
    ASSERT_EQ(sheet.mode, Calculation::Setup);
    EXPECT_EQ(guide.stage(), FirstQuestionGuide::Stage::PressStart);
    EXPECT_EQ(guide.sentence(), "Press Start to begin.");
    const sf::FloatRect start(sheet.startButton.x, sheet.startButton.y,
                              static_cast<float>(sheet.startButton.width),
                              static_cast<float>(sheet.startButton.height));
    const sf::FloatRect startMark = guide.mark();
    EXPECT_TRUE(startMark.contains(start.left, start.top) &&
                startMark.contains(start.left + start.width, start.top + start.height));
    drawAll();
    EXPECT_GT(bandPixels(), 2000u);
    EXPECT_GT(ringPixels(startMark), 2u * 4u * static_cast<unsigned>(start.width));

    // Working: the answer box and its carry cell.
    sheet.returnPressed();
    ASSERT_EQ(sheet.mode, Calculation::Multiplying);
    EXPECT_EQ(guide.stage(), FirstQuestionGuide::Stage::TypeStep);
    EXPECT_NE(guide.sentence().find("carry"), std::string::npos);
    const sf::FloatRect& units = sheet.entryBox.unitsFrame;
    const sf::FloatRect& carry = sheet.entryBox.carryFrame;
    EXPECT_TRUE(guide.mark().intersects(units) && guide.mark().intersects(carry));
    drawAll();
    EXPECT_GT(bandPixels(), 2000u);
    EXPECT_GT(ringPixels(guide.mark()), 100u);
    EXPECT_FALSE(guide.mark().contains(start.left, start.top)) << "the outline stayed on Start";

    // A wrong try keeps the guide on the box.
    sheet.entryBox.selectUnitsCell();
    sheet.entryBox.typeDigit(9);
    sheet.returnPressed();
    EXPECT_EQ(guide.stage(), FirstQuestionGuide::Stage::TypeStep);

    // The words follow the box as shown: a small carry cell below, or two equal cells on the
    // last step of a row and of the sum.
    int besideSteps = 0;
    int belowSteps = 0;
    while (sheet.mode != Calculation::Finished) {
        const bool adding = sheet.mode == Calculation::Adding;
        SCOPED_TRACE(guide.sentence());
        EXPECT_EQ(guide.stage(), adding ? FirstQuestionGuide::Stage::AddColumn
                                        : FirstQuestionGuide::Stage::TypeStep);
        EXPECT_EQ(guide.sentence().find("adding row") != std::string::npos, adding);
        if (sheet.entryBox.carryBeside) {
            ++besideSteps;
            EXPECT_EQ(guide.sentence().find("small cell"), std::string::npos);
            EXPECT_NE(guide.sentence().find("left cell"), std::string::npos);
        } else {
            ++belowSteps;
            EXPECT_NE(guide.sentence().find("small cell below"), std::string::npos);
        }
        if (adding) {
            drawAll();
            EXPECT_GT(ringPixels(guide.mark()), 100u);
        }
        answerStep();
    }
    EXPECT_GE(besideSteps, 3) << "the last steps of both rows and of the sum";
    EXPECT_GE(belowSteps, 3);
    ASSERT_EQ(sheet.mode, Calculation::Finished);
    EXPECT_FALSE(guide.running());
    EXPECT_FALSE(guide.shown());

    // Gone for good: the next question shows no guide.
    question();
    drawAll();
    EXPECT_EQ(bandPixels(), 0u);
    EXPECT_EQ(offscreen.count(sf::IntRect(0, 0, 1024, 768), kMark, 12), 0u);
}

TEST_F(FirstQuestionGuideTest, WithoutAutosetupItPointsAtTheGrid) {
    settings.autosetup = 0;
    question();
    guide.start();
    ASSERT_FALSE(sheet.setupValid());
    EXPECT_EQ(guide.stage(), FirstQuestionGuide::Stage::PlaceNumbers);
    const sf::FloatRect grid(sheet.grid.left, sheet.grid.top,
                             static_cast<float>(sheet.grid.columns) * sheet.grid.columnWidth,
                             static_cast<float>(sheet.grid.rows) * sheet.grid.rowHeight);
    const sf::FloatRect mark = guide.mark();
    EXPECT_TRUE(mark.contains(grid.left, grid.top) &&
                mark.contains(grid.left + grid.width, grid.top + grid.height));
    drawAll();
    EXPECT_GT(ringPixels(mark), 2u * 4u * static_cast<unsigned>(grid.width));
}

TEST_F(FirstQuestionGuideTest, HintsOffShowsNothingAndOnAgainShowsIt) {
    question();
    guide.start();
    settings.hints = 0;
    EXPECT_FALSE(guide.shown());
    drawAll();
    EXPECT_EQ(offscreen.count(sf::IntRect(0, 0, 1024, 768), kMark, 12), 0u);
    settings.hints = 1;
    EXPECT_TRUE(guide.shown());
}

TEST_F(FirstQuestionGuideTest, TheCardStaysInTheFreeColumn) {
    question();
    guide.start();
    sheet.returnPressed();
    offscreen.clear();
    guide.drawCard(offscreen.context);
    guide.drawMark(offscreen.context);
    offscreen.capture();
    const sf::Color background(200, 200, 200);
    const unsigned outside = 1024u * 768u -
                             offscreen.count(sf::IntRect(0, 0, 1024, 768), background, 0) -
                             (static_cast<unsigned>(kColumn.width * kColumn.height) -
                              offscreen.count(kColumn, background, 0));
    // Only the outline round the answer box is drawn outside the column.
    const sf::IntRect mark = toInt(guide.mark());
    EXPECT_LE(outside, static_cast<unsigned>((mark.width + 8) * (mark.height + 8)));
    EXPECT_GT(outside, 0u);
}

// While it runs, the guide hands out a question whose lower number makes two rows, so the way
// through it shows an adding row; switched off, it passes the choice on without drawing a
// random number, so the seeded generator's questions stay the same.
TEST_F(FirstQuestionGuideTest, ItsQuestionHasAnAddingRowAndOffItLeavesTheGeneratorAlone) {
    sheet.questionSource = &guide;
    const auto twoDigitsNoZero = [](int n) { return n >= 11 && n <= 99 && n % 10 != 0; };
    guide.start();
    for (int round = 0; round < 50; ++round) {
        sheet.newQuestion();
        SCOPED_TRACE(std::to_string(sheet.firstNumber) + " x " +
                     std::to_string(sheet.secondNumber));
        EXPECT_TRUE(twoDigitsNoZero(sheet.firstNumber));
        EXPECT_TRUE(twoDigitsNoZero(sheet.secondNumber));
    }
    sheet.update(sf::Vector2i(100, 600));
    sheet.returnPressed();
    ASSERT_EQ(sheet.mode, Calculation::Multiplying);
    while (sheet.mode != Calculation::Adding && sheet.mode != Calculation::Finished) {
        answerStep();
    }
    EXPECT_EQ(sheet.mode, Calculation::Adding);

    guide.stop();
    for (int level = 0; level < 5; ++level) {
        settings.difficulty = static_cast<decltype(settings.difficulty)>(level);
        std::srand(4100u + static_cast<unsigned>(level));
        sheet.questionSource = nullptr;
        sheet.newQuestion();
        const int first = sheet.firstNumber;
        const int second = sheet.secondNumber;
        std::srand(4100u + static_cast<unsigned>(level));
        sheet.questionSource = &guide;
        sheet.newQuestion();
        EXPECT_EQ(sheet.firstNumber, first) << level;
        EXPECT_EQ(sheet.secondNumber, second) << level;
    }
}
