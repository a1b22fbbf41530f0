#pragma once

#include "widgets/RenderContext.hpp"

#include <SFML/Config.hpp>
#include <SFML/System/Vector2.hpp>
#include <SFML/Window/Keyboard.hpp>

/// One thing that stands on the screen and may hear the keyboard and the pointer: the
/// worksheet, the settings panel, the learners' page, a card. Pages stand over each other in a
/// PageStack; each opens and closes itself and tells whether it shows.
class Page {
public:
    virtual ~Page() = default;

    /// Whether the page shows now; a page that does not show hears nothing and draws nothing.
    virtual bool showing() const = 0;
    /// Whether the page hears input while it shows; the pages under it then hear nothing.
    virtual bool takesInput() const { return true; }
    /// A key press (auto-repeat included); true when the page used it.
    virtual bool key(sf::Keyboard::Key /*key*/, bool /*shift*/) { return false; }
    /// A typed character.
    virtual void text(sf::Uint32 /*unicode*/) {}
    /// A frame with the pointer at `mouse`; `dt` in seconds.
    virtual void frame(float /*dt*/, sf::Vector2f /*mouse*/) {}
    /// A press and a release of the left button.
    virtual void pressed(sf::Vector2f /*mouse*/) {}
    virtual void released(sf::Vector2f /*mouse*/) {}
    /// A turn of the wheel, positive away from the user.
    virtual void wheel(float /*delta*/) {}
    /// Draws the page over those under it.
    virtual void draw(RenderContext& /*context*/) {}
    /// Whether Escape closes the page when the page itself did not use it.
    virtual bool closesOnEscape() const { return false; }
    /// Closes the page (Escape).
    virtual void close() {}
};
