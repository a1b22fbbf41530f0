/*
 * Fits the fixed layout into a window and carries pointer positions back the other way. The
 * constructor settles one scale factor and one centred pixel rectangle, and both the drawing view
 * and the pointer mapping read that rectangle, so picture and pointer agree. An object describes a
 * single window size and has to be built again after a resize. The static size helpers need no
 * object.
 */
#include "app/ViewScaling.hpp"

#include <algorithm>
#include <cmath>

namespace {

// Room a window manager's title bar and a desktop panel take above and below a window.
constexpr unsigned kTitleBarRoom = 60;

} // namespace

const sf::Vector2i ViewScaling::nowhere(-10000, -10000);

// The smaller ratio wins, so the whole layout fits: a 1280 x 720 window gives min(1.25, 0.9375) =
// 0.9375, a 960 x 720 area and margins of 160 pixels left and right. A zero side counts as 1,
// which keeps the factor above zero for later divisions.
ViewScaling::ViewScaling(sf::Vector2u windowSize) : window(windowSize) {
    const float w = static_cast<float>(std::max(windowSize.x, 1u));
    const float h = static_cast<float>(std::max(windowSize.y, 1u));
    factor = std::min(w / layoutWidth, h / layoutHeight);
    // The content lies on whole pixels, so a scale of 1 draws exactly the layout's pixels.
    const int width = std::max(1, static_cast<int>(std::lround(layoutWidth * factor)));
    const int height = std::max(1, static_cast<int>(std::lround(layoutHeight * factor)));
    area = sf::IntRect((static_cast<int>(windowSize.x) - width) / 2,
                       (static_cast<int>(windowSize.y) - height) / 2, width, height);
}

sf::View ViewScaling::view() const {
    sf::View layout(sf::FloatRect(0, 0, layoutWidth, layoutHeight));
    // The viewport is a fraction of the window, so a zero side would divide by zero; the default
    // full viewport is returned instead.
    if (window.x == 0 || window.y == 0) {
        return layout;
    }
    const float w = static_cast<float>(window.x);
    const float h = static_cast<float>(window.y);
    layout.setViewport(
        sf::FloatRect(static_cast<float>(area.left) / w, static_cast<float>(area.top) / h,
                      static_cast<float>(area.width) / w, static_cast<float>(area.height) / h));
    return layout;
}

sf::Vector2i ViewScaling::toLayout(sf::Vector2i windowPixel) const {
    const int x = windowPixel.x - area.left;
    const int y = windowPixel.y - area.top;
    if (x < 0 || y < 0 || x >= area.width || y >= area.height) {
        return nowhere;
    }
    // The layout pixel whose scaled square holds the window pixel's centre.
    const auto along = [](int offset, int extent, unsigned layoutExtent) {
        // In that 1280 x 720 window, pixel 640 lies 480 into the area: 480.5 * 1024 / 960 = 512.5,
        // so layout pixel 512.
        const double position = (offset + 0.5) * layoutExtent / extent;
        return std::min(static_cast<int>(position), static_cast<int>(layoutExtent) - 1);
    };
    return {along(x, area.width, layoutWidth), along(y, area.height, layoutHeight)};
}

sf::Event ViewScaling::toLayout(const sf::Event& event) const {
    // Works on a copy. A press or release on a margin is still passed on, placed at `nowhere`, so
    // a button let go there is not lost.
    sf::Event mapped = event;
    switch (event.type) {
    case sf::Event::MouseButtonPressed:
    case sf::Event::MouseButtonReleased: {
        const sf::Vector2i at = toLayout({event.mouseButton.x, event.mouseButton.y});
        mapped.mouseButton.x = at.x;
        mapped.mouseButton.y = at.y;
        break;
    }
    case sf::Event::MouseMoved: {
        const sf::Vector2i at = toLayout({event.mouseMove.x, event.mouseMove.y});
        mapped.mouseMove.x = at.x;
        mapped.mouseMove.y = at.y;
        break;
    }
    case sf::Event::MouseWheelScrolled: {
        const sf::Vector2i at = toLayout({event.mouseWheelScroll.x, event.mouseWheelScroll.y});
        mapped.mouseWheelScroll.x = at.x;
        mapped.mouseWheelScroll.y = at.y;
        break;
    }
    default:
        break;
    }
    return mapped;
}

sf::Vector2u ViewScaling::startSize(sf::Vector2u desktopSize) {
    if (desktopSize.x >= layoutWidth && desktopSize.y >= layoutHeight + kTitleBarRoom) {
        return {layoutWidth, layoutHeight};
    }
    // 4:3 within 90 % of the height and within the width, never below the minimum.
    unsigned height = desktopSize.y * 9 / 10;
    height = std::min(height, desktopSize.x * 3 / 4);
    // A height divisible by 3 makes the 4:3 width exact: a 1024 x 768 desktop gives 691, then 690,
    // and a window of 920 x 690.
    height -= height % 3;
    return atLeastMinimum({height / 3 * 4, height});
}

// Each side is raised by itself, so the shape may change: 400 x 600 becomes 512 x 600.
sf::Vector2u ViewScaling::atLeastMinimum(sf::Vector2u windowSize) {
    return {std::max(windowSize.x, minimumWidth), std::max(windowSize.y, minimumHeight)};
}
