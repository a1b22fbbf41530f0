/*
 * Runs hover, press and release over a whole row of buttons, using the caller's box size instead
 * of each button's own. The caller also holds hoveredIndex, where -1 means none: hoverButtons sets
 * it, pressButtons leaves it alone and releaseOnHovered relies on it, so hovering must come before
 * a release can count.
 */
#include "widgets/ButtonGroup.hpp"

#include <cstddef>

bool insideBox(const Button& button, sf::Vector2f mouse, float width, float height) {
    return button.x <= mouse.x && mouse.x <= button.x + width && button.y <= mouse.y &&
           mouse.y <= button.y + height;
}

void hoverButtons(std::vector<Button>& buttons, int& hoveredIndex, sf::Vector2f mouse, float width,
                  float height) {
    for (int i = 0; i < static_cast<int>(buttons.size()); ++i) {
        Button& button = buttons[static_cast<std::size_t>(i)];
        if (!insideBox(button, mouse, width, height)) {
            button.setState(Button::Normal);
            // Forgetting it here lets a later button claim the hover in the same pass.
            if (hoveredIndex == i) {
                hoveredIndex = -1;
            }
            continue;
        }
        // Left untouched, so a pressed button stays Pressed while the pointer moves on it.
        if (hoveredIndex == i) {
            continue;
        }
        if (hoveredIndex == -1) {
            hoveredIndex = i;
            button.setState(Button::Hover);
        } else if (button.getState() != Button::Pressed) {
            // On a shared edge the later button takes over from the earlier one.
            buttons[static_cast<std::size_t>(hoveredIndex)].setState(Button::Normal);
            hoveredIndex = i;
            button.setState(Button::Hover);
        }
    }
}

void pressButtons(std::vector<Button>& buttons, sf::Vector2f mouse, float width, float height) {
    for (Button& button : buttons) {
        // Unlike Button::press, this needs no earlier hover.
        button.setState(Button::Normal);
        if (insideBox(button, mouse, width, height)) {
            button.setState(Button::Pressed);
        }
    }
}

bool releaseOnHovered(std::vector<Button>& buttons, int& hoveredIndex, sf::Vector2f mouse,
                      int width, int height) {
    if (hoveredIndex == -1) {
        return false;
    }
    Button& button = buttons[static_cast<std::size_t>(hoveredIndex)];
    // Truncation widens the far edge: for x 10 and width 100, a pointer at 110.9 becomes 110 and
    // still counts, though insideBox rejects it.
    const int mx = static_cast<int>(mouse.x);
    const int my = static_cast<int>(mouse.y);
    const int ix = static_cast<int>(button.x);
    const int iy = static_cast<int>(button.y);
    if (!(ix <= mx && mx <= ix + width && iy <= my && my <= iy + height)) {
        button.setState(Button::Normal);
        hoveredIndex = -1;
        return false;
    }
    return button.getState() == Button::Pressed;
}
