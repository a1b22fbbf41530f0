#include "widgets/FocusRing.hpp"
#include "support/Offscreen.hpp"

#include <gtest/gtest.h>

namespace {

// The ring surrounds what it marks, clear of its frame, and covers nothing inside it.
TEST(FocusRingTest, SurroundsTheAreaWithoutTouchingIt) {
    testsupport::Offscreen screen;
    screen.texture.clear(sf::Color::White);
    const sf::FloatRect area(100, 100, 200, 40);
    FocusRing::draw(screen.context, area);
    screen.capture();

    const sf::Color blue = FocusRing::colour.toSf();
    const sf::FloatRect outer = FocusRing::outerBounds(area);
    EXPECT_EQ(outer, sf::FloatRect(95, 95, 210, 50));
    // Inside the area and in the gap around it: untouched.
    EXPECT_EQ(screen.count(sf::IntRect(98, 98, 204, 44), sf::Color::White, 0), 204u * 44u);
    // On every side a solid band of the ring's thickness.
    EXPECT_EQ(screen.count(sf::IntRect(95, 95, 210, 3), blue, 0), 210u * 3u);
    EXPECT_EQ(screen.count(sf::IntRect(95, 142, 210, 3), blue, 0), 210u * 3u);
    EXPECT_EQ(screen.count(sf::IntRect(95, 98, 3, 44), blue, 0), 3u * 44u);
    EXPECT_EQ(screen.count(sf::IntRect(302, 98, 3, 44), blue, 0), 3u * 44u);
    // Nothing beyond the outer edge.
    EXPECT_EQ(screen.count(sf::IntRect(90, 90, 220, 5), sf::Color::White, 0), 220u * 5u);
    EXPECT_EQ(screen.count(sf::IntRect(90, 145, 220, 5), sf::Color::White, 0), 220u * 5u);
}

} // namespace
