/*
 * Edits a short line of text held as code points, filtering what goes in and handing it out as
 * UTF-8. begin fills the field, type and pressKey change it, and text reads the result, which
 * pressKey leaves in place on both Return and Escape. For drawing, label picks a size that fits
 * and caretX measures that same label, so the caret follows the shrunken text.
 */
#include "widgets/NameField.hpp"

#include "widgets/Palette.hpp"

#include <SFML/System/String.hpp>

#include <algorithm>

namespace {

constexpr float kPadding = 12;
constexpr float kEdge = 2;
constexpr float kCaretWidth = 2;

bool printable(sf::Uint32 unicode) {
    // Control characters of both blocks, and the surrogate halves, which are no letters.
    return unicode >= 0x20 && unicode != 0x7F && !(unicode >= 0x80 && unicode < 0xA0) &&
           !(unicode >= 0xD800 && unicode <= 0xDFFF) && unicode <= 0x10FFFF;
}

} // namespace

// A negative maxLength counts as 0, and the field then takes no letters.
NameField::NameField(const sf::FloatRect& area, int maxLength)
    : place(area), longest(std::max(0, maxLength)) {}

void NameField::begin(const std::string& utf8) {
    letters.clear();
    const sf::String decoded = utf8ToSfString(utf8);
    // Unprintable code points are skipped without using up the limit; what lies beyond it is cut
    // off.
    for (std::size_t i = 0; i < decoded.getSize() && length() < longest; ++i) {
        if (printable(decoded[i])) {
            letters += static_cast<char32_t>(decoded[i]);
        }
    }
}

void NameField::type(sf::Uint32 unicode) {
    if (printable(unicode) && length() < longest) {
        letters += static_cast<char32_t>(unicode);
    }
}

NameField::Outcome NameField::pressKey(sf::Keyboard::Key key) {
    switch (key) {
    case sf::Keyboard::BackSpace:
        if (!letters.empty()) {
            // Removes one code point, so an accent stored as its own combining mark goes before
            // its letter.
            letters.pop_back();
        }
        return Outcome::Editing;
    case sf::Keyboard::Return:
        return Outcome::Saved;
    case sf::Keyboard::Escape:
        return Outcome::Cancelled;
    default:
        return Outcome::Editing;
    }
}

std::string NameField::text() const {
    const sf::String letterString(std::basic_string<sf::Uint32>(letters.begin(), letters.end()));
    const auto utf8 = letterString.toUtf8();
    return std::string(utf8.begin(), utf8.end());
}

Label NameField::label() const {
    const auto at = [this](unsigned size) {
        Label shown(text(), palette::ink, place.left + kPadding,
                    place.top + (place.height - static_cast<float>(size)) * 0.5f - 4, size);
        shown.utf8 = true;
        return shown;
    };
    // A long name is drawn smaller until it and the caret fit inside the field's edge.
    const float room = place.width - 2 * kPadding - kCaretWidth - 3;
    // A field 300 wide has a room of 300 - 24 - 2 - 3 = 271 for the glyphs; the 3 is the gap
    // caretX puts before the caret.
    Label shown = at(textSize);
    // Each pass measures the current size and steps down by one; at smallestTextSize the text is
    // kept even if still too wide.
    for (unsigned size = textSize; size > smallestTextSize; --size) {
        const sf::FloatRect glyphs = labelBounds(shown);
        if (glyphs.left + glyphs.width - (place.left + kPadding) <= room) {
            break;
        }
        shown = at(size - 1);
    }
    return shown;
}

float NameField::caretX() const {
    if (letters.empty()) {
        return place.left + kPadding;
    }
    const sf::FloatRect glyphs = labelBounds(label());
    return glyphs.left + glyphs.width + 3;
}

void NameField::draw(RenderContext& context) const {
    context.drawFilledBox(Colour(255, 255, 255, 255), place);
    // The outline lies outside its rectangle, so the rectangle is set in by its width.
    context.drawOutlinedBox(palette::signBlue,
                            sf::FloatRect(place.left + kEdge, place.top + kEdge,
                                          place.width - 2 * kEdge, place.height - 2 * kEdge),
                            kEdge);
    if (!letters.empty()) {
        context.drawLabel(label());
    }
    const float caretHeight = static_cast<float>(textSize) + 6;
    // The min stops the caret at the right padding when even the smallest text runs past it.
    context.drawFilledBox(palette::signBlue,
                          sf::FloatRect(std::min(caretX(), place.left + place.width - kPadding),
                                        place.top + (place.height - caretHeight) * 0.5f,
                                        kCaretWidth, caretHeight));
}
