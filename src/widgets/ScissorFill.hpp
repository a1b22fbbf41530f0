#pragma once

#include <SFML/Graphics/Color.hpp>
#include <SFML/Graphics/Rect.hpp>
#include <SFML/Graphics/RenderTarget.hpp>

/// Fills a rectangle of a render target with an opaque colour by clearing just that rectangle
/// through OpenGL's scissor test, which software renderers do far faster than drawing a shape.
/// The pixels are exactly those a filled shape without blending would give.
class ScissorFill {
public:
    /// Whether a fill of `rect` in `colour` can be done this way on `target`: the colour is
    /// opaque, the rectangle lies on whole pixels and the target's view shows its pixels one to
    /// one.
    static bool fits(const sf::RenderTarget& target, sf::Color colour, const sf::FloatRect& rect);
    /// Fills the rectangle; false (nothing done) when it does not fit, is empty, or the target
    /// has no usable OpenGL context.
    static bool fill(sf::RenderTarget& target, sf::Color colour, const sf::FloatRect& rect);
};
