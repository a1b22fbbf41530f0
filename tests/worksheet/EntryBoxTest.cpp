/*
 * Drives the two-cell box in which a product is typed, a units digit and a carry, by the calls its
 * keys lead to. A cursor of 0 means the units cell and 1 the carry cell; typing fills the cell
 * under it and then moves to the other. The typed number is units plus ten times carry, with blank
 * cells counting as zero. Two layouts place the carry below or beside the units, and switching
 * between them must disturb neither cursor nor digits. The final test covers digits left over from
 * a checked try.
 */
#include "worksheet/EntryBox.hpp"

#include <gtest/gtest.h>

#include <random>

namespace {

const Colour kActive(30, 30, 100, 255);
const Colour kIdle(180, 180, 180, 255);
const Colour kWrong(250, 50, 50, 255);

// The box as a step starts it: both cells blank, placed at p, cursor on the units cell.
EntryBox freshBox(sf::Vector2f p = sf::Vector2f(221, 250)) {
    // A newly built box has a units cell that is not blank, so both cells are emptied by hand
    // here. Their label texts are left alone.
    EntryBox box;
    box.setPosition(p);
    // The casts give the braced list one element type; a Digit pointer beside a CarryDigit pointer
    // would not compile.
    for (Digit* cell : {static_cast<Digit*>(&box.unitsCell), static_cast<Digit*>(&box.carryCell)}) {
        cell->blank = true;
        cell->value = 0;
    }
    box.selectUnitsCell();
    return box;
}

// The cell under the cursor has the active frame, the other the idle one.
void expectFramesFollowCursor(const EntryBox& box) {
    // Any other cursor value would make both frames idle, which the two comparisons below would
    // accept.
    ASSERT_TRUE(box.cursor == 0 || box.cursor == 1) << box.cursor;
    EXPECT_EQ(box.unitsFrameColour, box.cursor == 0 ? kActive : kIdle);
    EXPECT_EQ(box.carryFrameColour, box.cursor == 1 ? kActive : kIdle);
}

// The keys as the worksheet routes them to the box.
void backSpace(EntryBox& box) {
    // Typing has already moved the cursor off the digit just entered, so it must move back before
    // clearing. In the other order the wrong cell would be emptied.
    box.toggleCell();
    box.clearCell();
}

// For a box at (221, 250) the carry stands at (201, 290) in half-size text, and its frame starts
// at (199, 293) with half the width and height of the units frame. Exact comparison works because
// these whole numbers have no rounding in float.
void expectBelowLayoutAt(const EntryBox& box, float px, float py) {
    EXPECT_EQ(box.unitsCell.x, px);
    EXPECT_EQ(box.unitsCell.y, py);
    EXPECT_EQ(box.unitsCell.label.x, px);
    EXPECT_EQ(box.unitsCell.label.y, py);
    EXPECT_EQ(box.unitsFrame, sf::FloatRect(px - 2, py + 8, 30, 48));
    EXPECT_FALSE(box.carryBeside);
    EXPECT_EQ(box.carryOffset, sf::Vector2f(-20, 40));
    EXPECT_EQ(box.carryCell.x, px - 20);
    EXPECT_EQ(box.carryCell.y, py + 40);
    EXPECT_EQ(box.carryCell.label.x, px - 20);
    EXPECT_EQ(box.carryCell.label.y, py + 40);
    EXPECT_EQ(box.carryCell.label.characterSize, 24u);
    EXPECT_EQ(box.carryFrame, sf::FloatRect(px - 22, py + 43, 15, 24));
    EXPECT_EQ(box.carryCell.strike.x1, px - 17);
    EXPECT_EQ(box.carryCell.strike.y1, py + 45);
}

// Beside the units, the carry stands 50 to the left on the same line, with full-size text and a
// full-size frame. Its strike moves along: at px = 221 the carry is at 171 and the strike starts
// at 174.
void expectBesideLayoutAt(const EntryBox& box, float px, float py) {
    EXPECT_EQ(box.unitsCell.x, px);
    EXPECT_EQ(box.unitsCell.y, py);
    EXPECT_EQ(box.unitsFrame, sf::FloatRect(px - 2, py + 8, 30, 48));
    EXPECT_TRUE(box.carryBeside);
    EXPECT_EQ(box.carryOffset, sf::Vector2f(-50, 0));
    EXPECT_EQ(box.carryCell.x, px - 50);
    EXPECT_EQ(box.carryCell.y, py);
    EXPECT_EQ(box.carryCell.label.x, px - 50);
    EXPECT_EQ(box.carryCell.label.y, py);
    EXPECT_EQ(box.carryCell.label.characterSize, 48u);
    EXPECT_EQ(box.carryFrame, sf::FloatRect(px - 52, py + 8, 30, 48));
    EXPECT_EQ(box.carryCell.strike.x1, px - 47);
    EXPECT_EQ(box.carryCell.strike.y1, py + 5);
}

} // namespace

// The units cell starts as a visible 0 and the carry as blank, so code beginning a step has to
// blank the units itself.
TEST(EntryBoxTest, ConstructorStartsOnTheUnitsCellInTheBelowLayout) {
    const EntryBox box;
    EXPECT_EQ(box.cursor, 0);
    expectFramesFollowCursor(box);
    EXPECT_EQ(EntryBox::active, kActive);
    EXPECT_EQ(EntryBox::idle, kIdle);
    EXPECT_FALSE(box.carryBeside);
    EXPECT_EQ(box.carryOffset, sf::Vector2f(-20, 40));
    EXPECT_EQ(box.unitsFrame.width, 30.0f);
    EXPECT_EQ(box.unitsFrame.height, 48.0f);
    EXPECT_EQ(box.carryFrame.width, 15.0f);
    EXPECT_EQ(box.carryFrame.height, 24.0f);

    EXPECT_EQ(box.unitsCell.value, 0);
    EXPECT_FALSE(box.unitsCell.blank);
    EXPECT_EQ(box.unitsCell.colour, Colour(30, 30, 30, 255));
    EXPECT_EQ(box.unitsCell.label.characterSize, 48u);

    EXPECT_EQ(box.carryCell.value, 0);
    EXPECT_TRUE(box.carryCell.blank);
    EXPECT_FALSE(box.carryCell.crossed);
    EXPECT_EQ(box.carryCell.colour, kActive);
    EXPECT_EQ(box.carryCell.normalColour, kActive);
    EXPECT_EQ(box.carryCell.label.characterSize, 24u);
}

// The second move shows that the offsets are applied to the new position and do not add up from
// one call to the next.
TEST(EntryBoxTest, SetPositionPlacesTheBelowLayout) {
    EntryBox box;
    box.setPosition(sf::Vector2f(221, 250));
    expectBelowLayoutAt(box, 221, 250);
    box.setPosition(sf::Vector2f(371, 400));
    expectBelowLayoutAt(box, 371, 400);
}

// Switching the layout must rearrange the carry immediately, without waiting for the next
// setPosition.
TEST(EntryBoxTest, PlaceCarryBesideAtOnce) {
    EntryBox box;
    box.setPosition(sf::Vector2f(221, 250));
    box.placeCarryBeside();
    EXPECT_EQ(box.carryCell.label.x, 171.0f);
    EXPECT_EQ(box.carryCell.label.y, 250.0f);
    EXPECT_EQ(box.carryCell.label.characterSize, 48u);
    EXPECT_EQ(box.carryFrame, sf::FloatRect(169, 258, 30, 48));
    expectBesideLayoutAt(box, 221, 250);
}

// The chosen layout is remembered across moves, and going back to the below layout must also
// restore the small text and frame.
TEST(EntryBoxTest, LayoutSurvivesMovesAndSwitchesBack) {
    EntryBox box;
    box.setPosition(sf::Vector2f(221, 250));
    box.placeCarryBeside();
    box.setPosition(sf::Vector2f(121, 500));
    expectBesideLayoutAt(box, 121, 500);
    box.placeCarryBelow();
    expectBelowLayoutAt(box, 121, 500);
    box.setPosition(sf::Vector2f(221, 250));
    expectBelowLayoutAt(box, 221, 250);
}

// Typing 8 and 2 leaves the cursor on the units, so the carry cell is selected first; a switch
// that reset the cursor to 0 would otherwise go unnoticed.
TEST(EntryBoxTest, LayoutSwitchesKeepCursorAndCells) {
    EntryBox box = freshBox();
    box.typeDigit(8);
    box.typeDigit(2);
    box.selectCarryCell();
    box.placeCarryBeside();
    box.placeCarryBelow();
    EXPECT_EQ(box.cursor, 1);
    expectFramesFollowCursor(box);
    EXPECT_EQ(box.typedNumber(), 28);
}

TEST(EntryBoxTest, TypingAlternatesFromTheUnitsCell) {
    EntryBox box = freshBox();
    box.typeDigit(4);
    EXPECT_EQ(box.cursor, 1);
    expectFramesFollowCursor(box);
    box.typeDigit(7);
    EXPECT_EQ(box.cursor, 0);
    expectFramesFollowCursor(box);
    EXPECT_EQ(box.unitsCell.getValue(), 4);
    EXPECT_EQ(box.unitsCell.label.text, "4");
    EXPECT_FALSE(box.unitsCell.blank);
    EXPECT_EQ(box.carryCell.getValue(), 7);
    EXPECT_EQ(box.carryCell.label.text, "7");
    EXPECT_FALSE(box.carryCell.blank);
    EXPECT_EQ(box.typedNumber(), 74);
}

// Starting on the carry, 5 goes into the tens and 6 into the units, giving 56. The same keys from
// the units cell would give 65.
TEST(EntryBoxTest, TypingInReadingOrderFromTheCarryCell) {
    EntryBox box = freshBox();
    box.selectCarryCell();
    box.typeDigit(5);
    box.typeDigit(6);
    EXPECT_EQ(box.carryCell.getValue(), 5);
    EXPECT_EQ(box.unitsCell.getValue(), 6);
    EXPECT_EQ(box.cursor, 1);
    expectFramesFollowCursor(box);
    EXPECT_EQ(box.typedNumber(), 56);
}

// The third digit returns to the units and replaces 1, turning 21 into 23; the fourth replaces the
// carry 2 and gives 93.
TEST(EntryBoxTest, TypingOverwritesAFullCell) {
    EntryBox box = freshBox();
    box.typeDigit(1);
    box.typeDigit(2);
    box.typeDigit(3);
    EXPECT_EQ(box.typedNumber(), 23);
    box.typeDigit(9);
    EXPECT_EQ(box.typedNumber(), 93);
}

TEST(EntryBoxTest, BackSpaceUndoesTheDigitTypedLast) {
    EntryBox box = freshBox();
    box.typeDigit(3);
    backSpace(box);
    EXPECT_EQ(box.cursor, 0);
    expectFramesFollowCursor(box);
    EXPECT_TRUE(box.unitsCell.blank);
    EXPECT_EQ(box.unitsCell.value, 0);
    EXPECT_EQ(box.unitsCell.label.text, " ");
    EXPECT_TRUE(box.carryCell.blank);
    EXPECT_EQ(box.carryCell.value, 0);
    EXPECT_EQ(box.typedNumber(), 0);
}

// With nothing typed, a backspace still moves the cursor, first to the carry and then back. The "
// " text is written by clearCell, since freshBox sets no text.
TEST(EntryBoxTest, BackSpaceOnAnEmptyBoxMovesAndBlanks) {
    EntryBox box = freshBox();
    backSpace(box);
    EXPECT_EQ(box.cursor, 1);
    expectFramesFollowCursor(box);
    EXPECT_TRUE(box.carryCell.blank);
    EXPECT_EQ(box.carryCell.label.text, " ");
    backSpace(box);
    EXPECT_EQ(box.cursor, 0);
    EXPECT_TRUE(box.unitsCell.blank);
}

// Unlike typing, clearing leaves the cursor where it is, so a digit typed next goes into the
// emptied cell.
TEST(EntryBoxTest, DeleteOnTheCarryCellKeepsTheUnits) {
    EntryBox box = freshBox();
    box.typeDigit(6);
    box.typeDigit(2);
    box.selectCarryCell();
    box.clearCell();
    EXPECT_EQ(box.cursor, 1);
    expectFramesFollowCursor(box);
    EXPECT_TRUE(box.carryCell.blank);
    EXPECT_EQ(box.carryCell.value, 0);
    EXPECT_EQ(box.carryCell.label.text, " ");
    EXPECT_FALSE(box.unitsCell.blank);
    EXPECT_EQ(box.unitsCell.value, 6);
    EXPECT_EQ(box.typedNumber(), 6);
}

// A carry of 0 and a blank carry both give 8 here, so whether a carry was entered can be read from
// the blank flag but not from the typed number.
TEST(EntryBoxTest, CarryTypedAsZeroCountsAsTyped) {
    EntryBox box = freshBox();
    box.typeDigit(8);
    box.typeDigit(0);
    EXPECT_FALSE(box.carryCell.blank);
    EXPECT_EQ(box.carryCell.value, 0);
    EXPECT_EQ(box.carryCell.label.text, "0");
    EXPECT_EQ(box.typedNumber(), 8);
}

TEST(EntryBoxTest, BlankUnitsCountAsZero) {
    EntryBox box = freshBox();
    box.selectCarryCell();
    box.typeDigit(3);
    EXPECT_TRUE(box.unitsCell.blank);
    EXPECT_EQ(box.typedNumber(), 30);
}

// After two digits the cursor is back on the units, so 5 repaints that cell alone. The carry stays
// wrong until 4 is typed into it, which makes 45.
TEST(EntryBoxTest, TypingIntoAWrongCellRestoresOnlyThatCell) {
    EntryBox box = freshBox();
    box.unitsCell.setNormalColour(kActive);
    box.typeDigit(1);
    box.typeDigit(2);
    box.unitsCell.showWrong();
    box.carryCell.showWrong();
    box.typeDigit(5);
    EXPECT_EQ(box.unitsCell.colour, kActive);
    EXPECT_EQ(box.unitsCell.label.colour, kActive);
    EXPECT_EQ(box.carryCell.colour, kWrong);
    EXPECT_EQ(box.carryCell.label.colour, kWrong);
    box.typeDigit(4);
    EXPECT_EQ(box.carryCell.colour, kActive);
    EXPECT_EQ(box.typedNumber(), 45);
}

// Selecting sets the cursor outright and does not flip it: selecting the current cell again
// changes nothing.
TEST(EntryBoxTest, ArrowKeysSetTheCursor) {
    EntryBox box = freshBox();
    box.selectCarryCell(); // Left
    EXPECT_EQ(box.cursor, 1);
    expectFramesFollowCursor(box);
    box.selectUnitsCell(); // Right
    EXPECT_EQ(box.cursor, 0);
    expectFramesFollowCursor(box);
    box.selectUnitsCell(); // Up
    EXPECT_EQ(box.cursor, 0);
    expectFramesFollowCursor(box);
    box.selectCarryCell(); // Down
    EXPECT_EQ(box.cursor, 1);
    expectFramesFollowCursor(box);
    box.selectCarryCell();
    EXPECT_EQ(box.cursor, 1);
}

TEST(EntryBoxTest, ToggleFlipsTheCursor) {
    EntryBox box = freshBox();
    box.toggleCell();
    EXPECT_EQ(box.cursor, 1);
    expectFramesFollowCursor(box);
    box.toggleCell();
    EXPECT_EQ(box.cursor, 0);
    expectFramesFollowCursor(box);
}

// The seed is fixed so that a failing sequence can be repeated with the same standard library.
// Typing, backspace and toggling must change the cursor; clearing and moving the box must not.
TEST(EntryBoxTest, FramesFollowTheCursorThroughAnyKeySequence) {
    std::mt19937 random(99);
    std::uniform_int_distribution<int> key(0, 6);
    std::uniform_int_distribution<int> digit(0, 9);
    EntryBox box = freshBox();
    for (int n = 0; n < 2000; ++n) {
        const int before = box.cursor;
        switch (key(random)) {
        case 0:
            box.typeDigit(unsigned(digit(random)));
            EXPECT_NE(box.cursor, before);
            break;
        case 1:
            backSpace(box);
            EXPECT_NE(box.cursor, before);
            break;
        case 2:
            box.clearCell();
            EXPECT_EQ(box.cursor, before);
            break;
        case 3:
            box.selectCarryCell();
            break;
        case 4:
            box.selectUnitsCell();
            break;
        case 5:
            box.toggleCell();
            EXPECT_NE(box.cursor, before);
            break;
        default:
            box.setPosition(sf::Vector2f(float(digit(random) * 50 + 21), 250));
            EXPECT_EQ(box.cursor, before);
            break;
        }
        expectFramesFollowCursor(box);
        // The expected number is worked out from the cells themselves, independently of the keys
        // pressed. With one digit in each cell it cannot exceed 99.
        const int units = box.unitsCell.blank ? 0 : box.unitsCell.value;
        const int carry = box.carryCell.blank ? 0 : box.carryCell.value;
        ASSERT_EQ(box.typedNumber(), units + 10 * carry);
        ASSERT_LE(box.typedNumber(), 99);
        // A failed ASSERT inside the helper returns from the helper alone, so the loop checks for
        // itself and stops before one fault is reported many times.
        if (HasFailure()) {
            break;
        }
    }
}

// After a Return a cell holds a digit of that try until it is typed into or emptied.
TEST(EntryBoxTest, DigitsOfTheTryBeforeAreLeftOverUntilTypedOrCleared) {
    // The cursor is back on the units when both digits are marked as checked. Retyping 6 frees
    // that cell and moves to the carry, which clearCell then empties.
    EntryBox box = freshBox();
    box.typeDigit(6);
    box.typeDigit(4);
    EXPECT_FALSE(box.unitsLeftOver());
    EXPECT_FALSE(box.carryLeftOver());
    box.markChecked();
    EXPECT_TRUE(box.unitsLeftOver());
    EXPECT_TRUE(box.carryLeftOver());
    // The same digit typed again is typed anew.
    box.typeDigit(6);
    EXPECT_FALSE(box.unitsLeftOver());
    EXPECT_TRUE(box.carryLeftOver());
    box.clearCell();
    EXPECT_FALSE(box.carryLeftOver());
    // The second check marks the units digit again but not the carry, because an empty cell holds
    // nothing to be left over.
    box.markChecked();
    EXPECT_TRUE(box.unitsLeftOver());
    EXPECT_FALSE(box.carryLeftOver());
}
