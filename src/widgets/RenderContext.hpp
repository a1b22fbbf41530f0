#pragma once

#include "widgets/DrawList.hpp"
#include "widgets/ImageCache.hpp"
#include "widgets/TextCache.hpp"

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

/// Draws labels, lines, boxes, sprites and image files into one render target.
///
/// Between `beginDescription` and `endDescription` the drawing operations draw nothing: each
/// appends a command to the frame's `DrawList`, and the end tells whether the list differs from
/// the one of the frame last shown. `drawDescribed` then draws the list into the target, so
/// the scene is walked once per frame and a frame like the one on screen need not be drawn
/// at all. Outside a description every operation draws at once.
///
/// Image files come from an `ImageCache` (decoded once, again only when the file changes);
/// texts from a `TextCache` (laid out once per size and content).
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
    /// Draws a sprite as it stands: its texture, rectangle, colour and placement.
    void drawSprite(const sf::Sprite& picture);

    /// Sets how many target pixels one layout unit covers: texts are then laid out for that
    /// many pixels and drawn back at their layout size, and pictures are smoothed when it is not
    /// 1. A change makes the next frame differ from the one shown.
    void setScale(float pixelsPerUnit);
    /// The scale set last (1 at first).
    float scale() const { return texts.scale(); }

    /// Starts recording a frame: until `endDescription` nothing is drawn, each operation only
    /// appends its command.
    void beginDescription();
    /// Stops recording; true when the frame recorded differs from the one last shown (or none
    /// has been shown yet).
    bool endDescription();
    /// Draws the frame last recorded into the target.
    void drawDescribed();
    /// Notes that the frame last recorded is what the target now shows.
    void markShown();

private:
    /// The list the next command goes to: the frame's while recording, else one drawn at once.
    DrawList& commandsTo();
    /// Outside a recording, draws the command just added.
    void drawNow();
    void addText(const Label& label, bool centred);

    void draw(const DrawList& list);
    void draw(const DrawList& list, const DrawList::Text& text);
    void draw(const DrawList::Line& line);
    void draw(const DrawList::OutlinedBox& box);
    void draw(const DrawList::FilledBox& box);
    void draw(const DrawList::Picture& picture);
    /// Fills a whole-pixel rectangle with an opaque colour by clearing just that rectangle of
    /// the target; false (nothing done) when the rectangle or the target does not allow it.
    bool clearRect(sf::Color colour, const sf::FloatRect& rect);

    bool describing = false;
    bool anyShown = false;
    DrawList frame;
    DrawList shown;
    DrawList immediate;

    ImageCache images;
    TextCache texts;
    // Reused for every command, so drawing allocates nothing.
    sf::RectangleShape lineShape;
    sf::RectangleShape boxShape;
    sf::VertexArray band{sf::Triangles};
    sf::Sprite sprite;
};

/// The window rectangle covered by the label's glyphs.
sf::FloatRect labelBounds(const Label& label);

/// The glyph box of one digit at size 48, relative to its own origin; a blank cell measures "0".
sf::FloatRect digitTextBounds(unsigned short value, bool blank);

/// Turns bytes into an SFML string, each byte taken as the code point of the same value.
sf::String latin1ToSfString(const std::string& bytes);
