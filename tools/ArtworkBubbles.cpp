// The bubble sheet, shaded pixel by pixel: glassy rainbow bubbles and a soft shadow.
#include "Artwork.hpp"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

struct Rgba {
    float r = 0, g = 0, b = 0, a = 0;
};

/// Paints `top` over `under` (straight alpha).
Rgba over(Rgba top, Rgba under) {
    const float a = top.a + under.a * (1 - top.a);
    if (a <= 0)
        return {};
    const auto mix = [&](float t, float u) { return (t * top.a + u * under.a * (1 - top.a)) / a; };
    return {mix(top.r, under.r), mix(top.g, under.g), mix(top.b, under.b), a};
}

float smoothstep(float edge0, float edge1, float x) {
    const float t = std::clamp((x - edge0) / (edge1 - edge0), 0.f, 1.f);
    return t * t * (3 - 2 * t);
}

/// The colour of one bubble at a point given relative to its centre, in units of its radius.
Rgba bubbleAt(float u, float v, sf::Color base) {
    const float d = std::sqrt(u * u + v * v);
    if (d > 1)
        return {};
    const float r = base.r / 255.f, g = base.g / 255.f, b = base.b / 255.f;
    // Thin film: pale tint in the middle, rising to a strong coloured rim.
    Rgba film{r + (1 - r) * 0.4f, g + (1 - g) * 0.4f, b + (1 - b) * 0.4f,
              0.34f + 0.5f * std::pow(d, 6.f)};
    const float rim = smoothstep(0.82f, 0.95f, d);
    film = over({r * 0.8f, g * 0.8f, b * 0.8f, 0.95f * rim}, film);
    // A lighter crescent on the lower right, as light passes through.
    const float cres =
        smoothstep(0.55f, 0.8f, d) * smoothstep(0.3f, 0.9f, (u + v) / 1.4f) * (1 - rim);
    film = over({1, 1, 1, 0.35f * cres}, film);
    // The shine: a bright oval in the upper left and a small dot opposite it.
    const float su = (u + 0.38f) / 0.26f, sv = (v + 0.42f) / 0.17f;
    const float shine = 1 - smoothstep(0.7f, 1.f, std::sqrt(su * su + sv * sv));
    film = over({1, 1, 1, 0.92f * shine}, film);
    const float du = (u - 0.45f) / 0.09f, dv = (v - 0.5f) / 0.09f;
    film = over({1, 1, 1, 0.7f * (1 - smoothstep(0.6f, 1.f, std::sqrt(du * du + dv * dv)))}, film);
    return film;
}

sf::Color toColour(Rgba c) {
    const auto ch = [](float x) {
        return static_cast<sf::Uint8>(std::lround(std::clamp(x, 0.f, 1.f) * 255.f));
    };
    return {ch(c.r), ch(c.g), ch(c.b), ch(c.a)};
}

/// Averages a 4 x 4 grid of samples per pixel for smooth edges (premultiplied average).
template <typename Shade> sf::Color sample(unsigned px, unsigned py, Shade shade) {
    Rgba sum;
    const int n = 4;
    for (int j = 0; j < n; ++j) {
        for (int i = 0; i < n; ++i) {
            const Rgba c = shade(static_cast<float>(px) + (static_cast<float>(i) + 0.5f) / n,
                                 static_cast<float>(py) + (static_cast<float>(j) + 0.5f) / n);
            sum.r += c.r * c.a;
            sum.g += c.g * c.a;
            sum.b += c.b * c.a;
            sum.a += c.a;
        }
    }
    if (sum.a <= 0)
        return sf::Color::Transparent;
    return toColour({sum.r / sum.a, sum.g / sum.a, sum.b / sum.a, sum.a / (n * n)});
}

} // namespace

sf::Image drawBubbleSheet() {
    // Red to purple: the pop of each colour is pitched higher than the one before.
    const std::array<sf::Color, 7> colours = {
        sf::Color(235, 70, 70),  sf::Color(250, 145, 40), sf::Color(250, 205, 50),
        sf::Color(70, 185, 80),  sf::Color(40, 170, 205), sf::Color(60, 85, 225),
        sf::Color(165, 70, 200),
    };
    sf::Image sheet;
    sheet.create(575, 90, sf::Color::Transparent);
    const float radius = 32.f;
    for (unsigned i = 0; i < colours.size(); ++i) {
        const unsigned left = 67 * i;
        for (unsigned y = 0; y < 67; ++y) {
            for (unsigned x = 0; x < 67; ++x) {
                sheet.setPixel(left + x, y, sample(x, y, [&](float fx, float fy) {
                                   return bubbleAt((fx - 33.5f) / radius, (fy - 33.5f) / radius,
                                                   colours[i]);
                               }));
            }
        }
    }
    // The shadow drawn under every bubble, 5 px to its right: centred a little below and right
    // of the bubble's middle, so each bubble seems to float above the screen.
    for (unsigned y = 0; y < 90; ++y) {
        for (unsigned x = 0; x < 90; ++x) {
            sheet.setPixel(485 + x, y, sample(x, y, [](float fx, float fy) {
                               const float du = fx - 35.f, dv = fy - 42.f;
                               const float d = std::sqrt(du * du + dv * dv);
                               const float a = 0.32f * std::exp(-(d * d) / (2 * 13.f * 13.f)) *
                                               (1 - smoothstep(30.f, 35.f, d));
                               return Rgba{30 / 255.f, 30 / 255.f, 100 / 255.f, a};
                           }));
        }
    }
    return sheet;
}
