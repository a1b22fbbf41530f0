#include "worksheet/EntryBox.hpp"

const Colour EntryBox::active(30, 30, 100, 255);
const Colour EntryBox::idle(180, 180, 180, 255);

namespace {

// The below layout: a half-size carry in the lower right corner of the column to the left.
const sf::Vector2f kBelowOffset(-20, 40);
const unsigned kBelowSize = 24;
// The beside layout: a full-size carry in the column to the left.
const sf::Vector2f kBesideOffset(-50, 0);
const unsigned kBesideSize = 48;
// A large carry's text from where a small one is kept: its glyph (about 13 x 18) then stands
// 1 to 13 pixels right of the kept place and 20 to 38 below it, clear of the frames of both
// columns' answer boxes, which end 19 pixels below the kept place.
const sf::Vector2f kLargeShift(1, 12);

} // namespace

EntryBox::EntryBox()
    : cursor(0), unitsFrame(0, 0, 30, 48), carryFrame(0, 0, 15, 24), carryOffset(kBelowOffset),
      carryBeside(false), unitsFrameColour(active), carryFrameColour(idle),
      unitsCell(0, Colour(30, 30, 30, 255), false), carryCell(Colour(30, 30, 100, 255)) {
    carryCell.label.characterSize = kBelowSize;
}

constexpr unsigned EntryBox::largeCarrySize;

CarryDigit EntryBox::largeCarry(const CarryDigit& carry) {
    if (carry.label.characterSize != kBelowSize) {
        return carry;
    }
    CarryDigit large = carry;
    large.label.characterSize = largeCarrySize;
    large.label.x = carry.x + kLargeShift.x;
    large.label.y = carry.y + kLargeShift.y;
    // A thin strike across the glyph leaves the digit readable once it is added in.
    large.strike.thickness = 2;
    large.strike.x1 = large.label.x + 2;
    large.strike.y1 = large.label.y + 10;
    large.strike.x2 = large.label.x + 13;
    large.strike.y2 = large.label.y + 25;
    return large;
}

sf::FloatRect EntryBox::largeCarryFrame() const {
    if (carryBeside) {
        return carryFrame;
    }
    const float left = carryCell.x + kLargeShift.x;
    const float top = carryCell.y + kLargeShift.y;
    return sf::FloatRect(left, top + 7, 14, 20);
}

void EntryBox::setPosition(const sf::Vector2f& p) {
    unitsCell.setPosition(p);
    placeCells();
}

void EntryBox::placeCarryBelow() {
    carryOffset = kBelowOffset;
    carryCell.label.characterSize = kBelowSize;
    carryFrame.width = 15;
    carryFrame.height = 24;
    carryBeside = false;
    placeCells();
}

void EntryBox::placeCarryBeside() {
    carryOffset = kBesideOffset;
    carryCell.label.characterSize = kBesideSize;
    carryFrame.width = 30;
    carryFrame.height = 48;
    carryBeside = true;
    placeCells();
}

void EntryBox::typeDigit(unsigned d) {
    const unsigned short digit = static_cast<unsigned short>(d);
    if (cursor == 0) {
        unitsCell.showNormal();
        unitsCell.setValue(digit);
        unitsFresh = true;
        selectCarryCell();
    } else {
        carryCell.showNormal();
        carryCell.setValue(digit);
        carryFresh = true;
        selectUnitsCell();
    }
}

void EntryBox::clearCell() {
    Digit& cell = cursor == 0 ? static_cast<Digit&>(unitsCell) : static_cast<Digit&>(carryCell);
    cell.blank = true;
    cell.value = 0;
    cell.label.text = " ";
}

void EntryBox::selectUnitsCell() {
    cursor = 0;
    unitsFrameColour = active;
    carryFrameColour = idle;
}

void EntryBox::selectCarryCell() {
    cursor = 1;
    unitsFrameColour = idle;
    carryFrameColour = active;
}

void EntryBox::toggleCell() {
    if (cursor == 0) {
        selectCarryCell();
    } else {
        selectUnitsCell();
    }
}

int EntryBox::typedNumber() const {
    const int units = unitsCell.blank ? 0 : unitsCell.value;
    const int carry = carryCell.blank ? 0 : carryCell.value;
    return units + 10 * carry;
}

void EntryBox::markChecked() {
    unitsFresh = false;
    carryFresh = false;
}

// A cell is filled only by typing, so a digit not typed since the last Return was typed before
// it, at this box (the box is emptied whenever it moves on).
bool EntryBox::unitsLeftOver() const {
    return !unitsCell.blank && !unitsFresh;
}

bool EntryBox::carryLeftOver() const {
    return !carryCell.blank && !carryFresh;
}

// Frames sit a little below their text, whose glyphs start below the text's top; the small
// carry's glyphs start 3 pixels down, the full-size ones 8.
void EntryBox::placeCells() {
    const sf::Vector2f units(unitsCell.x, unitsCell.y);
    unitsFrame.left = units.x - 2;
    unitsFrame.top = units.y + 8;
    carryCell.setPosition(units + carryOffset);
    carryFrame.left = carryCell.x - 2;
    carryFrame.top = carryCell.y + (carryBeside ? 8.0f : 3.0f);
}
