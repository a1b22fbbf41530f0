#pragma once

#include "widgets/Colour.hpp"

#include <SFML/Graphics/Rect.hpp>

#include <string>

/// One text to draw: UTF-8 bytes (Latin-1 when `utf8` is off), top-left position, character size
/// and fill colour.
struct Label {
    std::string text;
    float x = 0;
    float y = 0;
    unsigned characterSize = 48;
    Colour colour{30, 30, 30, 255};
    /// The bytes are UTF-8, as the program's texts and a name typed by the learner are kept.
    bool utf8 = true;

    Label() = default;
    Label(std::string labelText, Colour labelColour, float labelX, float labelY,
          unsigned labelCharacterSize);
};

/// The window rectangle covered by the label's glyphs.
sf::FloatRect labelBounds(const Label& label);

/// The glyph box of one digit at size 48, relative to its own origin; a blank cell measures "0".
sf::FloatRect digitTextBounds(unsigned short value, bool blank);
