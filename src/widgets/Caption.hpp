#pragma once

#include "widgets/Button.hpp"
#include "widgets/Label.hpp"

#include <SFML/Graphics/Rect.hpp>
#include <SFML/System/Vector2.hpp>

#include <string>

/// A translated caption written into a fixed box (on a captionless picture, or a row of a
/// panel): drawn at its own character size when it fits, shrunk one size at a time when it
/// does not, and cut with an ellipsis when even the smallest size is too wide.
class Caption {
public:
    /// The smallest character size a caption is shrunk to.
    static constexpr unsigned smallestSize = 9;

    /// Where a caption stands in its box.
    enum class Anchor { Centre, LeftMiddle };

    /// The box a caption must stay inside (window coordinates), the point it is placed at (the
    /// middle of the text for Centre, the middle of its left edge for LeftMiddle) and its size.
    struct Box {
        sf::FloatRect area;
        sf::Vector2f at;
        unsigned characterSize = 24;
        Anchor anchor = Anchor::Centre;
    };

    /// The fitted caption: the label to draw (UTF-8) and whether it fits without being cut.
    struct Fitted {
        Label label;
        bool fits = true;
    };

    /// Fits the UTF-8 `text` into `box` in `colour` with the program's font (fonts[0]).
    static Fitted fit(const std::string& text, const Box& box, Colour colour);
    /// The glyph rectangle `text` (UTF-8) covers at `characterSize`, relative to its origin.
    static sf::FloatRect measure(const std::string& text, unsigned characterSize);

    // Where the generator wrote the English words on the pictures: the same point, size and
    // room, for a button whose top-left corner is at `at` (its unpressed look; a pressed
    // button's face, and so its caption, sits 2 pixels lower).

    /// The word on menu button `command` (0 to 5), in the language in use.
    static std::string menuWord(int command);
    /// The box of a menu button's word (83 x 83 button).
    static Box menuBox(sf::Vector2f at);
    /// The Start button's word, in the language in use.
    static std::string startWord();
    /// The box of the Start button's word (100 x 50 button, left of its arrow).
    static Box startBox(sf::Vector2f at);
    /// The Go button's word, in the language in use.
    static std::string goWord();
    /// The box of the Go button's word (76 x 50 button, left of its arrow).
    static Box goBox(sf::Vector2f at);
    /// The word on the settings toggle look starting at sheet row `sheetTop` ("ON", "OFF",
    /// "L to R" or "R to L"), in the language in use.
    static std::string toggleWord(int sheetTop);
    /// The box of that word on a 100 x 50 toggle.
    static Box toggleBox(int sheetTop, sf::Vector2f at);
    /// The word's colour on that toggle.
    static Colour toggleColour(int sheetTop);
    /// How far a pressed look moves its caption down.
    static constexpr float pressedDrop = 2;

    /// Shows `button` with the picture sheet `sheet`, keeping its place in the sheet.
    static void useSheet(Button& button, const sf::Texture* sheet);
};
