#pragma once

#include "widgets/NoticeCard.hpp"
#include "widgets/RenderContext.hpp"

#include <SFML/Graphics.hpp>

#include <string>

/// Stands in the free column while the program cannot close without losing practice (no room
/// for it on the disk): says so in plain words, with a button to leave anyway.
class ExitCard {
public:
    /// The card's place, and the button's inside it.
    static const sf::FloatRect area;
    static const sf::FloatRect leaveArea;

    ExitCard();

    /// Shows the heading and the sentence until hide().
    void show(const std::string& heading, const std::string& sentence);
    void hide();
    /// Whether the card shows.
    bool shown() const { return showing; }
    /// The heading and the sentence's lines as drawn.
    const NoticeCard& text() const { return words; }

    /// Lights the button under the pointer.
    void updateHover(sf::Vector2f mouse);
    /// A press: on the button, it is pressed.
    void pressAt(sf::Vector2f mouse);
    /// The release: true when the button was pressed and released on (leave anyway).
    bool releaseAt(sf::Vector2f mouse);
    /// Draws the card while it shows.
    void draw(RenderContext& context);

private:
    NoticeCard words;
    bool showing = false;
    bool pressed = false;
    bool hovered = false;
};
