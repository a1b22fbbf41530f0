#pragma once

#include <SFML/Graphics/Color.hpp>

/// A colour as four integer channels; each is reduced to its low 8 bits when drawn.
struct Colour {
    int r = 0;
    int g = 0;
    int b = 0;
    int a = 255;

    Colour() = default;
    Colour(int red, int green, int blue, int alpha) : r(red), g(green), b(blue), a(alpha) {}

    /// The colour as SFML draws it (low 8 bits of every channel).
    sf::Color toSf() const;

    bool operator==(const Colour& other) const {
        return r == other.r && g == other.g && b == other.b && a == other.a;
    }
    bool operator!=(const Colour& other) const { return !(*this == other); }
};
