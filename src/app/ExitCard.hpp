#pragma once

#include "widgets/RenderContext.hpp"

#include <SFML/Graphics.hpp>
#include <SFML/Window/Keyboard.hpp>

#include <string>
#include <vector>

/// Stands in the free column while the program cannot close without losing practice (no room
/// for it on the disk): a heading on a blue band, the sentence under it in lines that fit, and a
/// button to leave anyway.
class ExitCard {
public:
    /// The room the card may take; it is as tall as its lines need.
    static const sf::FloatRect area;

    /// Shows the heading and the sentence until hide().
    void show(const std::string& heading, const std::string& sentence);
    void hide();
    /// Whether the card shows.
    bool shown() const { return showing; }
    /// The heading and the sentence's lines as drawn.
    const std::string& heading() const { return headingText; }
    const std::vector<std::string>& lines() const { return sentenceLines; }
    /// The button's place (under the lines).
    sf::FloatRect leaveArea() const;

    /// Lights the button under the pointer.
    void updateHover(sf::Vector2f mouse);
    /// A press: on the button, it is pressed.
    void pressAt(sf::Vector2f mouse);
    /// The release: true when the button was pressed and released on (leave anyway).
    bool releaseAt(sf::Vector2f mouse);
    /// A key while the card shows: Tab puts the focus on the button (the ring marks it), Return
    /// presses the focused button. True when Exit anyway was pressed.
    bool key(sf::Keyboard::Key key);
    /// Whether the button has the focus.
    bool focused() const { return hasFocus; }
    /// Draws the card while it shows.
    void draw(RenderContext& context);

private:
    std::string headingText;
    std::vector<std::string> sentenceLines;
    bool showing = false;
    bool pressed = false;
    bool hovered = false;
    bool hasFocus = false;
};
