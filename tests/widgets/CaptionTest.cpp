/*
 * Fits captions into boxes and checks the label that comes back: a text keeps the wanted size if
 * it can, shrinks if it must, and is cut with an ellipsis when even the smallest size is too wide.
 * The checks measure the glyphs of the finished label against the box, so they hold for size and
 * position together.
 */
#include "widgets/Caption.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

const Colour ink(30, 30, 30, 255);

// The anchor point is the middle of the box for Centre and the middle of its left edge for
// LeftMiddle. The height is 30 from 100, so y is 115 for both.
Caption::Box box(float width, unsigned size, Caption::Anchor anchor = Caption::Anchor::Centre) {
    return {sf::FloatRect(100, 100, width, 30),
            sf::Vector2f(anchor == Caption::Anchor::Centre ? 100 + width / 2 : 100, 115), size,
            anchor};
}

// Allows half a pixel on each side, for positions that were rounded.
bool within(const sf::FloatRect& inner, const sf::FloatRect& outer) {
    return inner.left >= outer.left - 0.5f && inner.top >= outer.top - 0.5f &&
           inner.left + inner.width <= outer.left + outer.width + 0.5f &&
           inner.top + inner.height <= outer.top + outer.height + 0.5f;
}

/// Whether `text` is well-formed UTF-8 (no character cut in half).
bool wellFormed(const std::string& text) {
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const std::size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
        // A character cut off at the end is found here, before the loop below could read past the
        // text.
        if (i + length > text.size()) {
            return false;
        }
        for (std::size_t k = 1; k < length; ++k) {
            // Each following byte must have the form 10xxxxxx: 0xD0 announces two bytes, and 0x96
            // & 0xC0 is 0x80.
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) {
                return false;
            }
        }
        i += length;
    }
    return true;
}

} // namespace

TEST(CaptionTest, KeepsItsSizeShrinksOrIsCutByWidth) {
    std::string cyrillic;
    for (int i = 0; i < 30; ++i) {
        // Two bytes for each letter, so a cut at an odd byte would split one and show up in
        // wellFormed.
        cyrillic += "\xD0\x96"; // Ж
    }
    struct Case {
        const char* what;
        std::string text;
        float width;
        bool keepsSize;
        bool fits;
    };
    const Case cases[] = {
        {"short word", "Go", 60, true, true},
        {"a bit too wide", "Weitermachen", 100, false, true},
        {"accented", "\xC3\x89tape", 80, true, true},
        {"far too wide", cyrillic, 60, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Caption::Box b = box(c.width, 22);
        const Caption::Fitted f = Caption::fit(c.text, b, ink);
        EXPECT_EQ(f.fits, c.fits);
        EXPECT_TRUE(f.label.utf8);
        EXPECT_EQ(f.label.characterSize == 22u, c.keepsSize);
        EXPECT_GE(f.label.characterSize, Caption::smallestSize);
        const sf::FloatRect glyphs = labelBounds(f.label);
        EXPECT_TRUE(within(glyphs, b.area));
        // Centred on the box's point.
        EXPECT_NEAR(glyphs.left + glyphs.width / 2, b.at.x, 0.51f);
        EXPECT_NEAR(glyphs.top + glyphs.height / 2, b.at.y, 0.51f);
        if (c.fits) {
            EXPECT_EQ(f.label.text, c.text);
        } else {
            // Cutting is the last resort: it happens only once the smallest size has been reached.
            EXPECT_EQ(f.label.characterSize, Caption::smallestSize);
            const std::string ellipsis = "\xE2\x80\xA6";
            // Strictly greater: some of the text must stay in front of the ellipsis. This also
            // keeps the subtractions below from wrapping round.
            ASSERT_GT(f.label.text.size(), ellipsis.size());
            EXPECT_EQ(f.label.text.substr(f.label.text.size() - ellipsis.size()), ellipsis);
            EXPECT_EQ(c.text.compare(0, f.label.text.size() - ellipsis.size(), f.label.text, 0,
                                     f.label.text.size() - ellipsis.size()),
                      0);
            EXPECT_TRUE(wellFormed(f.label.text));
        }
    }
}

TEST(CaptionTest, ShrinksToTheLargestSizeThatFits) {
    const Caption::Box b = box(100, 22);
    const Caption::Fitted f = Caption::fit("Weitermachen", b, ink);
    ASSERT_TRUE(f.fits);
    EXPECT_LT(f.label.characterSize, 22u);
    // One size larger would not have fitted.
    EXPECT_GT(Caption::measure("Weitermachen", f.label.characterSize + 1).width, 100.5f);
}

TEST(CaptionTest, LeftAnchoredCaptionStartsAtItsPoint) {
    const Caption::Box b = box(200, 24, Caption::Anchor::LeftMiddle);
    const Caption::Fitted f = Caption::fit("Highlight", b, ink);
    const sf::FloatRect glyphs = labelBounds(f.label);
    // The glyphs themselves start at the point, without the gap a font may leave before the first
    // letter.
    EXPECT_NEAR(glyphs.left, 100, 0.01f);
    EXPECT_NEAR(glyphs.top + glyphs.height / 2, 115, 0.01f);
    EXPECT_EQ(f.label.characterSize, 24u);
}
