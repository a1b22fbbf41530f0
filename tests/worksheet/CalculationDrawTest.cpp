#include "WorksheetFixture.hpp"
#include "support/CaptionProbe.hpp"
#include "support/RuntimeTree.hpp"
#include "support/TestCatalogue.hpp"
#include "text/Translation.hpp"

#include <gtest/gtest.h>

#include <algorithm>

using worksheettest::WorksheetFixture;

namespace {

const sf::Color kPanel(231, 231, 231, 255);
const sf::Color kInk(30, 30, 30, 255);
const sf::Color kGridOutline(217, 115, 115, 255);
const sf::Color kHighlight(255, 209, 71, 255);
const sf::Color kFieldOutline(44, 47, 140, 255);
const sf::Color kButtonGreen(20, 160, 60, 255);

sf::IntRect toInt(const sf::FloatRect& r) {
    return sf::IntRect(int(r.left), int(r.top), int(r.width), int(r.height));
}

class DrawTest : public WorksheetFixture {
protected:
    void render() {
        off.clear();
        calc->draw();
        off.capture();
    }

    unsigned inkIn(const sf::IntRect& area) const { return off.count(area, kInk, 30); }

    // The inside of the grid, kept clear of its outline.
    sf::IntRect gridInside() const {
        return sf::IntRect(int(calc->grid.left) + 2, int(calc->grid.top) + 2,
                           int(float(calc->grid.columns) * calc->grid.columnWidth) - 4,
                           int(float(calc->grid.rows) * calc->grid.rowHeight) - 4);
    }

    // Gives the start button a plain green picture so that it shows wherever it is drawn.
    void paintStartButton() {
        sf::Image sheet;
        sheet.create(300, 50, kButtonGreen);
        ASSERT_TRUE(buttonSheet.loadFromImage(sheet));
        calc->startButton =
            Button(0, 0, 100, 50, &buttonSheet, 0, 0, Label("", Colour(30, 30, 30, 255), 0, 0, 48));
    }

    sf::Texture buttonSheet;
};

} // namespace

TEST_F(DrawTest, SetUpWithNothingPlacedShowsPanelQuestionLineAndGridOutline) {
    question(87, 345);
    render();
    EXPECT_EQ(off.pixel(30, 650), kPanel);
    EXPECT_EQ(off.pixel(5, 650), sf::Color(200, 200, 200, 255)); // left of the panel

    const int midY = int(calc->grid.top) + 100;
    EXPECT_EQ(off.pixel(unsigned(calc->grid.left) - 1, unsigned(midY)), kGridOutline);
    EXPECT_EQ(off.pixel(671, unsigned(midY)), kGridOutline); // right edge, outside the grid
    EXPECT_EQ(off.pixel(400, 99), kGridOutline);             // top edge

    // Only the question line carries ink; the grid is empty.
    EXPECT_GT(inkIn(toInt(calc->headerBounds[0])), 30u);
    EXPECT_GT(inkIn(toInt(calc->headerBounds[1])), 30u);
    const sf::IntRect inside = gridInside();
    EXPECT_EQ(off.count(inside, kPanel, 0), unsigned(inside.width * inside.height));
}

TEST_F(DrawTest, PlacedNumbersAreDrawnInTheGridAndADraggedOneAsItsLabel) {
    question(87, 345);
    dropNumber(0, 2, 9);
    render();
    EXPECT_GT(inkIn(gridInside()), 100u);

    // Dragging the second number outside the grid shows its drag label at the pointer.
    calc->mousePressed(headerCentre(1));
    calc->update(sf::Vector2i(760, 600));
    render();
    const sf::IntRect around(int(calc->dragLabel.x), int(calc->dragLabel.y), 100, 60);
    EXPECT_GT(inkIn(around), 30u);
    // Its question-line text turns grey while it is dragged.
    EXPECT_GT(off.count(toInt(calc->headerBounds[1]), sf::Color(180, 180, 180, 255), 5), 30u);
}

TEST_F(DrawTest, ValidSetUpShowsSignLineAndStartButton) {
    question(87, 345);
    paintStartButton();
    dropNumber(0, 0, 9);
    dropNumber(1, 1, 9);
    ASSERT_TRUE(calc->setupValid());
    calc->update(sf::Vector2i(0, 0));
    render();

    const sf::IntRect sign(int(calc->sheetTimesLabel.x), int(calc->sheetTimesLabel.y), 50, 50);
    EXPECT_GT(inkIn(sign), 20u);
    const int lineY = int(calc->productLine.y1);
    EXPECT_EQ(off.pixel(unsigned(calc->productLine.x2) - 10, unsigned(lineY)), kInk);
    const sf::Vector2f button = calc->startButton.getPosition();
    const sf::IntRect buttonArea(int(button.x), int(button.y), 100, 50);
    EXPECT_EQ(off.count(buttonArea, kButtonGreen, 0), 100u * 50u);

    // Moved two rows apart the set-up is invalid: no sign, no line, no button.
    drag(cellCentre(1, 9), cellCentre(2, 9));
    ASSERT_FALSE(calc->setupValid());
    render();
    EXPECT_EQ(off.count(buttonArea, kButtonGreen, 0), 0u);
    EXPECT_EQ(inkIn(sign), 0u);
    EXPECT_NE(off.pixel(unsigned(calc->productLine.x2) - 10, unsigned(lineY)), kInk);
}

TEST_F(DrawTest, CreateQuestionShowsTheFieldsAndOutlinesTheSelectedOne) {
    question(123456, 654321); // a long question line, which must not show
    calc->mode = Calculation::Entry;
    calc->operandEntry.typeDigit(1);
    calc->operandEntry.typeDigit(2);
    render();
    const sf::FloatRect first = calc->operandEntry.firstBox;
    const sf::FloatRect second = calc->operandEntry.secondBox;
    // The fields stand on the window's grey above the panel, so their background shows.
    EXPECT_GT(off.count(toInt(first), kPanel, 0), 100u);
    EXPECT_GT(off.count(toInt(second), kPanel, 0), 100u);
    EXPECT_GT(inkIn(toInt(first)), 20u);
    // The question line of the worksheet is not drawn in its place.
    EXPECT_EQ(inkIn(sf::IntRect(int(second.left + second.width) + 20, 0, 300, 60)), 0u);

    const unsigned midFirst = unsigned(first.top + first.height / 2);
    const unsigned midSecond = unsigned(second.top + second.height / 2);
    EXPECT_EQ(off.pixel(unsigned(first.left) - 2, midFirst), kFieldOutline);
    EXPECT_NE(off.pixel(unsigned(second.left) - 2, midSecond), kFieldOutline);

    calc->operandEntry.toggleOperand();
    render();
    EXPECT_NE(off.pixel(unsigned(first.left) - 2, midFirst), kFieldOutline);
    EXPECT_EQ(off.pixel(unsigned(second.left) - 2, midSecond), kFieldOutline);
}

// Working state set directly: 23 above 45, multiplying the units digits.
class WorkingDrawTest : public DrawTest {
protected:
    void SetUp() override {
        DrawTest::SetUp();
        question(23, 45);
        calc->mode = Calculation::Multiplying;
        calc->buildDigitRow(calc->topDigits, 23, 0, 9);
        calc->buildDigitRow(calc->bottomDigits, 45, 1, 9);
        calc->topIndex = 0;
        calc->bottomIndex = 0;
        calc->entryBox.unitsCell.blank = true;
        calc->entryBox.carryCell.blank = true;
        calc->entryBox.setPosition(sf::Vector2f(calc->grid.left + 450, 200));
    }

    unsigned highlightIn(const Digit& cell) const {
        return off.count(toInt(cell.bounds), kHighlight, 0);
    }
};

TEST_F(WorkingDrawTest, HighlightMarksTheDigitsInUseOnlyWhenSwitchedOn) {
    settings.highlight = 0;
    render();
    EXPECT_EQ(off.count(sf::IntRect(15, 80, 712, 584), kHighlight, 0), 0u);

    settings.highlight = 1;
    render();
    EXPECT_GT(highlightIn(calc->topDigits[0]), 20u);
    EXPECT_GT(highlightIn(calc->bottomDigits[0]), 20u);
    EXPECT_EQ(highlightIn(calc->topDigits[1]), 0u);
    EXPECT_EQ(highlightIn(calc->bottomDigits[1]), 0u);

    // While shift zeros are written only the lower digit is marked.
    calc->topIndex = -1;
    calc->bottomIndex = 1;
    render();
    EXPECT_EQ(highlightIn(calc->topDigits[0]), 0u);
    EXPECT_EQ(highlightIn(calc->topDigits[1]), 0u);
    EXPECT_GT(highlightIn(calc->bottomDigits[1]), 20u);
}

TEST_F(WorkingDrawTest, PlusSignAndSumLineOnlyWhileAddingWithSeveralRows) {
    calc->firstPlaced = calc->secondPlaced = true;
    calc->firstCell = GridCell{0, 9};
    calc->secondCell = GridCell{1, 9};
    calc->placeSigns(sf::Vector2f(0, 0));
    calc->resultLabel.text = "1035";
    const sf::IntRect plus(int(calc->plusLabel.x), int(calc->plusLabel.y), 50, 50);
    const sf::IntRect result(int(calc->resultLabel.x), 0, 150, 60);
    struct Case {
        int mode;
        bool singleRow;
        bool plusShown;
        bool resultShown;
    };
    for (const Case& c : {Case{Calculation::Multiplying, false, false, false},
                          Case{Calculation::MultiplyingWrong, false, false, false},
                          Case{Calculation::Adding, false, true, false},
                          Case{Calculation::AddingWrong, false, true, false},
                          Case{Calculation::Finished, false, true, true},
                          Case{Calculation::Finished, true, false, true}}) {
        calc->mode = c.mode;
        calc->singleRow = c.singleRow;
        render();
        EXPECT_EQ(inkIn(plus) > 20u, c.plusShown) << "mode " << c.mode;
        EXPECT_EQ(off.count(result, sf::Color(150, 50, 150, 255), 30) > 20u, c.resultShown)
            << "mode " << c.mode;
    }
}

TEST_F(WorkingDrawTest, CarriesOfZeroAreNeverDrawnAndStrikesFollowCrosscarry) {
    CarryDigit carry(Colour(30, 30, 100, 255));
    carry.setPosition(calc->grid.left + 100, 350);
    carry.label.characterSize = 24;
    carry.crossed = true;
    calc->carries.push_back(carry);
    calc->carries.back().setValue(0);
    const sf::IntRect area(int(calc->grid.left) + 95, 345, 30, 40);
    const sf::Color carryBlue(30, 30, 100, 255);

    settings.crosscarry = 1;
    render();
    // A crossed carry of 0 shows only its strike.
    const unsigned strikeOnly = off.count(area, carryBlue, 30);
    EXPECT_GT(strikeOnly, 10u);

    calc->carries.back().setValue(7);
    render();
    EXPECT_GT(off.count(area, carryBlue, 30), strikeOnly);

    settings.crosscarry = 0;
    render();
    const unsigned digitOnly = off.count(area, carryBlue, 30);
    calc->carries.back().setValue(0);
    render();
    EXPECT_EQ(off.count(area, carryBlue, 30), 0u);
    EXPECT_GT(digitOnly, 0u);
}

TEST_F(WorkingDrawTest, AnswerBoxFramesTheCursorCellAndIsGoneWhenFinished) {
    const EntryBox& box = calc->entryBox;
    const auto frameColourAt = [&](const sf::FloatRect& frame) {
        return off.pixel(unsigned(frame.left) - 2, unsigned(frame.top + frame.height / 2));
    };
    calc->entryBox.selectUnitsCell();
    render();
    EXPECT_EQ(frameColourAt(box.unitsFrame), EntryBox::active.toSf());
    EXPECT_EQ(frameColourAt(box.carryFrame), EntryBox::idle.toSf());

    calc->entryBox.selectCarryCell();
    render();
    EXPECT_EQ(frameColourAt(box.unitsFrame), EntryBox::idle.toSf());
    EXPECT_EQ(frameColourAt(box.carryFrame), EntryBox::active.toSf());

    calc->mode = Calculation::Finished;
    render();
    EXPECT_NE(frameColourAt(box.carryFrame), EntryBox::active.toSf());
    EXPECT_NE(frameColourAt(box.unitsFrame), EntryBox::idle.toSf());
}

namespace {

// The rectangle of the pixels of `colour` inside `area` (empty when none).
sf::IntRect inkBox(const testsupport::Offscreen& off, const sf::IntRect& area, sf::Color colour) {
    int left = area.left + area.width;
    int top = area.top + area.height;
    int right = area.left - 1;
    int bottom = area.top - 1;
    for (int y = area.top; y < area.top + area.height; ++y) {
        for (int x = area.left; x < area.left + area.width; ++x) {
            if (testsupport::near(off.pixel(unsigned(x), unsigned(y)), colour, 10)) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    return right < left ? sf::IntRect()
                        : sf::IntRect(left, top, right - left + 1, bottom - top + 1);
}

} // namespace

// A carry kept from the step before, with the box moved on to the next column of the same row:
// drawn large it is at least 14 pixels tall and no pixel of either box's frame is on it; its
// strike, once added in, leaves most of the digit showing. Off, it is drawn as it always was.
TEST_F(WorkingDrawTest, LargeCarriesStandTallAndClearOfTheFrames) {
    const sf::Color carryPurple(150, 50, 150);
    const sf::Vector2f kept(calc->grid.left + 450, 200);
    CarryDigit carry(Colour(150, 50, 150, 255));
    carry.setPosition(kept + sf::Vector2f(-20, 40));
    carry.label.characterSize = 24;
    carry.setValue(8);
    calc->carries.push_back(carry);
    calc->entryBox.setPosition(kept - sf::Vector2f(50, 0));
    const sf::IntRect around(int(kept.x) - 60, int(kept.y) + 30, 100, 70);

    settings.crosscarry = 1;
    settings.largecarries = 0;
    render();
    const sf::IntRect small = inkBox(off, around, carryPurple);
    ASSERT_GT(small.height, 0);

    settings.largecarries = 1;
    render();
    const sf::IntRect large = inkBox(off, around, carryPurple);
    EXPECT_GE(large.height, 14);
    EXPECT_GT(large.height, small.height - 1);
    // Not one pixel of a frame (either colour) on the glyph's rectangle.
    EXPECT_EQ(off.count(large, EntryBox::active.toSf(), 10), 0u);
    EXPECT_EQ(off.count(large, EntryBox::idle.toSf(), 10), 0u);
    // The frames of a box back at the carry's own column keep off it too.
    calc->entryBox.setPosition(kept);
    render();
    EXPECT_EQ(off.count(large, EntryBox::active.toSf(), 10), 0u);
    EXPECT_EQ(off.count(large, EntryBox::idle.toSf(), 10), 0u);

    // Crossed: the thin strike leaves most of the digit's ink showing, more than the small
    // carry's strike leaves of it.
    const auto uncoveredShare = [&](int drawnLarge) {
        settings.largecarries = drawnLarge;
        calc->carries.back().crossed = false;
        calc->carries.back().setValue(8);
        render();
        const double digit = off.count(around, carryPurple, 10);
        calc->carries.back().crossed = true;
        render();
        const double both = off.count(around, carryPurple, 10);
        calc->carries.back().setValue(0);
        render();
        const double strike = off.count(around, carryPurple, 10);
        return (both - strike) / digit;
    };
    const double largeShare = uncoveredShare(1);
    const double smallShare = uncoveredShare(0);
    EXPECT_GE(largeShare, 0.75);
    EXPECT_GT(largeShare, smallShare);
}

namespace {

/// The worksheet in a test language whose Start and Go are words of other widths.
class ButtonWordTest : public DrawTest {
protected:
    testsupport::RuntimeTree tree;
    std::unique_ptr<testsupport::TestLanguage> language;

    /// German says `start` and `go`; French has blank words, to draw the pictures alone.
    void speak(const std::string& start, const std::string& go) {
        testsupport::writeCatalogue(tree.file("locale"), "fr",
                                    {{"button\004Start", " "}, {"button\004Go", " "}});
        language = std::make_unique<testsupport::TestLanguage>(
            tree.file("locale"), "de",
            std::vector<testsupport::Message>{{"button\004Start", start}, {"button\004Go", go}});
    }

    /// The start button of a valid set-up of 87 x 345.
    void setUpValid() {
        question(87, 345);
        dropNumber(0, 0, 9);
        dropNumber(1, 1, 9);
        ASSERT_TRUE(calc->setupValid());
        calc->update(sf::Vector2i(0, 0));
    }

    static sf::IntRect area(Button& button) {
        return {static_cast<int>(button.x), static_cast<int>(button.y), button.getWidth(),
                button.getHeight()};
    }
};

} // namespace

TEST_F(ButtonWordTest, StartShowsTheTranslatedWordOnTheBlankPicture) {
    speak("Los", "Ok");
    setUpValid();
    render();
    const PictureWord& word = calc->startWord;
    ASSERT_TRUE(word.shown());
    EXPECT_TRUE(word.fitted().fits);
    Label placed = word.fitted().label;
    placed.x += calc->startButton.x;
    placed.y += calc->startButton.y;
    // Without words: the button's (now blank) picture alone, drawn where the worksheet has it.
    const auto probe = testsupport::probeCaption(
        off, [&] { calc->draw(); },
        [&] {
            wording::useLanguage("fr");
            calc->draw();
            wording::useLanguage("de");
        },
        placed, area(calc->startButton));
    EXPECT_TRUE(probe.glyphsInButton);
    EXPECT_GT(probe.inkInside, 10u);
    EXPECT_EQ(probe.changedOutside, 0u);
}

TEST_F(ButtonWordTest, GoShowsTheTranslatedWordAndEnglishComesBack) {
    speak("Los", "Weiter");
    calc->mode = Calculation::Entry;
    calc->operandEntry.typeDigit(1);
    calc->operandEntry.toggleOperand();
    calc->operandEntry.typeDigit(2);
    calc->update(sf::Vector2i(0, 0));
    ASSERT_TRUE(calc->operandEntry.goVisible);
    render();
    OperandEntry& entry = calc->operandEntry;
    ASSERT_TRUE(entry.goWord.shown());
    // "Weiter" is wider than "Go"'s room at 22 pixels: it is shrunk, and still fits.
    EXPECT_LT(entry.goWord.fitted().label.characterSize, 22u);
    EXPECT_TRUE(entry.goWord.fitted().fits);
    Label placed = entry.goWord.fitted().label;
    placed.x += entry.goButton.x;
    placed.y += entry.goButton.y;
    const auto probe = testsupport::probeCaption(
        off, [&] { calc->draw(); },
        [&] {
            wording::useLanguage("fr");
            calc->draw();
            wording::useLanguage("de");
        },
        placed, area(entry.goButton));
    EXPECT_TRUE(probe.glyphsInButton);
    EXPECT_GT(probe.inkInside, 10u);
    EXPECT_EQ(probe.changedOutside, 0u);

    language.reset();
    render();
    EXPECT_FALSE(entry.goWord.shown());
    EXPECT_EQ(entry.goButton.texture, &entry.goTexture);
}
