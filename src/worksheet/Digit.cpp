/*
 * Keeps a digit's value, position and colour in step with the label that draws them, so a change
 * made through the setters reaches both. Colour switches pass through setColour, which leaves
 * normalColour alone, so showNormal can undo showWrong. The carry variant also moves and paints
 * its strike line.
 */
#include "worksheet/Digit.hpp"

#include "worksheet/Stringify.hpp"

Digit::Digit(unsigned short digitValue, const Colour& digitColour, bool isBlank)
    : value(digitValue), bounds(0, 0, 0, 0), x(0), y(0), blank(isBlank),
      label(stringify(digitValue), digitColour, 0, 0, 48), colour(digitColour),
      normalColour(digitColour), wrongColour(250, 50, 50, 255) {}

void Digit::setPosition(float newX, float newY) {
    x = newX;
    y = newY;
    label.x = newX;
    label.y = newY;
}

void Digit::setPosition(const sf::Vector2f& p) {
    setPosition(p.x, p.y);
}

void Digit::setColour(const Colour& given) {
    colour = given;
    label.colour = given;
}

void Digit::setNormalColour(const Colour& given) {
    normalColour = given;
}

void Digit::showWrong() {
    setColour(wrongColour);
}

void Digit::showNormal() {
    setColour(normalColour);
}

unsigned short Digit::getValue() const {
    return value;
}

void Digit::setValue(unsigned short v) {
    value = v;
    blank = false;
    label.text = stringify(v);
}

namespace {

// The strike runs from near the top-left of the carry's glyph down to its lower right.
void placeStrike(Line& strike, float x, float y) {
    strike.x1 = x + 3;
    strike.y1 = y + 5;
    strike.x2 = x + 13;
    strike.y2 = y + 25;
}

} // namespace

CarryDigit::CarryDigit(const Colour& carryColour) : Digit(0, carryColour, true), crossed(false) {
    strike.thickness = 4;
    strike.colour = carryColour;
}

void CarryDigit::setPosition(float newX, float newY) {
    // The qualified call runs the base version; an unqualified one would call this override again
    // without end.
    Digit::setPosition(newX, newY);
    placeStrike(strike, newX, newY);
}

void CarryDigit::setPosition(const sf::Vector2f& p) {
    placeStrike(strike, p.x, p.y);
    setPosition(p.x, p.y);
}

void CarryDigit::setColourAndStrike(const Colour& given) {
    // The strike has its own colour, which showWrong and showNormal leave as it is because they go
    // through setColour alone.
    strike.colour = given;
    setColour(given);
}
