#pragma once

#include <SFML/Graphics.hpp>

#include <string>
#include <vector>

/// How a text is placed relative to the point it is given.
enum class Anchor { TopLeft, Centre, LeftMiddle, RightMiddle };

/// A supersampled drawing surface: everything is drawn at a multiple of the final size into an
/// off-screen texture and averaged down on `finish`, which gives smooth edges on transparent
/// backgrounds. All coordinates and sizes are given in final pixels.
class Canvas {
public:
    /// Opens a transparent surface of the given final size.
    Canvas(unsigned width, unsigned height, const sf::Font& font, unsigned supersample = 4);

    /// Final width in pixels.
    unsigned width() const { return width_; }
    /// Final height in pixels.
    unsigned height() const { return height_; }

    /// Fills the whole surface with one colour (transparent by default).
    void clear(sf::Color colour = sf::Color::Transparent);
    /// A rectangle with rounded corners, filled from `top` colour to `bottom` colour.
    void roundedRect(sf::FloatRect rect, float radius, sf::Color top, sf::Color bottom);
    /// The outline of a rounded rectangle; the stroke is centred on the rectangle's edge.
    void roundedFrame(sf::FloatRect rect, float radius, float thickness, sf::Color colour);
    /// A soft shadow: a stack of faint rounded rectangles growing by `spread` pixels.
    void softShadow(sf::FloatRect rect, float radius, float spread, sf::Color colour);
    /// A filled circle.
    void circle(sf::Vector2f centre, float radius, sf::Color fill);
    /// A circle's outline, the stroke centred on the radius.
    void ring(sf::Vector2f centre, float radius, float thickness, sf::Color colour);
    /// An arc from `fromDegrees` to `toDegrees` (clockwise on screen, 0 = pointing right).
    void arc(sf::Vector2f centre, float radius, float fromDegrees, float toDegrees, float thickness,
             sf::Color colour);
    /// A convex polygon.
    void polygon(const std::vector<sf::Vector2f>& points, sf::Color fill);
    /// A thick line with round ends.
    void line(sf::Vector2f from, sf::Vector2f to, float thickness, sf::Color colour);
    /// Text in the surface's font; `outline` > 0 draws an outline of that width behind it.
    void text(const std::string& content, sf::Vector2f at, float size, sf::Color fill,
              Anchor anchor = Anchor::TopLeft, float outline = 0,
              sf::Color outlineColour = sf::Color::Transparent, float rotationDegrees = 0);
    /// Width of the text's glyphs at the given size, in final pixels.
    float textWidth(const std::string& content, float size) const;
    /// Pastes a finished picture unscaled with its top-left corner at `at`.
    void picture(const sf::Image& image, sf::Vector2f at);

    /// Averages the supersampled surface down to the final size.
    sf::Image finish();

private:
    unsigned width_;
    unsigned height_;
    float scale_;
    const sf::Font* font_;
    sf::RenderTexture target_;

    std::vector<sf::Vector2f> roundedOutline(sf::FloatRect rect, float radius) const;
};
