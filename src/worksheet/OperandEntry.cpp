/*
 * Edits two whole numbers digit by digit and rebuilds the question line after each edit. Typing
 * and deleting change the selected value, then refreshTexts turns both values into text and layout
 * places the parts from left to right, starting at the first field.
 */
#include "worksheet/OperandEntry.hpp"

#include "widgets/PreloadedPictures.hpp"
#include "worksheet/Calculation.hpp"
#include "worksheet/Stringify.hpp"

namespace {

const Colour kInk(30, 30, 30, 255);

} // namespace

OperandEntry::OperandEntry()
    : firstLabel("", kInk, 0, 0, 48), secondLabel("", kInk, 0, 0, 48),
      timesLabel("", kInk, 0, 0, 48), goVisible(false), firstSelected(true), maxDigits(6),
      firstValue(0), secondValue(0) {
    firstLabel.x = 15;
    firstLabel.y = 0;
    timesLabel.text = "\u00D7";
    layout("0", "0");
    // A missing picture leaves the go button without image.
    const bool loaded = PreloadedPictures::loadTexture(goTexture, "resources/images/go_button.png");
    goButton =
        Button(200, 5, 76, 50, loaded ? &goTexture : nullptr, 0, 0, Label("", kInk, 0, 0, 48));
}

void OperandEntry::layout(const std::string& firstText, const std::string& secondText) {
    firstLabel.text = firstText;
    secondLabel.text = secondText;

    // The fields are as wide as their texts and one digit high.
    firstBox = labelBounds(firstLabel);
    firstBox.height = 36;
    timesLabel.y = firstLabel.y;
    secondLabel.y = firstLabel.y;
    timesLabel.x = firstBox.left + firstBox.width + 10;
    secondLabel.x = firstBox.left + firstBox.width + 45;
    // Measured only after secondLabel has its new place, since the go button is set from this
    // box's right edge.
    secondBox = labelBounds(secondLabel);
    secondBox.height = 36;

    goButton.setPosition(secondBox.left + secondBox.width + 20, secondBox.top - 10);
}

void OperandEntry::refreshTexts() {
    layout(stringify(firstValue), stringify(secondValue));
}

void OperandEntry::typeDigit(unsigned d) {
    int& value = firstSelected ? firstValue : secondValue;
    // Only single digits are typed; a full field ignores further digits.
    if (d <= 9 && countDigits(value) < maxDigits) {
        // Moves the number up one decimal place: 12 and a typed 3 give 123, while 0 and 5 give 5,
        // without a leading zero.
        value = value * 10 + static_cast<int>(d);
    }
    refreshTexts();
}

void OperandEntry::deleteDigit() {
    int& value = firstSelected ? firstValue : secondValue;
    if (value > 0) {
        // Integer division drops the units: 47 becomes 4, then 0.
        value /= 10;
    }
    refreshTexts();
}

void OperandEntry::toggleOperand() {
    firstSelected = !firstSelected;
}
