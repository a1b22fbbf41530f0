#pragma once

#include "widgets/RenderContext.hpp"

#include <SFML/Graphics/Rect.hpp>

/// The ring that shows which button, row or field the keyboard acts on. Every page draws the
/// same ring, so a child learns one sign.
class FocusRing {
public:
    /// Blue of the ring, apart from every colour the pages use for their own marks.
    static const Colour colour;
    /// Thickness of the ring, and its gap from the thing it surrounds, in layout units.
    static constexpr float thickness = 3.0f;
    static constexpr float gap = 2.0f;

    /// Draws the ring around `area` (outside it, clear of its own frame).
    static void draw(RenderContext& painter, const sf::FloatRect& area);
    /// The rectangle the ring's outer edge encloses around `area`.
    static sf::FloatRect outerBounds(const sf::FloatRect& area);
};
