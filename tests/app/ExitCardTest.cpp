/*
 * Drives one card on an off-screen target and checks the answer of key() together with the focus
 * ring it draws. A true answer means that the key pressed the button; Tab moves the focus and
 * still answers false.
 */
#include "app/ExitCard.hpp"
#include "support/Offscreen.hpp"
#include "widgets/FocusRing.hpp"

#include <gtest/gtest.h>

namespace {

// Clearing first keeps a ring from an earlier draw out of the count, and capture() has to follow
// the drawing.
unsigned ringPixels(testsupport::Offscreen& screen, ExitCard& card) {
    screen.clear();
    card.draw(screen.context);
    screen.capture();
    return screen.count(sf::IntRect(0, 0, 1024, 768), FocusRing::colour.toSf(), 0);
}

} // namespace

// Return leaves only once Tab has put the focus on Exit anyway, and the ring shows it; a
// hidden card hears no keys and forgets the focus.
TEST(ExitCardTest, TabFocusesTheButtonAndReturnThenPressesIt) {
    testsupport::Offscreen screen;
    ExitCard card;
    EXPECT_FALSE(card.key(sf::Keyboard::Tab));
    card.show("Not saved yet", "There is no room to save today's practice.");
    EXPECT_FALSE(card.key(sf::Keyboard::Return)) << "Return before the focus leaves";
    EXPECT_EQ(ringPixels(screen, card), 0u);

    EXPECT_FALSE(card.key(sf::Keyboard::Tab));
    EXPECT_TRUE(card.focused());
    const sf::FloatRect outer = FocusRing::outerBounds(card.leaveArea());
    const unsigned drawn = ringPixels(screen, card);
    EXPECT_GT(drawn, 1000u);
    // Equal counts mean that no ring-coloured pixel lies outside the ring's bounds.
    EXPECT_EQ(drawn, screen.count(
                         sf::IntRect(static_cast<int>(outer.left), static_cast<int>(outer.top),
                                     static_cast<int>(outer.width), static_cast<int>(outer.height)),
                         FocusRing::colour.toSf(), 0));
    EXPECT_FALSE(card.key(sf::Keyboard::A));
    EXPECT_TRUE(card.key(sf::Keyboard::Return));

    // Hiding drops the focus, so after the second show() Return needs a new Tab first.
    card.hide();
    EXPECT_FALSE(card.focused());
    card.show("Not saved yet", "Again.");
    EXPECT_FALSE(card.key(sf::Keyboard::Return));
}
