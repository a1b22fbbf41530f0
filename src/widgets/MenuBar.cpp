#include "widgets/MenuBar.hpp"

#include <string>

namespace {

const char* const captions[] = {
    "New Question", "Create Question", "Restart Question", "Settings", "Help", "Exit"};

} // namespace

MenuBar::MenuBar(RenderContext* renderContext, float blockX, float blockY, float width,
                 float height)
    : context(renderContext), originX(blockX), originY(blockY), hoveredIndex(-1),
      buttonWidth(width), buttonHeight(height) {
    // Without the sheet the buttons get no texture at all, so they draw nothing.
    const bool loaded = texture.loadFromFile("resources/images/buttons.png");
    const sf::Texture* sheet = loaded ? &texture : nullptr;

    const int w = static_cast<int>(buttonWidth);
    const int h = static_cast<int>(buttonHeight);
    buttons.reserve(6);
    for (int i = 0; i < 6; ++i) {
        const float bx = originX + static_cast<float>(i % 3) * buttonWidth;
        const float by = originY + static_cast<float>(i / 3) * buttonHeight;
        // Every caption is centred on the same point above the block.
        Label caption(captions[i], Colour(150, 50, 150, 255), 880, 22, 24);
        buttons.emplace_back(bx, by, w, h, sheet, 0, i * h, caption);
    }
}

void MenuBar::updateHover(sf::Vector2f mouse) {
    for (int i = 0; i < static_cast<int>(buttons.size()); ++i) {
        Button& button = buttons[static_cast<std::size_t>(i)];
        const sf::Vector2f at = button.getPosition();
        const bool inside = at.x <= mouse.x && mouse.x <= at.x + buttonWidth && at.y <= mouse.y &&
                            mouse.y <= at.y + buttonHeight;
        if (inside) {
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
        } else {
            button.setState(Button::Normal);
            if (hoveredIndex == i) {
                hoveredIndex = -1;
            }
        }
    }
}

void MenuBar::pressAt(sf::Vector2f mouse) {
    for (Button& button : buttons) {
        button.setState(Button::Normal);
        const sf::Vector2f at = button.getPosition();
        if (at.x <= mouse.x && mouse.x <= at.x + buttonWidth && at.y <= mouse.y &&
            mouse.y <= at.y + buttonHeight) {
            button.setState(Button::Pressed);
        }
    }
}

int MenuBar::releaseAt(sf::Vector2f mouse) {
    if (hoveredIndex == -1) {
        return -1;
    }
    Button& button = buttons[static_cast<std::size_t>(hoveredIndex)];
    const sf::Vector2f at = button.getPosition();
    // The release test works on whole pixels.
    const int mx = static_cast<int>(mouse.x);
    const int my = static_cast<int>(mouse.y);
    const int ix = static_cast<int>(at.x);
    const int iy = static_cast<int>(at.y);
    const int w = static_cast<int>(buttonWidth);
    const int h = static_cast<int>(buttonHeight);
    if (!(ix <= mx && mx <= ix + w && iy <= my && my <= iy + h)) {
        button.setState(Button::Normal);
        hoveredIndex = -1;
        return -1;
    }
    if (button.getState() != Button::Pressed) {
        return -1;
    }
    button.setState(Button::Normal);
    const int clicked = hoveredIndex;
    hoveredIndex = -1;
    return clicked;
}

void MenuBar::draw() {
    for (Button& button : buttons) {
        button.draw(*context);
    }
    if (hoveredIndex != -1) {
        context->drawLabelCentred(buttons[static_cast<std::size_t>(hoveredIndex)].getLabel());
    }
}
