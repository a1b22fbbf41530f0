#include "widgets/Caption.hpp"

#include "text/Translation.hpp"
#include "widgets/Fonts.hpp"

#include <SFML/Graphics/Text.hpp>

namespace {

bool inside(const sf::FloatRect& glyphs, const Caption::Box& box, sf::Vector2f origin) {
    // Half a pixel of slack: glyph bounds are fractional.
    const float slack = 0.5f;
    return origin.x + glyphs.left >= box.area.left - slack &&
           origin.y + glyphs.top >= box.area.top - slack &&
           origin.x + glyphs.left + glyphs.width <= box.area.left + box.area.width + slack &&
           origin.y + glyphs.top + glyphs.height <= box.area.top + box.area.height + slack;
}

/// The label's top-left position that puts the glyphs at the box's point.
sf::Vector2f placed(const sf::FloatRect& glyphs, const Caption::Box& box) {
    const float y = box.at.y - (glyphs.top + glyphs.height / 2);
    if (box.anchor == Caption::Anchor::LeftMiddle) {
        return {box.at.x - glyphs.left, y};
    }
    return {box.at.x - (glyphs.left + glyphs.width / 2), y};
}

/// Drops the last UTF-8 character of `text`.
void dropLastCharacter(std::string& text) {
    while (!text.empty()) {
        const unsigned char last = static_cast<unsigned char>(text.back());
        text.pop_back();
        // A continuation byte belongs to the character still being removed.
        if ((last & 0xC0) != 0x80) {
            break;
        }
    }
}

} // namespace

sf::FloatRect Caption::measure(const std::string& text, unsigned characterSize) {
    if (fonts.empty()) {
        return {};
    }
    const sf::Text glyphs(utf8ToSfString(text), fonts[0], characterSize);
    return glyphs.getLocalBounds();
}

Caption::Fitted Caption::fit(const std::string& text, const Box& box, Colour colour) {
    Fitted result;
    result.label = Label(text, colour, 0, 0, box.characterSize);
    result.label.utf8 = true;
    const unsigned largest = box.characterSize < smallestSize ? smallestSize : box.characterSize;
    for (unsigned size = largest; size >= smallestSize; --size) {
        const sf::FloatRect glyphs = measure(text, size);
        const sf::Vector2f origin = placed(glyphs, box);
        result.label.characterSize = size;
        result.label.x = origin.x;
        result.label.y = origin.y;
        if (inside(glyphs, box, origin)) {
            return result;
        }
    }
    // Too wide even at the smallest size: cut it, ending in an ellipsis.
    result.fits = false;
    std::string cut = text;
    while (!cut.empty()) {
        dropLastCharacter(cut);
        const std::string shown = cut + "\xE2\x80\xA6";
        const sf::FloatRect glyphs = measure(shown, smallestSize);
        const sf::Vector2f origin = placed(glyphs, box);
        if (inside(glyphs, box, origin) || cut.empty()) {
            result.label.text = shown;
            result.label.x = origin.x;
            result.label.y = origin.y;
            break;
        }
    }
    return result;
}

namespace {

Caption::Box box(sf::Vector2f at, float left, float top, float width, float height,
                 sf::Vector2f centre, unsigned size) {
    return {sf::FloatRect(at.x + left, at.y + top, width, height),
            sf::Vector2f(at.x + centre.x, at.y + centre.y), size, Caption::Anchor::Centre};
}

// Sheet rows 100 to 199 hold the Direction toggle; elsewhere the second 50 rows are "on".
bool directionRow(int sheetTop) {
    return sheetTop >= 100 && sheetTop < 200;
}

bool onRow(int sheetTop) {
    return sheetTop % 100 == 50;
}

} // namespace

std::string Caption::menuWord(int command) {
    switch (command) {
    case 0:
        // TRANSLATORS: the word under a menu key's icon; one short word, at most 67 px at 15 px.
        return wording::trc("menu button", "New");
    case 1:
        // TRANSLATORS: the word under a menu key's icon; one short word, at most 67 px at 15 px.
        return wording::trc("menu button", "Create");
    case 2:
        // TRANSLATORS: the word under a menu key's icon; one short word, at most 67 px at 15 px.
        return wording::trc("menu button", "Restart");
    case 3:
        // TRANSLATORS: the word under a menu key's icon; one short word, at most 67 px at 15 px.
        return wording::trc("menu button", "Settings");
    case 4:
        // TRANSLATORS: the word under a menu key's icon; one short word, at most 67 px at 15 px.
        return wording::trc("menu button", "Help");
    default:
        // TRANSLATORS: the word under a menu key's icon; one short word, at most 67 px at 15 px.
        return wording::trc("menu button", "Exit");
    }
}

Caption::Box Caption::menuBox(sf::Vector2f at) {
    // Inside the key's frame, below the icon.
    return box(at, 8, 52, 67, 22, {41.5f, 62}, 15);
}

std::string Caption::startWord() {
    // TRANSLATORS: the button that starts the worked question; one word, at most 61 px at 22 px.
    return wording::trc("button", "Start");
}

Caption::Box Caption::startBox(sf::Vector2f at) {
    return box(at, 10, 12, 61, 24, {40.5f, 23.5f}, 22);
}

std::string Caption::goWord() {
    // TRANSLATORS: the button that makes the typed question; one word, at most 40 px at 22 px.
    return wording::trc("button", "Go");
}

Caption::Box Caption::goBox(sf::Vector2f at) {
    return box(at, 9, 12, 40, 24, {29, 23.5f}, 22);
}

std::string Caption::toggleWord(int sheetTop) {
    if (directionRow(sheetTop)) {
        // TRANSLATORS: the working direction on its switch: left to right, right to left;
        // at most 48 px at 17 px.
        return sheetTop < 150 ? wording::trc("direction", "L to R")
                              : wording::trc("direction", "R to L");
    }
    // TRANSLATORS: a settings switch's state; one short word, at most 49 px at 17-18 px.
    return onRow(sheetTop) ? wording::trc("switch", "ON") : wording::trc("switch", "OFF");
}

Caption::Box Caption::toggleBox(int sheetTop, sf::Vector2f at) {
    // Beside the knob, or beside the arrow on the Direction toggle.
    if (directionRow(sheetTop)) {
        return sheetTop < 150 ? box(at, 12, 12, 48, 24, {36, 24}, 17)
                              : box(at, 40, 12, 48, 24, {64, 24}, 17);
    }
    return onRow(sheetTop) ? box(at, 11, 12, 49, 24, {35, 24}, 18)
                           : box(at, 40, 12, 49, 24, {65, 24}, 17);
}

Colour Caption::toggleColour(int sheetTop) {
    if (!directionRow(sheetTop) && onRow(sheetTop)) {
        return Colour(255, 255, 255, 255);
    }
    return Colour(30, 30, 30, 255);
}

void Caption::useSheet(Button& button, const sf::Texture* sheet) {
    button.texture = sheet;
    if (sheet != nullptr) {
        button.sprite.setTexture(*sheet);
        return;
    }
    // No sheet: a sprite without texture, in the same place, draws nothing.
    sf::Sprite bare;
    bare.setTextureRect(button.sprite.getTextureRect());
    bare.setPosition(button.sprite.getPosition());
    button.sprite = bare;
}
