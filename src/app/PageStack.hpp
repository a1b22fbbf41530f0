#pragma once

#include "widgets/Page.hpp"

#include <vector>

/// The pages of the window, each over the ones pushed before it. Input goes to the topmost
/// page that shows and hears input, and to no page under it; drawing goes bottom to top over
/// every page that shows.
class PageStack {
public:
    /// Puts `page` over every page pushed so far; the stack keeps a pointer, not the page.
    void push(Page& page);
    /// The page that hears input now, or null when none shows.
    Page* top() const;
    /// A key press for the top page; Escape closes it when it did not use the key and closes on
    /// Escape. True when a page used the key.
    bool key(sf::Keyboard::Key key, bool shift);
    /// A typed character for the top page.
    void text(sf::Uint32 unicode);
    /// A frame, a press, a release and a turn of the wheel for the top page.
    void frame(float dt, sf::Vector2f mouse);
    void pressed(sf::Vector2f mouse);
    void released(sf::Vector2f mouse);
    void wheel(float delta);
    /// Draws every page that shows, bottom to top.
    void draw(RenderContext& context);

private:
    std::vector<Page*> pages;
};
