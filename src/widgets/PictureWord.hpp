#pragma once

#include "widgets/Button.hpp"
#include "widgets/Caption.hpp"
#include "widgets/RenderContext.hpp"

#include <SFML/Graphics/Texture.hpp>

#include <string>

/// The one word of a button picture (Start, Go): while English is in use the English picture
/// as it is; in any other language its captionless twin with the translated word drawn on it.
/// The button points at this object's texture, so it is neither copied nor moved once used.
class PictureWord {
public:
    /// The word in the language in use, and its box for a button at a given top-left corner.
    using WordOf = std::string (*)();
    using BoxOf = Caption::Box (*)(sf::Vector2f);

    /// Knows the captionless picture's file, the word, its box and colour.
    PictureWord(std::string blankPicture, WordOf wordFor, BoxOf boxFor, Colour wordColour);

    /// Follows the language in use (wording::language()): shows `button` with `englishSheet`
    /// (null when it did not load: then nothing changes) or the blank one, and fits the
    /// translated word when the language changed since the last call.
    void follow(Button& button, const sf::Texture* englishSheet);
    /// Draws the word on the button where it stands (a pressed button's word sits lower);
    /// nothing while the English picture is shown.
    void draw(RenderContext& paint, Button& button) const;
    /// The word as fitted for a button at (0, 0); only meaningful while `shown()`.
    const Caption::Fitted& fitted() const { return word; }
    /// Whether a translated word is drawn.
    bool shown() const { return drawing; }

private:
    std::string blankPath;
    WordOf wordOf;
    BoxOf boxOf;
    Colour colour;
    sf::Texture blank;
    bool blankTried = false;
    bool blankLoaded = false;
    std::string language = "en";
    bool drawing = false;
    Caption::Fitted word;
};
