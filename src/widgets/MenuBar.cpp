#include "widgets/MenuBar.hpp"

#include "widgets/ButtonGroup.hpp"
#include "widgets/PreloadedPictures.hpp"

#include <cstddef>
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
    const bool loaded = PreloadedPictures::loadTexture(texture, "resources/images/buttons.png");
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
    hoverButtons(buttons, hoveredIndex, mouse, buttonWidth, buttonHeight);
}

void MenuBar::pressAt(sf::Vector2f mouse) {
    pressButtons(buttons, mouse, buttonWidth, buttonHeight);
}

int MenuBar::releaseAt(sf::Vector2f mouse) {
    if (!releaseOnHovered(buttons, hoveredIndex, mouse, static_cast<int>(buttonWidth),
                          static_cast<int>(buttonHeight))) {
        return -1;
    }
    buttons[static_cast<std::size_t>(hoveredIndex)].setState(Button::Normal);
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
