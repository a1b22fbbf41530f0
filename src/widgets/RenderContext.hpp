#pragma once

#include <SFML/Graphics.hpp>

#include <map>
#include <string>
#include <unordered_map>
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
/// A frame can also be described instead of drawn: between `beginDescription` and
/// `endDescription` every operation writes down exactly what it would draw, and the end tells
/// whether that differs from the frame last shown. A frame that would look the same as the one
/// on screen then need not be drawn again.
///
/// Image files are decoded once and kept as textures; each draw looks at the file's
/// modification time and size and decodes it again only when they have changed, so an edited
/// picture shows on the next frame without costing a decode on every frame. Texts are laid out
/// once per character size and content and then only moved and coloured, which draws exactly
/// what a freshly made text would.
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

    /// Starts describing a frame: until `endDescription` nothing is drawn, each operation only
    /// writes down what it would draw (and prepares what it will need to draw it).
    void beginDescription();
    /// Stops describing; true when the frame described differs from the one last shown (or
    /// none has been shown yet).
    bool endDescription();
    /// Notes that the frame last described is what the target now shows.
    void markShown();

private:
    /// What is known of one image file: its identity when last looked at and its texture.
    struct ImageFile {
        /// Device, inode, size and modification time (ns) of the file last decoded or tried.
        unsigned long long stamp[4] = {0, 0, 0, 0};
        /// The file was there when last looked at and has been decoded or tried.
        bool tried = false;
        /// The last decode succeeded and `texture` holds the picture.
        bool usable = false;
        sf::Texture texture;
        /// The part of the picture that is not fully transparent; only it needs drawing.
        sf::IntRect visible;
    };

    /// Texts laid out for one character size, by their bytes; drawn as they are, or centred.
    struct TextsOfSize {
        unsigned characterSize = 0;
        std::unordered_map<std::string, sf::Text> plain;
        std::unordered_map<std::string, sf::Text> centred;
    };

    /// The laid-out text for the label, made on first use; null when there is no font.
    sf::Text* laidOutText(const Label& label, bool centred);
    /// Draws (or describes) the label's text as laid out plainly or centred.
    void drawText(const Label& label, bool centred);
    /// Fills a whole-pixel rectangle with an opaque colour by clearing just that rectangle of
    /// the target; false (nothing done) when the rectangle or the target does not allow it.
    bool clearRect(sf::Color colour, const sf::FloatRect& rect);

    /// Appends raw bytes to the description of the frame.
    void note(const void* bytes, std::size_t count);
    template <typename T> void noteValue(const T& value) { note(&value, sizeof value); }
    void noteText(const std::string& text);
    void noteLabel(const Label& label, bool centred);

    bool describing = false;
    bool anyShown = false;
    std::vector<unsigned char> description;
    std::vector<unsigned char> shownDescription;

    std::map<std::string, ImageFile> images;
    std::vector<TextsOfSize> texts;
    // Reused for every call, so drawing a line, a box or an image allocates nothing.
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
