#include "widgets/RenderContext.hpp"

#include <cmath>
#include <utility>

std::vector<sf::Font> fonts;

namespace {

sf::Uint8 lowByte(int channel) { return static_cast<sf::Uint8>(channel & 0xFF); }

// Every text helper starts from the same text: the label's bytes, fonts[0], size 30.
sf::Text makeText(const std::string& bytes) {
    sf::Text text;
    if (!fonts.empty()) {
        text.setFont(fonts[0]);
    }
    text.setString(latin1ToSfString(bytes));
    text.setCharacterSize(30);
    return text;
}

} // namespace

sf::Color Colour::toSf() const { return sf::Color(lowByte(r), lowByte(g), lowByte(b), lowByte(a)); }

Label::Label(std::string labelText, Colour labelColour, float labelX, float labelY,
             unsigned labelCharacterSize)
    : text(std::move(labelText)), x(labelX), y(labelY), characterSize(labelCharacterSize),
      colour(labelColour) {}

sf::String latin1ToSfString(const std::string& bytes) {
    sf::String result;
    for (char c : bytes) {
        result += sf::Uint32(static_cast<unsigned char>(c));
    }
    return result;
}

RenderContext::RenderContext(sf::RenderTarget* target) : window(target) {}

void RenderContext::drawLabel(const Label& label) {
    sf::Text text = makeText(label.text);
    text.setFillColor(label.colour.toSf());
    text.setPosition(label.x, label.y);
    text.setCharacterSize(label.characterSize);
    window->draw(text);
}

void RenderContext::drawLabelCentred(const Label& label) {
    sf::Text text = makeText(label.text);
    const sf::FloatRect b = text.getLocalBounds();
    text.setOrigin(b.left + b.width * 0.5f, b.top + b.height * 0.5f);
    text.setFillColor(label.colour.toSf());
    text.setPosition(label.x, label.y);
    text.setCharacterSize(label.characterSize);
    window->draw(text);
}

void RenderContext::drawLine(const Line& line) {
    const float dx = std::fabs(line.x1 - line.x2);
    const float dy = std::fabs(line.y1 - line.y2);
    const float length = std::sqrt(dx * dx + dy * dy);
    // A line of no length draws nothing (and would have no defined angle).
    if (length <= 0.0f) {
        return;
    }
    sf::RectangleShape stroke(sf::Vector2f(line.thickness, length));
    stroke.setPosition(line.x1, line.y1);
    stroke.setOrigin(line.thickness * 0.5f, 0.0f);
    // Both differences are absolute, so the stroke always turns towards the lower right.
    const float angle = dy > 0.0f ? static_cast<float>(std::atan(dx / dy)) : 1.5707963f;
    stroke.setRotation(angle * -57.3f);
    stroke.setFillColor(line.colour.toSf());
    window->draw(stroke);
}

void RenderContext::drawOutlinedBox(const Colour& outline, const sf::FloatRect& rect,
                                    float thickness) {
    sf::RectangleShape box(sf::Vector2f(rect.width, rect.height));
    box.setPosition(rect.left, rect.top);
    box.setFillColor(sf::Color::Transparent);
    box.setOutlineColor(outline.toSf());
    box.setOutlineThickness(thickness);
    window->draw(box);
}

void RenderContext::drawFilledBox(const Colour& fill, const sf::FloatRect& rect) {
    sf::RectangleShape box(sf::Vector2f(rect.width, rect.height));
    box.setPosition(rect.left, rect.top);
    box.setFillColor(fill.toSf());
    window->draw(box);
}

void RenderContext::drawImage(std::string path, float x, float y) {
    sf::Image image;
    if (!image.loadFromFile(path)) {
        return;
    }
    sf::Texture texture;
    if (!texture.loadFromImage(image)) {
        return;
    }
    sf::Sprite sprite(texture);
    sprite.setPosition(x, y);
    window->draw(sprite);
}

sf::FloatRect labelBounds(const Label& label) {
    sf::Text text = makeText(label.text);
    text.setCharacterSize(label.characterSize);
    const sf::FloatRect b = text.getLocalBounds();
    return sf::FloatRect(label.x + b.left, label.y + b.top, b.width, b.height);
}

sf::FloatRect digitTextBounds(unsigned short value, bool blank) {
    sf::Text text = makeText(blank ? std::string("0") : std::to_string(value));
    text.setCharacterSize(48);
    return text.getLocalBounds();
}
