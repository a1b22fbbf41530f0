#pragma once

#include "widgets/RenderContext.hpp"

#include <SFML/Graphics.hpp>

namespace testsupport {

/// A 1024 x 768 off-screen target with the program's clear colour and a context drawing into it.
class Offscreen {
public:
    Offscreen();

    /// Clears to the program's grey (200, 200, 200).
    void clear();
    /// Finishes drawing and copies the picture back for probing.
    void capture();
    /// The colour of one pixel of the last capture (y downwards, like the window).
    sf::Color pixel(unsigned x, unsigned y) const;
    /// Number of pixels of the last capture inside the rectangle whose colour is near `colour`.
    unsigned count(const sf::IntRect& area, sf::Color colour, int tolerance = 40) const;

    sf::RenderTexture texture;
    RenderContext context;

private:
    sf::Image image;
};

/// Whether two colours differ by at most `tolerance` in every channel.
bool near(sf::Color a, sf::Color b, int tolerance = 40);

} // namespace testsupport
