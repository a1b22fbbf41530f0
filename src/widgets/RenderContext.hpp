#pragma once

#include <SFML/Graphics.hpp>

#include <string>
#include <vector>

/// A colour as four integer channels; each is reduced to its low 8 bits when drawn.
struct Colour {
    int r = 0;
    int g = 0;
    int b = 0;
    int a = 255;

    Colour() = default;
    Colour(int red, int green, int blue, int alpha) : r(red), g(green), b(blue), a(alpha) {}

    /// The colour as SFML draws it (low 8 bits of every channel).
    sf::Color toSf() const;

    bool operator==(const Colour& other) const {
        return r == other.r && g == other.g && b == other.b && a == other.a;
    }
    bool operator!=(const Colour& other) const { return !(*this == other); }
};

/// One text to draw: Latin-1 bytes, top-left position, character size and fill colour.
struct Label {
    std::string text;
    float x = 0;
    float y = 0;
    unsigned characterSize = 48;
    Colour colour{30, 30, 30, 255};

    Label() = default;
    Label(std::string labelText, Colour labelColour, float labelX, float labelY,
          unsigned labelCharacterSize);
};

/// A thick straight stroke between two points.
struct Line {
    float x1 = 0;
    float y1 = 0;
    float x2 = 0;
    float y2 = 0;
    float thickness = 1;
    Colour colour{30, 30, 30, 255};
};

/// The program's fonts; every text is drawn with fonts[0].
extern std::vector<sf::Font> fonts;

/// Draws labels, lines, boxes and image files into one render target.
class RenderContext {
public:
    /// The target everything is drawn into: the window in the program, a texture in tests.
    sf::RenderTarget* window;

    explicit RenderContext(sf::RenderTarget* target);

    /// Draws the label's text at its position in its colour and size.
    void drawLabel(const Label& label);
    /// Draws the label's text centred on its position (centred as measured at size 30).
    void drawLabelCentred(const Label& label);
    /// Draws the line as a rotated rectangle running towards the lower right of its start.
    void drawLine(const Line& line);
    /// Draws the outline of a rectangle; the outline lies outside the rectangle.
    void drawOutlinedBox(const Colour& outline, const sf::FloatRect& rect, float thickness);
    /// Draws a filled rectangle without outline.
    void drawFilledBox(const Colour& fill, const sf::FloatRect& rect);
    /// Draws the image file unscaled with its top-left corner at (x, y); nothing if it won't load.
    void drawImage(std::string path, float x, float y);
};

/// The window rectangle covered by the label's glyphs.
sf::FloatRect labelBounds(const Label& label);

/// The glyph box of one digit at size 48, relative to its own origin; a blank cell measures "0".
sf::FloatRect digitTextBounds(unsigned short value, bool blank);

/// Turns bytes into an SFML string, each byte taken as the code point of the same value.
sf::String latin1ToSfString(const std::string& bytes);
