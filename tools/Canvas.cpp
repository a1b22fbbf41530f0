/*
 * Draws shapes, text and pictures into an off-screen texture larger than the result, then averages
 * it down into an image. The constructor's view lets the drawing methods work in final pixels, so
 * apart from it only the text methods and the final averaging handle the scale factor. Drawing
 * calls paint at once over what is already there, so their order decides what lies on top. Filled
 * rectangles and frames share one outline builder, and a shadow is a stack of rectangles.
 */
#include "Canvas.hpp"

#include <algorithm>
#include <cmath>

namespace {

constexpr float pi = 3.14159265f;

// Alpha is mixed along with the colours, and t outside 0 to 1 gives the nearer end colour. Halfway
// from 0 to 255 is 127.5, which is stored as 128.
sf::Color lerp(sf::Color a, sf::Color b, float t) {
    t = std::clamp(t, 0.f, 1.f);
    auto mix = [t](sf::Uint8 x, sf::Uint8 y) {
        return static_cast<sf::Uint8>(
            std::lround(static_cast<float>(x) * (1 - t) + static_cast<float>(y) * t));
    };
    return {mix(a.r, b.r), mix(a.g, b.g), mix(a.b, b.b), mix(a.a, b.a)};
}

sf::Vector2f onCircle(sf::Vector2f centre, float radius, float degrees) {
    const float a = degrees * pi / 180.f;
    return {centre.x + radius * std::cos(a), centre.y + radius * std::sin(a)};
}

} // namespace

// Only a pointer to the font is kept, so the font must outlive the canvas.
Canvas::Canvas(unsigned width, unsigned height, const sf::Font& font, unsigned supersample)
    : width_(width), height_(height), scale_(static_cast<float>(supersample)), font_(&font) {
    target_.create(width * supersample, height * supersample);
    // Drawing in final-pixel coordinates: the view maps them onto the larger texture.
    target_.setView(
        sf::View(sf::FloatRect(0, 0, static_cast<float>(width), static_cast<float>(height))));
    clear();
}

void Canvas::clear(sf::Color colour) {
    target_.clear(colour);
}

std::vector<sf::Vector2f> Canvas::roundedOutline(sf::FloatRect rect, float radius) const {
    // A corner can take at most half the shorter side: a 100 by 40 rectangle asked for radius 30
    // gets 20, which turns its short sides into half circles.
    radius = std::clamp(radius, 0.f, std::min(rect.width, rect.height) / 2);
    const int segments = 16;
    // The centres run clockwise from the top right and must match the start angles below: -90, 0,
    // 90 and 180 degrees.
    const sf::Vector2f centres[4] = {
        {rect.left + rect.width - radius, rect.top + radius},
        {rect.left + rect.width - radius, rect.top + rect.height - radius},
        {rect.left + radius, rect.top + rect.height - radius},
        {rect.left + radius, rect.top + radius},
    };
    std::vector<sf::Vector2f> points;
    for (int corner = 0; corner < 4; ++corner) {
        const float start = -90.f + 90.f * static_cast<float>(corner);
        // Both ends of the quarter turn are included, giving 17 points a corner and 68 in all,
        // even at radius 0. Straight sides arise where one corner's last point joins the next
        // corner's first.
        for (int i = 0; i <= segments; ++i)
            points.push_back(
                onCircle(centres[corner], radius, start + 90.f * static_cast<float>(i) / segments));
    }
    return points;
}

void Canvas::roundedRect(sf::FloatRect rect, float radius, sf::Color top, sf::Color bottom) {
    const auto points = roundedOutline(rect, radius);
    sf::VertexArray fan(sf::TriangleFan);
    const auto colourAt = [&](float y) { return lerp(top, bottom, (y - rect.top) / rect.height); };
    const sf::Vector2f middle(rect.left + rect.width / 2, rect.top + rect.height / 2);
    fan.append(sf::Vertex(middle, colourAt(middle.y)));
    for (const auto& p : points)
        fan.append(sf::Vertex(p, colourAt(p.y)));
    // Repeating the first outline point closes the fan; without it the wedge under the top edge
    // would stay empty.
    fan.append(sf::Vertex(points.front(), colourAt(points.front().y)));
    target_.draw(fan);
}

void Canvas::roundedFrame(sf::FloatRect rect, float radius, float thickness, sf::Color colour) {
    const float h = thickness / 2;
    // Changing the radius along with the rectangle keeps the stroke evenly wide around the
    // corners. Thickness 2 puts this outline 1 pixel outside the edge and the inner one 1 pixel
    // inside.
    const auto outer = roundedOutline(
        {rect.left - h, rect.top - h, rect.width + thickness, rect.height + thickness}, radius + h);
    const auto inner = roundedOutline(
        {rect.left + h, rect.top + h, rect.width - thickness, rect.height - thickness},
        std::max(0.f, radius - h));
    sf::VertexArray strip(sf::TriangleStrip);
    // Both outlines have the same number of points, so equal indices face each other. The extra
    // round wraps to index 0 and closes the band.
    for (std::size_t i = 0; i <= outer.size(); ++i) {
        const std::size_t k = i % outer.size();
        strip.append(sf::Vertex(outer[k], colour));
        strip.append(sf::Vertex(inner[k], colour));
    }
    target_.draw(strip);
}

void Canvas::softShadow(sf::FloatRect rect, float radius, float spread, sf::Color colour) {
    const int layers = 8;
    sf::Color layer = colour;
    // Each layer carries about an eighth of the opacity: alpha 80 gives 11. All eight overlap in
    // the middle and only the largest reaches the rim, which makes the edge fade.
    layer.a = static_cast<sf::Uint8>(colour.a / layers + 1);
    for (int i = layers; i >= 1; --i) {
        const float grow = spread * static_cast<float>(i) / layers;
        roundedRect(
            {rect.left - grow, rect.top - grow, rect.width + 2 * grow, rect.height + 2 * grow},
            radius + grow, layer, layer);
    }
}

void Canvas::circle(sf::Vector2f centre, float radius, sf::Color fill) {
    sf::CircleShape shape(radius, 96);
    shape.setOrigin(radius, radius);
    shape.setPosition(centre);
    shape.setFillColor(fill);
    target_.draw(shape);
}

void Canvas::ring(sf::Vector2f centre, float radius, float thickness, sf::Color colour) {
    arc(centre, radius, 0, 360, thickness, colour);
}

void Canvas::arc(sf::Vector2f centre, float radius, float fromDegrees, float toDegrees,
                 float thickness, sf::Color colour) {
    const int steps = 96;
    sf::VertexArray strip(sf::TriangleStrip);
    for (int i = 0; i <= steps; ++i) {
        const float a = fromDegrees + (toDegrees - fromDegrees) * static_cast<float>(i) / steps;
        strip.append(sf::Vertex(onCircle(centre, radius + thickness / 2, a), colour));
        strip.append(sf::Vertex(onCircle(centre, radius - thickness / 2, a), colour));
    }
    target_.draw(strip);
    // The ends of a full turn meet, so only a shorter sweep gets round caps, each as wide as the
    // stroke.
    if (std::fabs(toDegrees - fromDegrees) < 360.f) {
        circle(onCircle(centre, radius, fromDegrees), thickness / 2, colour);
        circle(onCircle(centre, radius, toDegrees), thickness / 2, colour);
    }
}

void Canvas::polygon(const std::vector<sf::Vector2f>& points, sf::Color fill) {
    sf::ConvexShape shape(points.size());
    for (std::size_t i = 0; i < points.size(); ++i)
        shape.setPoint(i, points[i]);
    shape.setFillColor(fill);
    target_.draw(shape);
}

void Canvas::line(sf::Vector2f from, sf::Vector2f to, float thickness, sf::Color colour) {
    const sf::Vector2f d = to - from;
    const float length = std::sqrt(d.x * d.x + d.y * d.y);
    sf::RectangleShape bar({length, thickness});
    // With its origin halfway down the left side, the bar turns about `from` and lies evenly on
    // both sides of the line.
    bar.setOrigin(0, thickness / 2);
    bar.setPosition(from);
    bar.setRotation(std::atan2(d.y, d.x) * 180.f / pi);
    bar.setFillColor(colour);
    target_.draw(bar);
    circle(from, thickness / 2, colour);
    circle(to, thickness / 2, colour);
}

void Canvas::text(const std::string& content, sf::Vector2f at, float size, sf::Color fill,
                  Anchor anchor, float outline, sf::Color outlineColour, float rotationDegrees) {
    // Glyphs are rasterised at the supersampled size and scaled back into final pixels.
    sf::Text t(sf::String::fromUtf8(content.begin(), content.end()), *font_,
               static_cast<unsigned>(std::lround(size * scale_)));
    t.setFillColor(fill);
    if (outline > 0) {
        t.setOutlineThickness(outline * scale_);
        t.setOutlineColor(outlineColour);
    }
    // Local bounds include the outline but not the scale, so they are read after the outline is
    // set. Their left and top need not be 0, which is why the anchors add them in.
    const sf::FloatRect b = t.getLocalBounds();
    switch (anchor) {
    case Anchor::TopLeft:
        t.setOrigin(0, 0);
        break;
    case Anchor::Centre:
        t.setOrigin(b.left + b.width / 2, b.top + b.height / 2);
        break;
    case Anchor::LeftMiddle:
        t.setOrigin(b.left, b.top + b.height / 2);
        break;
    case Anchor::RightMiddle:
        t.setOrigin(b.left + b.width, b.top + b.height / 2);
        break;
    }
    t.setScale(1 / scale_, 1 / scale_);
    t.setRotation(rotationDegrees);
    t.setPosition(at);
    target_.draw(t);
}

float Canvas::textWidth(const std::string& content, float size) const {
    sf::Text t(sf::String::fromUtf8(content.begin(), content.end()), *font_,
               static_cast<unsigned>(std::lround(size * scale_)));
    return t.getLocalBounds().width / scale_;
}

void Canvas::picture(const sf::Image& image, sf::Vector2f at) {
    // The sprite only refers to the texture, so the texture has to live until the draw call is
    // done.
    sf::Texture texture;
    texture.loadFromImage(image);
    texture.setSmooth(false);
    sf::Sprite sprite(texture);
    sprite.setPosition(at);
    target_.draw(sprite);
}

sf::Image Canvas::finish() {
    // The texture holds the finished drawing only after display(), so this comes before the copy.
    target_.display();
    const sf::Image big = target_.getTexture().copyToImage();
    const unsigned s = static_cast<unsigned>(scale_);
    sf::Image small;
    small.create(width_, height_, sf::Color::Transparent);
    // Alpha blending onto a transparent start leaves premultiplied colour in the texture, so
    // the colour channels are averaged as they are and divided by the averaged alpha at the end.
    for (unsigned y = 0; y < height_; ++y) {
        for (unsigned x = 0; x < width_; ++x) {
            unsigned r = 0, g = 0, b = 0, a = 0;
            for (unsigned dy = 0; dy < s; ++dy) {
                for (unsigned dx = 0; dx < s; ++dx) {
                    const sf::Color c = big.getPixel(x * s + dx, y * s + dy);
                    r += c.r;
                    g += c.g;
                    b += c.b;
                    a += c.a;
                }
            }
            // An untouched pixel stays transparent, and the division below never meets a zero
            // alpha.
            if (a == 0)
                continue;
            // At factor 4, a pixel half covered by opaque red has r and a both at 8 * 255 = 2040,
            // so red comes back as 255 and alpha as (2040 + 8) / 16 = 128. Adding half the divisor
            // rounds to the nearest value, and the cap holds sums that blending rounded above the
            // alpha.
            const auto channel = [a](unsigned sum) {
                return static_cast<sf::Uint8>(std::min(255u, (sum * 255u + a / 2) / a));
            };
            small.setPixel(x, y,
                           {channel(r), channel(g), channel(b),
                            static_cast<sf::Uint8>((a + s * s / 2) / (s * s))});
        }
    }
    return small;
}
