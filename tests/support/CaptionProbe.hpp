#pragma once

#include "support/Offscreen.hpp"
#include "widgets/Label.hpp"

#include <SFML/Graphics.hpp>

#include <functional>

namespace testsupport {

/// What a translated caption did to its button: pixels changed inside the caption's glyph box
/// and outside it, against the same scene drawn without any words.
struct CaptionProbe {
    unsigned inkInside = 0;
    unsigned changedOutside = 0;
    bool glyphsInButton = false;
};

/// Draws the scene with `drawWithWords` and with `drawWithoutWords` and compares them over
/// `button`: ink belongs inside the caption's glyphs (widened by two pixels), nowhere else.
inline CaptionProbe probeCaption(Offscreen& screen, const std::function<void()>& drawWithWords,
                                 const std::function<void()>& drawWithoutWords,
                                 const Label& caption, const sf::IntRect& button) {
    screen.clear();
    drawWithoutWords();
    screen.capture();
    sf::Image blank = screen.texture.getTexture().copyToImage();
    screen.clear();
    drawWithWords();
    screen.capture();
    const sf::FloatRect g = labelBounds(caption);
    const sf::FloatRect glyphs(g.left - 2, g.top - 2, g.width + 4, g.height + 4);
    CaptionProbe probe;
    const sf::FloatRect area(button);
    probe.glyphsInButton = area.contains(g.left, g.top) &&
                           area.contains(g.left + g.width, g.top + g.height) && g.width > 0;
    for (int y = button.top; y < button.top + button.height; ++y) {
        for (int x = button.left; x < button.left + button.width; ++x) {
            const auto ux = static_cast<unsigned>(x);
            const auto uy = static_cast<unsigned>(y);
            if (screen.pixel(ux, uy) == blank.getPixel(ux, uy)) {
                continue;
            }
            if (glyphs.contains(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f)) {
                ++probe.inkInside;
            } else {
                ++probe.changedOutside;
            }
        }
    }
    return probe;
}

} // namespace testsupport
