#pragma once

#include "widgets/RenderContext.hpp"

#include <SFML/Graphics.hpp>

#include <string>
#include <vector>

/// A short message that shows for a few seconds in a card of its own: a heading on a blue band
/// and a sentence under it, broken into lines that fit (a long path breaks at its '/').
class NoticeCard {
public:
    /// A card at `area` that shows nothing yet; it grows no taller than the area.
    explicit NoticeCard(const sf::FloatRect& area);

    /// Shows the heading and the sentence for `seconds`, replacing what was shown.
    void show(const std::string& heading, const std::string& sentence, float seconds);
    /// Once per frame; `dt` in seconds. The card goes when its time is up.
    void update(float dt);
    /// Takes the card away at once.
    void hide();
    /// Draws the card while it shows.
    void draw(RenderContext& context);
    /// Draws a card of this look into `box`: white, the heading on a blue band along its top,
    /// the lines under it, a blue edge (also for other cards of the same look).
    static void drawCard(RenderContext& context, const sf::FloatRect& box,
                         const std::string& heading, const std::vector<std::string>& lines);

    /// Whether the card shows.
    bool shown() const { return secondsLeft > 0; }
    /// The heading and the sentence's lines as drawn.
    const std::string& heading() const { return headingText; }
    const std::vector<std::string>& lines() const { return sentenceLines; }
    /// The rectangle the card keeps every pixel inside.
    const sf::FloatRect& area() const { return place; }

private:
    sf::FloatRect place;
    float secondsLeft = 0;
    std::string headingText;
    std::vector<std::string> sentenceLines;
};
