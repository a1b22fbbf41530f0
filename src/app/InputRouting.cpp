#include "app/InputRouting.hpp"

#include "app/Application.hpp"
#include "worksheet/Calculation.hpp"

#include <array>

namespace {

using Action = void (*)(Calculation&);

/// One row of the key table: what the key does while working, while a question is typed,
/// and in set-up or when finished. A null action does nothing.
struct KeyRow {
    sf::Keyboard::Key key;
    Action working;
    Action entry;
    Action other;
};

void pressReturn(Calculation& c) {
    c.returnPressed();
}
void eraseLastTyped(Calculation& c) {
    c.entryBox.toggleCell();
    c.entryBox.clearCell();
}
void clearCell(Calculation& c) {
    c.entryBox.clearCell();
}
void selectCarry(Calculation& c) {
    c.entryBox.selectCarryCell();
}
void selectUnits(Calculation& c) {
    c.entryBox.selectUnitsCell();
}
void toggleCell(Calculation& c) {
    c.entryBox.toggleCell();
}
void deleteOperandDigit(Calculation& c) {
    c.operandEntry.deleteDigit();
}
void toggleOperand(Calculation& c) {
    c.operandEntry.toggleOperand();
}

// Polled in this order on every key press.
const std::array<KeyRow, 9> keyTable = {{
    {sf::Keyboard::Return, pressReturn, pressReturn, pressReturn},
    {sf::Keyboard::BackSpace, eraseLastTyped, deleteOperandDigit, nullptr},
    {sf::Keyboard::Delete, clearCell, deleteOperandDigit, nullptr},
    {sf::Keyboard::Left, selectCarry, toggleOperand, nullptr},
    {sf::Keyboard::Right, selectUnits, toggleOperand, nullptr},
    {sf::Keyboard::Up, selectUnits, nullptr, nullptr},
    {sf::Keyboard::Down, selectCarry, nullptr, nullptr},
    {sf::Keyboard::Tab, toggleCell, toggleOperand, nullptr},
    {sf::Keyboard::Space, toggleCell, toggleOperand, nullptr},
}};

} // namespace

bool isWorkingMode(int mode) {
    return mode == Calculation::Multiplying || mode == Calculation::Adding ||
           mode == Calculation::MultiplyingWrong || mode == Calculation::AddingWrong;
}

void routeText(Calculation& calculation, sf::Uint32 unicode) {
    if (unicode < '0' || unicode > '9') {
        return;
    }
    unsigned digit = static_cast<unsigned>(unicode - '0');
    if (isWorkingMode(calculation.mode)) {
        calculation.entryBox.typeDigit(digit);
    } else if (calculation.mode == Calculation::Entry) {
        calculation.operandEntry.typeDigit(digit);
    }
}

void routeKeys(Calculation& calculation, const KeyState& isDown) {
    for (const KeyRow& row : keyTable) {
        if (!isDown(row.key)) {
            continue;
        }
        // An earlier key (Return) may have changed the mode.
        int mode = calculation.mode;
        Action action = isWorkingMode(mode)          ? row.working
                        : mode == Calculation::Entry ? row.entry
                                                     : row.other;
        if (action != nullptr) {
            action(calculation);
        }
    }
}

bool routeEvent(Application& app, const sf::Event& event, const KeyState& isDown,
                const ButtonState& leftButtonDown, const PointerPosition& pointer) {
    bool close = event.type == sf::Event::Closed || app.state == Application::Quitting;

    switch (event.type) {
    case sf::Event::TextEntered:
        routeText(app.calculation, event.text.unicode);
        break;
    case sf::Event::KeyPressed:
        // The key code is not read: every key that is down right now acts.
        routeKeys(app.calculation, isDown);
        break;
    case sf::Event::MouseButtonReleased:
        if (event.mouseButton.button == sf::Mouse::Left) {
            app.onMouseReleased({event.mouseButton.x, event.mouseButton.y});
            close = close || app.state == Application::Quitting;
        }
        break;
    default:
        break;
    }

    // The button is read from the system, so a press begun anywhere reaches the application;
    // the application itself acts only once per press.
    if (leftButtonDown()) {
        app.onMouseHeld(pointer());
    }
    return close;
}
