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

// What each of the worksheet's keys does in each mode.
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

void routeKey(Calculation& calculation, sf::Keyboard::Key key) {
    for (const KeyRow& row : keyTable) {
        if (row.key != key) {
            continue;
        }
        const int mode = calculation.mode;
        Action action = isWorkingMode(mode)          ? row.working
                        : mode == Calculation::Entry ? row.entry
                                                     : row.other;
        if (action != nullptr) {
            action(calculation);
        }
        return;
    }
}

bool routeEvent(Application& app, const sf::Event& event) {
    bool close = event.type == sf::Event::Closed || app.state == Application::Quitting;

    // An open page (the progress view, the overview) takes the mouse, the wheel and its keys;
    // the worksheet hears no key meanwhile.
    const bool viewOpen = app.pageOpen();
    // The learners' page takes the keys while it shows (under a page opened from it).
    const bool pickerOpen = !viewOpen && app.picker.isOpen();
    // While the window stays only to say practice could not be kept, keys do nothing.
    const bool held = app.exitHeld();
    // The grown-ups' PIN card, while it shows, takes every key.
    if (app.pinPad.isOpen() && !held &&
        (event.type == sf::Event::TextEntered || event.type == sf::Event::KeyPressed)) {
        if (event.type == sf::Event::KeyPressed) {
            app.onPinKey(event.key.code, event.key.shift);
        }
        return close && app.mayClose();
    }
    switch (held && (event.type == sf::Event::TextEntered || event.type == sf::Event::KeyPressed)
                ? sf::Event::Count
                : event.type) {
    case sf::Event::TextEntered:
        if (pickerOpen) {
            app.picker.type(event.text.unicode);
            break;
        }
        if (viewOpen) {
            break;
        }
        routeText(app.calculation, event.text.unicode);
        break;
    case sf::Event::KeyPressed:
        if (viewOpen) {
            app.onViewKey(event.key.code);
        } else if (pickerOpen) {
            app.onPickerKey(event.key.code);
        } else {
            routeKey(app.calculation, event.key.code);
        }
        break;
    case sf::Event::MouseWheelScrolled:
        if (viewOpen && event.mouseWheelScroll.wheel == sf::Mouse::VerticalWheel) {
            app.onViewWheel(event.mouseWheelScroll.delta);
        }
        break;
    case sf::Event::MouseButtonPressed:
        // The press acts at its own position even when the button is up again by now.
        if (event.mouseButton.button == sf::Mouse::Left) {
            app.onMousePressed({event.mouseButton.x, event.mouseButton.y});
        }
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
    // Closing keeps every write first; when it cannot, the window stays and says why.
    return close && app.mayClose();
}
