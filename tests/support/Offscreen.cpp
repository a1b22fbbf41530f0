/*
 * Draws scenes into a 1024 by 768 texture and lets tests read the pixels back. Reads come from an
 * image copied by capture, so the order is clear, draw, capture, then pixel or count; later
 * drawing stays unseen until the next capture.
 */
#include "support/Offscreen.hpp"

#include <cstdlib>

namespace testsupport {

Offscreen::Offscreen() : context(&texture) {
    texture.create(1024, 768);
    clear();
}

void Offscreen::clear() { texture.clear(sf::Color(200, 200, 200, 255)); }

void Offscreen::capture() {
    // SFML completes the texture's contents only on display, so the copy has to come after it.
    texture.display();
    image = texture.getTexture().copyToImage();
}

sf::Color Offscreen::pixel(unsigned x, unsigned y) const { return image.getPixel(x, y); }

// The right and bottom edges are excluded. The area must lie within the captured image, since
// getPixel does no bounds check and a negative coordinate would wrap to a huge one.
unsigned Offscreen::count(const sf::IntRect& area, sf::Color colour, int tolerance) const {
    unsigned hits = 0;
    for (int y = area.top; y < area.top + area.height; ++y) {
        for (int x = area.left; x < area.left + area.width; ++x) {
            if (near(pixel(static_cast<unsigned>(x), static_cast<unsigned>(y)), colour,
                     tolerance)) {
                ++hits;
            }
        }
    }
    return hits;
}

// Each channel, alpha included, must be within the tolerance by itself: with 10, 200 matches 210
// but not 211.
bool near(sf::Color a, sf::Color b, int tolerance) {
    return std::abs(int(a.r) - int(b.r)) <= tolerance && std::abs(int(a.g) - int(b.g)) <= tolerance &&
           std::abs(int(a.b) - int(b.b)) <= tolerance && std::abs(int(a.a) - int(b.a)) <= tolerance;
}

} // namespace testsupport
