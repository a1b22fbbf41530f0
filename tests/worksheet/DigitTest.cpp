/*
 * Checks the state a worksheet digit keeps in step: value, blank flag, label text, position and
 * three colours (current, normal, wrong). The helpers compare a cell with its label, because
 * moving or painting one has to carry the other along. The second half repeats this for the carry
 * digit, which adds a strike line that must follow its moves but has a colour of its own. The last
 * tests copy carries into lists, once cut down to the base type and once whole.
 */
#include "worksheet/Digit.hpp"

#include <gtest/gtest.h>

#include <typeinfo>
#include <vector>

namespace {

const Colour kInk(30, 30, 30, 255);
const Colour kMultiplying(30, 30, 100, 255);
const Colour kAdding(150, 50, 150, 255);
const Colour kWrong(250, 50, 50, 255);

// Compares channel by channel, so a failure names the channel that differs.
void expectColour(const Colour& actual, const Colour& expected) {
    EXPECT_EQ(actual.r, expected.r);
    EXPECT_EQ(actual.g, expected.g);
    EXPECT_EQ(actual.b, expected.b);
    EXPECT_EQ(actual.a, expected.a);
}

// The cell's current colour and its label's colour are one and the same.
void expectPainted(const Digit& cell, const Colour& expected) {
    expectColour(cell.colour, expected);
    expectColour(cell.label.colour, expected);
}

// The thickness is checked along with the end points, so a move that altered it would fail here
// too.
void expectStrike(const CarryDigit& carry, float x1, float y1, float x2, float y2) {
    EXPECT_FLOAT_EQ(carry.strike.x1, x1);
    EXPECT_FLOAT_EQ(carry.strike.y1, y1);
    EXPECT_FLOAT_EQ(carry.strike.x2, x2);
    EXPECT_FLOAT_EQ(carry.strike.y2, y2);
    EXPECT_FLOAT_EQ(carry.strike.thickness, 4.0f);
}

} // namespace

// The label text is derived from the value, while the bounds stay empty: constructing a digit
// measures nothing.
TEST(DigitTest, ConstructorFillsEveryMember) {
    const Digit cell(7, kMultiplying, false);
    EXPECT_EQ(cell.value, 7);
    EXPECT_EQ(cell.getValue(), 7);
    EXPECT_EQ(cell.bounds, sf::FloatRect(0, 0, 0, 0));
    EXPECT_EQ(cell.x, 0.0f);
    EXPECT_EQ(cell.y, 0.0f);
    EXPECT_FALSE(cell.blank);
    EXPECT_EQ(cell.label.text, "7");
    EXPECT_EQ(cell.label.x, 0.0f);
    EXPECT_EQ(cell.label.y, 0.0f);
    EXPECT_EQ(cell.label.characterSize, 48u);
    expectPainted(cell, kMultiplying);
    expectColour(cell.normalColour, kMultiplying);
    expectColour(cell.wrongColour, kWrong);
}

// Blankness is a flag and not a text. A blank cell reads "0" just like a typed zero, so code that
// must tell them apart has to look at the flag.
TEST(DigitTest, BlankCellStillCarriesItsValueText) {
    const Digit cell(0, kInk, true);
    EXPECT_TRUE(cell.blank);
    EXPECT_EQ(cell.label.text, "0");
}

TEST(DigitTest, BothPositionFormsMoveCellAndLabel) {
    Digit cell(3, kInk, false);
    cell.setPosition(12.5f, 40.0f);
    EXPECT_EQ(cell.x, 12.5f);
    EXPECT_EQ(cell.y, 40.0f);
    EXPECT_EQ(cell.label.x, 12.5f);
    EXPECT_EQ(cell.label.y, 40.0f);
    cell.setPosition(sf::Vector2f(300, 450));
    EXPECT_EQ(cell.x, 300.0f);
    EXPECT_EQ(cell.y, 450.0f);
    EXPECT_EQ(cell.label.x, 300.0f);
    EXPECT_EQ(cell.label.y, 450.0f);
}

// The bounds are not shifted by the position: after the move to (100, 100) they still start at (2,
// 12).
TEST(DigitTest, MovingKeepsTheMeasuredBounds) {
    Digit cell(3, kInk, false);
    cell.bounds = sf::FloatRect(2, 12, 24, 34);
    cell.setPosition(100, 100);
    EXPECT_EQ(cell.bounds, sf::FloatRect(2, 12, 24, 34));
}

// setColour changes the current colour alone. That is why showNormal ends on kMultiplying, the
// colour given at construction, and not on kAdding, which was showing before the error.
TEST(DigitTest, WrongThenNormalRestoresTheNormalColour) {
    Digit cell(5, kMultiplying, false);
    cell.setColour(kAdding);
    expectPainted(cell, kAdding);
    expectColour(cell.normalColour, kMultiplying);
    cell.showWrong();
    expectPainted(cell, kWrong);
    cell.showNormal();
    expectPainted(cell, kMultiplying);
}

// The new normal colour is set while the cell shows wrong, and the error must stay visible until
// showNormal is called.
TEST(DigitTest, SetNormalColourChangesOnlyWhatShowNormalRestores) {
    Digit cell(5, kMultiplying, false);
    cell.showWrong();
    cell.setNormalColour(kAdding);
    expectPainted(cell, kWrong);
    cell.showNormal();
    expectPainted(cell, kAdding);
}

// A subclass that overrides setColour must see both repaints. Painting done by the base
// constructor could not be counted, since the override is not active at that point and paints is
// initialised after the base.
TEST(DigitTest, ShowWrongAndShowNormalPaintThroughTheVirtualSetColour) {
    struct CountingDigit : Digit {
        CountingDigit() : Digit(1, kInk, false) {}
        int paints = 0;
        void setColour(const Colour& given) override {
            ++paints;
            Digit::setColour(given);
        }
    };
    CountingDigit cell;
    cell.showWrong();
    cell.showNormal();
    EXPECT_EQ(cell.paints, 2);
    expectPainted(cell, kInk);
}

// Typing 0 leaves the value at 0, so the cleared flag and the text changing from " " to "0" are
// what show that a digit was entered. The wrong colour stays, because setValue does not repaint.
TEST(DigitTest, SetValueOnABlankCellMakesAVisibleDigit) {
    Digit cell(0, kAdding, true);
    cell.label.text = " ";
    cell.showWrong();
    cell.setValue(0);
    EXPECT_FALSE(cell.blank);
    EXPECT_EQ(cell.value, 0);
    EXPECT_EQ(cell.label.text, "0");
    expectPainted(cell, kWrong);
    cell.setValue(9);
    EXPECT_EQ(cell.getValue(), 9);
    EXPECT_EQ(cell.label.text, "9");
}

// The strike starts as a point at the origin, without its usual offsets from the cell. They first
// appear when setPosition is called.
TEST(CarryDigitTest, ConstructorMakesABlankUncrossedZero) {
    const CarryDigit carry(kAdding);
    EXPECT_EQ(carry.value, 0);
    EXPECT_TRUE(carry.blank);
    EXPECT_FALSE(carry.crossed);
    EXPECT_EQ(carry.label.text, "0");
    EXPECT_EQ(carry.label.characterSize, 48u);
    expectPainted(carry, kAdding);
    expectColour(carry.normalColour, kAdding);
    expectColour(carry.wrongColour, kWrong);
    expectStrike(carry, 0, 0, 0, 0);
    expectColour(carry.strike.colour, kAdding);
}

// The strike runs from (x + 3, y + 5) to (x + 13, y + 25), so a carry at (100, 200) is crossed
// from (103, 205) to (113, 225).
TEST(CarryDigitTest, StrikeFollowsTheCoordinateForm) {
    CarryDigit carry(kInk);
    carry.setPosition(100.0f, 200.0f);
    EXPECT_EQ(carry.x, 100.0f);
    EXPECT_EQ(carry.y, 200.0f);
    EXPECT_EQ(carry.label.x, 100.0f);
    EXPECT_EQ(carry.label.y, 200.0f);
    expectStrike(carry, 103, 205, 113, 225);
}

TEST(CarryDigitTest, StrikeFollowsTheVectorForm) {
    CarryDigit carry(kInk);
    carry.setPosition(sf::Vector2f(100, 200));
    EXPECT_EQ(carry.x, 100.0f);
    EXPECT_EQ(carry.y, 200.0f);
    EXPECT_EQ(carry.label.x, 100.0f);
    EXPECT_EQ(carry.label.y, 200.0f);
    expectStrike(carry, 103, 205, 113, 225);
}

// Both position forms must reach the carry's own version through a base reference. If either were
// not virtual, the digit would move and leave its strike behind.
TEST(CarryDigitTest, StrikeFollowsMovesMadeThroughADigitReference) {
    CarryDigit carry(kInk);
    Digit& asDigit = carry;
    asDigit.setPosition(sf::Vector2f(-20, 7.5f));
    expectStrike(carry, -17, 12.5f, -7, 32.5f);
    asDigit.setPosition(60.0f, 80.0f);
    expectStrike(carry, 63, 85, 73, 105);
    EXPECT_EQ(carry.label.x, 60.0f);
    EXPECT_EQ(carry.label.y, 80.0f);
}

// The normal colour is untouched here, so a later showNormal would take the digit back to kInk.
TEST(CarryDigitTest, SetColourAndStrikePaintsBoth) {
    CarryDigit carry(kInk);
    carry.setColourAndStrike(kAdding);
    expectPainted(carry, kAdding);
    expectColour(carry.strike.colour, kAdding);
    expectColour(carry.normalColour, kInk);
}

TEST(CarryDigitTest, ColourChangesLeaveTheStrikeColour) {
    CarryDigit carry(kInk);
    carry.showWrong();
    expectPainted(carry, kWrong);
    expectColour(carry.strike.colour, kInk);
    carry.showNormal();
    expectPainted(carry, kInk);
}

// Pushing a carry into a list of plain digits slices it: strike and crossed flag are lost, while
// value, blank flag, position, text and colour survive. Digit has virtual functions, so typeid
// reports the real type of the element and proves the cut.
TEST(CarryDigitTest, CopyIntoADigitListKeepsOnlyTheDigitPart) {
    CarryDigit carry(kAdding);
    carry.setValue(1);
    carry.setPosition(150.0f, 300.0f);
    carry.crossed = true;
    std::vector<Digit> row;
    row.push_back(Digit(4, kAdding, false));
    row.push_back(carry);
    const Digit& copied = row.back();
    EXPECT_EQ(typeid(copied), typeid(Digit));
    EXPECT_EQ(copied.getValue(), 1);
    EXPECT_FALSE(copied.blank);
    EXPECT_EQ(copied.x, 150.0f);
    EXPECT_EQ(copied.y, 300.0f);
    EXPECT_EQ(copied.label.text, "1");
    expectPainted(copied, kAdding);
    // Moving the copy is a plain digit move; the original carry stays where it was.
    row.back().setPosition(200.0f, 300.0f);
    EXPECT_EQ(row.back().label.x, 200.0f);
    EXPECT_EQ(carry.x, 150.0f);
    expectStrike(carry, 153, 305, 163, 325);
}

// The strike is held by value, so moving the middle copy must leave its neighbours' lines at (13,
// 25) to (23, 45).
TEST(CarryDigitTest, CarriesCopyByValueWithTheirStrike) {
    CarryDigit carry(kAdding);
    carry.setPosition(10.0f, 20.0f);
    std::vector<CarryDigit> carries(3, carry);
    carries[1].setPosition(sf::Vector2f(0, 0));
    expectStrike(carries[0], 13, 25, 23, 45);
    expectStrike(carries[1], 3, 5, 13, 25);
    expectStrike(carries[2], 13, 25, 23, 45);
}
