#include "worksheet/Calculation.hpp"

namespace {

sf::Vector2f toFloat(sf::Vector2i mouse) {
    return sf::Vector2f(static_cast<float>(mouse.x), static_cast<float>(mouse.y));
}

bool insideRect(const sf::FloatRect& rect, const sf::Vector2f& p) {
    return p.x >= rect.left && p.x <= rect.left + rect.width && p.y >= rect.top &&
           p.y <= rect.top + rect.height;
}

} // namespace

void Calculation::entryUpdate(sf::Vector2i mouse) {
    // The go button is offered only once both fields hold a number.
    if (operandEntry.firstValue > 0 && operandEntry.secondValue > 0) {
        operandEntry.goVisible = true;
        operandEntry.goButton.updateHover(toFloat(mouse));
    } else {
        operandEntry.goVisible = false;
    }
}

void Calculation::entryPressed(sf::Vector2i mouse) {
    const sf::Vector2f point = toFloat(mouse);
    if (insideRect(operandEntry.firstBox, point)) {
        operandEntry.firstSelected = true;
    } else if (insideRect(operandEntry.secondBox, point)) {
        operandEntry.firstSelected = false;
    } else if (operandEntry.goVisible) {
        operandEntry.goButton.press(point);
    }
}

void Calculation::entryReleased(sf::Vector2i mouse) {
    if (operandEntry.goVisible && operandEntry.goButton.release(toFloat(mouse))) {
        accept();
    }
}

void Calculation::entryReturn() {
    // Return moves from the first field to the second; in the second it accepts.
    if (operandEntry.firstSelected) {
        operandEntry.firstSelected = false;
    } else if (operandEntry.firstValue > 0 && operandEntry.secondValue > 0) {
        accept();
    }
}

void Calculation::accept() {
    // The typed order is kept: the first field is the first number of the question line.
    firstNumber = operandEntry.firstValue;
    secondNumber = operandEntry.secondValue;
    operandEntry.firstValue = 0;
    operandEntry.secondValue = 0;
    operandEntry.firstSelected = true;
    operandEntry.refreshTexts();
    origin = QuestionOrigin{true, 0};
    // A new question: the direction may be chosen again before its work starts.
    settings->directionChangeable = true;
    buildWorksheet();
    if (listener != nullptr) {
        listener->questionChanged();
    }
}
