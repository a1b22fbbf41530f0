#pragma once

#include "widgets/Page.hpp"

#include <functional>

/// A page made of the calls of a class that is not a page itself: each hook left empty does
/// nothing (and a page without `escape` does not close on Escape).
class PageHooks : public Page {
public:
    std::function<bool()> shows;
    /// Whether the page hears input while it shows; always when left empty.
    std::function<bool()> hears;
    std::function<bool(sf::Keyboard::Key, bool)> onKey;
    std::function<void(sf::Uint32)> onText;
    std::function<void(float, sf::Vector2f)> onFrame;
    std::function<void(sf::Vector2f)> onPress;
    std::function<void(sf::Vector2f)> onRelease;
    std::function<void(float)> onWheel;
    std::function<void(RenderContext&)> onDraw;
    /// Closes the page on Escape.
    std::function<void()> escape;

    bool showing() const override;
    bool takesInput() const override;
    bool key(sf::Keyboard::Key key, bool shift) override;
    void text(sf::Uint32 unicode) override;
    void frame(float dt, sf::Vector2f mouse) override;
    void pressed(sf::Vector2f mouse) override;
    void released(sf::Vector2f mouse) override;
    void wheel(float delta) override;
    void draw(RenderContext& context) override;
    bool closesOnEscape() const override;
    void close() override;
};
