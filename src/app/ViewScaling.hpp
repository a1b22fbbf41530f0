#pragma once

#include "widgets/Layout.hpp"

#include <SFML/Graphics/Rect.hpp>
#include <SFML/Graphics/View.hpp>
#include <SFML/System/Vector2.hpp>
#include <SFML/Window/Event.hpp>

/// How the 1024 x 768 layout sits in a window of any size: scaled uniformly to the largest size
/// that fits, on whole pixels, centred, with margins where the window's shape differs. Every
/// calculation of the program stays in layout coordinates; window pixels are turned into them
/// here, at the edge, before anything else sees them.
class ViewScaling {
public:
    /// The layout's size.
    static constexpr unsigned layoutWidth = layout::width;
    static constexpr unsigned layoutHeight = layout::height;
    /// The smallest window the program allows.
    static constexpr unsigned minimumWidth = 512;
    static constexpr unsigned minimumHeight = 384;
    /// Where a pointer outside the scaled layout (on a margin) is taken to be: far outside the
    /// layout, so that it is over nothing.
    static const sf::Vector2i nowhere;

    /// The layout in a window of `windowSize` pixels.
    explicit ViewScaling(sf::Vector2u windowSize);

    /// Window pixels per layout unit.
    float scale() const { return factor; }
    /// The window pixels the scaled layout covers.
    sf::IntRect content() const { return area; }
    /// The view to draw with: the whole layout shown in `content()`.
    sf::View view() const;
    /// The layout position under a window pixel; `nowhere` on a margin.
    sf::Vector2i toLayout(sf::Vector2i windowPixel) const;
    /// The event with its pointer position (button presses and releases, moves, wheel) in
    /// layout coordinates; other events as they are.
    sf::Event toLayout(const sf::Event& event) const;

    /// The window size to start with on a desktop of `desktopSize`: the layout's own size when
    /// it fits with a title bar, else the largest 4:3 size within 90 % of the desktop's height.
    static sf::Vector2u startSize(sf::Vector2u desktopSize);
    /// `windowSize` raised to at least the minimum in each direction.
    static sf::Vector2u atLeastMinimum(sf::Vector2u windowSize);

private:
    sf::Vector2u window;
    float factor = 1;
    sf::IntRect area;
};
