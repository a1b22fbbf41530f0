#include "support/Offscreen.hpp"
#include "widgets/RenderContext.hpp"

#include <gtest/gtest.h>

#include <cmath>

using testsupport::Offscreen;

namespace {

const sf::Color kGrey(200, 200, 200, 255);

// The bounding box of every pixel that differs from the clear colour.
sf::IntRect inkBox(const Offscreen& off, const sf::IntRect& area) {
    int left = 100000, top = 100000, right = -1, bottom = -1;
    for (int y = area.top; y < area.top + area.height; ++y) {
        for (int x = area.left; x < area.left + area.width; ++x) {
            if (off.pixel(unsigned(x), unsigned(y)) != kGrey) {
                left = std::min(left, x);
                top = std::min(top, y);
                right = std::max(right, x);
                bottom = std::max(bottom, y);
            }
        }
    }
    if (right < 0) {
        return sf::IntRect(0, 0, 0, 0);
    }
    return sf::IntRect(left, top, right - left + 1, bottom - top + 1);
}

} // namespace

TEST(ColourTest, ChannelsAreReducedToTheirLowByte) {
    const sf::Color c = Colour(300, 256, -1, 255).toSf();
    EXPECT_EQ(c.r, 44);
    EXPECT_EQ(c.g, 0);
    EXPECT_EQ(c.b, 255);
}

TEST(RenderContextTest, FilledBoxDrawsAnOutOfRangeChannelAsItsLowByte) {
    Offscreen off;
    off.context.drawFilledBox(Colour(300, 10, 20, 255), sf::FloatRect(100, 100, 20, 20));
    off.capture();
    EXPECT_EQ(off.pixel(110, 110), sf::Color(44, 10, 20, 255));
    EXPECT_EQ(off.pixel(125, 110), kGrey);
}

TEST(RenderContextTest, OutlinedBoxIsTransparentInsideAndOutlinedOutside) {
    Offscreen off;
    off.context.drawOutlinedBox(Colour(217, 115, 115, 255), sf::FloatRect(100, 100, 50, 50), 2);
    off.capture();
    EXPECT_EQ(off.pixel(125, 125), kGrey);
    EXPECT_EQ(off.pixel(99, 125), sf::Color(217, 115, 115, 255));
    EXPECT_EQ(off.pixel(98, 125), sf::Color(217, 115, 115, 255));
    EXPECT_EQ(off.pixel(97, 125), kGrey);
}

// Whichever end is given first, the stroke starts at (x1, y1) and runs to the lower right.
TEST(RenderContextTest, LineRunsTowardsTheLowerRightWhicheverEndComesFirst) {
    struct Case {
        float x2, y2;
    };
    const Case cases[] = {{260, 260}, {140, 140}, {140, 260}, {260, 140}};
    for (const Case& c : cases) {
        Offscreen off;
        Line line;
        line.x1 = 200;
        line.y1 = 200;
        line.x2 = c.x2;
        line.y2 = c.y2;
        line.thickness = 3;
        off.context.drawLine(line);
        off.capture();
        const sf::IntRect box = inkBox(off, sf::IntRect(100, 100, 200, 200));
        SCOPED_TRACE(testing::Message() << "end " << c.x2 << "," << c.y2);
        EXPECT_NEAR(box.left, 199, 2);
        EXPECT_NEAR(box.top, 199, 2);
        EXPECT_NEAR(box.left + box.width, 262, 3);
        EXPECT_NEAR(box.top + box.height, 262, 3);
    }
}

TEST(RenderContextTest, HorizontalLineRunsRightOfItsStart) {
    Offscreen off;
    Line line;
    line.x1 = 300;
    line.y1 = 400;
    line.x2 = 200; // left of the start: still drawn to the right
    line.y2 = 400;
    line.thickness = 3;
    off.context.drawLine(line);
    off.capture();
    const sf::IntRect box = inkBox(off, sf::IntRect(150, 350, 250, 100));
    EXPECT_NEAR(box.left, 300, 1);
    EXPECT_NEAR(box.width, 100, 2);
    EXPECT_NEAR(box.height, 3, 1);
}

TEST(RenderContextTest, LineOfNoLengthDrawsNothing) {
    Offscreen off;
    Line line;
    line.x1 = line.x2 = 300;
    line.y1 = line.y2 = 300;
    line.thickness = 5;
    off.context.drawLine(line);
    off.capture();
    EXPECT_EQ(inkBox(off, sf::IntRect(250, 250, 100, 100)).width, 0);
}

TEST(RenderContextTest, CentredLabelAtSize30IsCentredOnItsPosition) {
    Offscreen off;
    off.context.drawLabelCentred(Label("Help", Colour(0, 0, 0, 255), 500, 300, 30));
    off.capture();
    const sf::IntRect box = inkBox(off, sf::IntRect(400, 250, 200, 100));
    ASSERT_GT(box.width, 0);
    EXPECT_NEAR(box.left + box.width / 2.0, 500, 2);
    EXPECT_NEAR(box.top + box.height / 2.0, 300, 2);
}

TEST(RenderContextTest, LabelIsDrawnInsideItsMeasuredBounds) {
    Offscreen off;
    const Label label("1035", Colour(150, 50, 150, 255), 100, 50, 48);
    off.context.drawLabel(label);
    off.capture();
    const sf::FloatRect b = labelBounds(label);
    const sf::IntRect box = inkBox(off, sf::IntRect(50, 0, 300, 200));
    EXPECT_NEAR(box.left, b.left, 2);
    EXPECT_NEAR(box.top, b.top, 2);
    EXPECT_NEAR(box.width, b.width, 3);
    EXPECT_NEAR(box.height, b.height, 3);
    EXPECT_GT(off.count(box, sf::Color(150, 50, 150, 255), 10), 20u);
}

TEST(RenderContextTest, EmptyLabelMeasuresAsAPointAtItsPosition) {
    const sf::FloatRect b = labelBounds(Label("", Colour(0, 0, 0, 255), 15, 7, 48));
    EXPECT_EQ(b, sf::FloatRect(15, 7, 0, 0));
}

TEST(RenderContextTest, TimesSignIsOneLatin1Byte) {
    const sf::String s = latin1ToSfString("\xD7");
    ASSERT_EQ(s.getSize(), 1u);
    EXPECT_EQ(s[0], 0xD7u);
    EXPECT_GT(labelBounds(Label("\xD7", Colour(0, 0, 0, 255), 0, 0, 48)).width, 0.0f);
}

TEST(RenderContextTest, BlankDigitMeasuresLikeZero) {
    EXPECT_EQ(digitTextBounds(7, true), digitTextBounds(0, false));
    EXPECT_NE(digitTextBounds(1, false), digitTextBounds(0, false));
    EXPECT_GT(digitTextBounds(8, false).height, 20.0f);
}

TEST(RenderContextTest, MissingImageDrawsNothing) {
    Offscreen off;
    off.context.drawImage("no/such/picture.png", 10, 10);
    off.capture();
    EXPECT_EQ(inkBox(off, sf::IntRect(0, 0, 200, 200)).width, 0);
}
