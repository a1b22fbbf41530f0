#pragma once

#include "widgets/Colour.hpp"
#include "widgets/RenderContext.hpp"

#include <SFML/Graphics/Rect.hpp>

#include <string>
#include <vector>

/// The card the tutor shows in the free column (the hint card, the first question's guide): a
/// heading on a coloured band, lines of text under it and a grey edge around, as high as its
/// lines need.
class TutorCard {
public:
    /// The text broken into lines that fit inside a card as wide as `area`, measured as drawn.
    static std::vector<std::string> wrap(const sf::FloatRect& area, const std::string& text);

    /// Draws the card at the top of `area` with the heading in `headingInk` on a `band` of its
    /// own and the lines in `ink`; lines that would leave the area are not drawn.
    static void draw(RenderContext& context, const sf::FloatRect& area, const std::string& heading,
                     const Colour& band, const Colour& headingInk,
                     const std::vector<std::string>& lines, const Colour& ink);
};
