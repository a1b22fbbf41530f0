/*
 * Keeps a button's place, size and state together with the SFML sprite that shows it. The state
 * number selects the picture within the sheet row, so pointer handling changes it through
 * setState, which also moves the texture rectangle. updateHover has to see the pointer before
 * press can succeed, and release reports a click only for a button that press left in Pressed.
 */
#include "widgets/Button.hpp"

#include <utility>

Button::Button() = default;

Button::Button(float buttonX, float buttonY, int buttonWidth, int buttonHeight,
               const sf::Texture* sheet, int left, int top, Label caption)
    : x(buttonX), y(buttonY), width(buttonWidth), height(buttonHeight), state(Normal),
      sheetLeft(left), sheetTop(top), texture(sheet), label(std::move(caption)) {
    // The sprite only points at the texture, so the sheet must outlive the button.
    if (texture != nullptr) {
        sprite.setTexture(*texture);
    }
    // Set after the texture, because the first setTexture on a fresh sprite selects the whole
    // sheet.
    sprite.setTextureRect(sf::IntRect(sheetLeft, sheetTop, width, height));
    sprite.setPosition(x, y);
}

void Button::setPosition(float newX, float newY) {
    x = newX;
    y = newY;
    sprite.setPosition(x, y);
}

sf::Vector2f Button::getPosition() {
    return sf::Vector2f(x, y);
}

void Button::setState(const int& newState) {
    state = newState;
    applySheetRule();
}

int Button::getState() {
    return state;
}

void Button::setSize(int newWidth, int newHeight) {
    width = newWidth;
    height = newHeight;
}

int Button::getWidth() {
    return width;
}

int Button::getHeight() {
    return height;
}

sf::Sprite& Button::getSprite() {
    return sprite;
}

void Button::setSheetOrigin(int left, int top) {
    sheetLeft = left;
    sheetTop = top;
    applySheetRule();
}

void Button::setLabel(const Label& caption) {
    label = caption;
}

Label Button::getLabel() {
    return label;
}

void Button::draw(RenderContext& context) {
    context.drawSprite(sprite);
}

void Button::updateHover(const sf::Vector2f& mouse) {
    if (!contains(mouse)) {
        // Leaving also drops a press: coming back gives Hover, so a release then is no click.
        setState(Normal);
    } else if (state != Pressed) {
        setState(Hover);
    }
}

bool Button::press(const sf::Vector2f& mouse) {
    if (contains(mouse) && (state == Hover || state == Pressed)) {
        setState(Pressed);
        return true;
    }
    setState(Normal);
    return false;
}

bool Button::release(const sf::Vector2f& mouse) {
    if (state != Pressed) {
        setState(Normal);
        return false;
    }
    if (contains(mouse)) {
        setState(Normal);
        return true;
    }
    return false;
}

bool Button::contains(const sf::Vector2f& point) const {
    return x <= point.x && point.x <= x + static_cast<float>(width) && y <= point.y &&
           point.y <= y + static_cast<float>(height);
}

// The width doubles as the step between pictures: with sheetLeft 0 and width 100, Pressed (2)
// starts at 200.
void Button::applySheetRule() {
    sprite.setTextureRect(sf::IntRect(sheetLeft + width * state, sheetTop, width, height));
}
