#pragma once

#include "widgets/RenderContext.hpp"

#include <SFML/Graphics/Rect.hpp>
#include <SFML/Window/Keyboard.hpp>

#include <string>

/// A one-line field for a learner's name, typed with the keyboard: any letter the font shows
/// (kept as UTF-8), up to a number of characters; Backspace takes the last one away, Return
/// saves and Escape cancels. The caret stands after the last letter.
class NameField {
public:
    /// What a key did to the field.
    enum class Outcome { Editing, Saved, Cancelled };

    /// A field in `area` holding at most `maxLength` characters.
    NameField(const sf::FloatRect& area, int maxLength);

    /// Starts editing with `utf8` in the field (cut to the longest allowed).
    void begin(const std::string& utf8);
    /// A typed character (sf::Event::TextEntered): printable ones are added while there is
    /// room; control characters are left to `pressKey`.
    void type(sf::Uint32 unicode);
    /// A key press: Backspace, Return and Escape act; other keys do nothing.
    Outcome pressKey(sf::Keyboard::Key key);

    /// The text as typed, in UTF-8.
    std::string text() const;
    /// How many characters (not bytes) the field holds.
    int length() const { return static_cast<int>(letters.size()); }
    /// The field's rectangle.
    const sf::FloatRect& area() const { return place; }
    /// Where the caret is drawn: its left edge in the window.
    float caretX() const;
    /// Draws the white field, its edge, the text (smaller when a long name would not fit) and
    /// the caret.
    void draw(RenderContext& context) const;

    /// The text's character size.
    static constexpr unsigned textSize = 28;
    /// The smallest size a long name shrinks to; thirty of the widest letters fit a field of
    /// 500 pixels at it.
    static constexpr unsigned smallestTextSize = 14;

private:
    /// The text as a label at its place in the field.
    Label label() const;

    sf::FloatRect place;
    int longest;
    std::u32string letters;
};
