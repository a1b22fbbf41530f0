#include "widgets/Label.hpp"

#include "widgets/Fonts.hpp"

#include <SFML/Graphics/Text.hpp>

#include <utility>

namespace {

// The text the measuring helpers share: the bytes in fonts[0] at the given size. Without a
// font it stays fontless and measures empty, as a fresh text would.
const sf::Text& measuringText(const std::string& bytes, unsigned characterSize, bool utf8) {
    static sf::Text text;
    if (!fonts.empty()) {
        text.setFont(fonts[0]);
    } else if (text.getFont() != nullptr) {
        text = sf::Text();
    }
    text.setString(utf8 ? utf8ToSfString(bytes) : latin1ToSfString(bytes));
    text.setCharacterSize(characterSize);
    return text;
}

} // namespace

Label::Label(std::string labelText, Colour labelColour, float labelX, float labelY,
             unsigned labelCharacterSize)
    : text(std::move(labelText)), x(labelX), y(labelY), characterSize(labelCharacterSize),
      colour(labelColour) {}

sf::FloatRect labelBounds(const Label& label) {
    const sf::Text& text = measuringText(label.text, label.characterSize, label.utf8);
    const sf::FloatRect b = text.getLocalBounds();
    return sf::FloatRect(label.x + b.left, label.y + b.top, b.width, b.height);
}

sf::FloatRect digitTextBounds(unsigned short value, bool blank) {
    return measuringText(blank ? std::string("0") : std::to_string(value), 48, false).getLocalBounds();
}
