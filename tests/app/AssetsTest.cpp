// The committed pictures, sound and icon have the shapes the program cuts them by: sprite sheet
// grids, places on the 1024 x 768 screen, and the icon record handed to the window.
#include "app/Icon.hpp"
#include "support/RuntimeTree.hpp"

#include <SFML/Audio.hpp>
#include <SFML/Graphics.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

sf::Image loadImage(const std::string& name) {
    sf::Image image;
    EXPECT_TRUE(image.loadFromFile(testsupport::sourcePath("resources/images/" + name))) << name;
    return image;
}

/// Sum of absolute channel differences between two equally sized parts of one image.
long difference(const sf::Image& image, unsigned ax, unsigned ay, unsigned bx, unsigned by,
                unsigned width, unsigned height) {
    long total = 0;
    for (unsigned y = 0; y < height; ++y) {
        for (unsigned x = 0; x < width; ++x) {
            const sf::Color a = image.getPixel(ax + x, ay + y);
            const sf::Color b = image.getPixel(bx + x, by + y);
            total += std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) +
                     std::abs(a.a - b.a);
        }
    }
    return total;
}

/// Number of clearly visible pixels in a part of an image.
unsigned visiblePixels(const sf::Image& image, unsigned left, unsigned top, unsigned width,
                       unsigned height) {
    unsigned count = 0;
    for (unsigned y = top; y < top + height; ++y)
        for (unsigned x = left; x < left + width; ++x)
            count += image.getPixel(x, y).a > 128 ? 1u : 0u;
    return count;
}

struct Placement {
    const char* file;
    float x, y;                   // where the program draws it
    unsigned minWidth, minHeight; // the part of the screen it has to cover
    unsigned maxRight, maxBottom; // the part of the screen it has to stay in
};

// Positions and areas from the screen layout: the title stays left of the logo, the logo holds
// the about area (606, 675, 296, 75) and the bubble corner (900, 680, 100, 80), the settings
// background holds the list box and eight toggles, the arrow sits inside the 230 x 30 list box.
const std::vector<Placement> placements = {
    {"progTitle.png", 35, 685, 200, 40, 600, 768},
    {"Pommavel.png", 600, 670, 400, 90, 1024, 768},
    {"about.png", 260, 257, 300, 150, 1024, 768},
    {"settings_panel.png", 750, 215, 240, 520, 1024, 768},
    {"DropDownArrow.png", 959, 300, 8, 6, 989, 320},
};

TEST(Assets, PicturesFitTheirPlacesOnTheScreen) {
    for (const auto& p : placements) {
        SCOPED_TRACE(p.file);
        const sf::Image image = loadImage(p.file);
        const sf::Vector2u size = image.getSize();
        EXPECT_GE(size.x, p.minWidth);
        EXPECT_GE(size.y, p.minHeight);
        EXPECT_LE(p.x + static_cast<float>(size.x), static_cast<float>(p.maxRight));
        EXPECT_LE(p.y + static_cast<float>(size.y), static_cast<float>(p.maxBottom));
        EXPECT_GT(visiblePixels(image, 0, 0, size.x, size.y), 0u);
    }
}

struct Sheet {
    const char* file;
    unsigned cellWidth, cellHeight, rows;
};

// Every sheet row holds the normal, hover and pressed looks side by side.
const std::vector<Sheet> sheets = {
    {"buttons.png", 83, 83, 6},
    {"start_button.png", 100, 50, 1},
    {"go_button.png", 76, 50, 1},
    {"settings_buttons.png", 100, 50, 16},
};

TEST(Assets, ButtonSheetsHoldThreeDistinctLooksPerRow) {
    for (const auto& s : sheets) {
        SCOPED_TRACE(s.file);
        const sf::Image image = loadImage(s.file);
        ASSERT_GE(image.getSize().x, 3 * s.cellWidth);
        ASSERT_GE(image.getSize().y, s.rows * s.cellHeight);
        for (unsigned row = 0; row < s.rows; ++row) {
            SCOPED_TRACE("row " + std::to_string(row));
            const unsigned top = row * s.cellHeight;
            for (unsigned look = 0; look < 3; ++look)
                EXPECT_GT(visiblePixels(image, look * s.cellWidth, top, s.cellWidth, s.cellHeight),
                          s.cellWidth * s.cellHeight / 3);
            EXPECT_GT(difference(image, 0, top, s.cellWidth, top, s.cellWidth, s.cellHeight), 0);
            EXPECT_GT(difference(image, 0, top, 2 * s.cellWidth, top, s.cellWidth, s.cellHeight),
                      0);
            EXPECT_GT(difference(image, s.cellWidth, top, 2 * s.cellWidth, top, s.cellWidth,
                                 s.cellHeight),
                      0);
        }
    }
}

TEST(Assets, EveryToggleLooksDifferentOffAndOn) {
    const sf::Image image = loadImage("settings_buttons.png");
    ASSERT_GE(image.getSize().y, 800u);
    for (unsigned toggle = 0; toggle < 8; ++toggle) {
        SCOPED_TRACE("toggle " + std::to_string(toggle));
        // Compare the normal looks of the two rows; a clear difference, not a few pixels.
        EXPECT_GT(difference(image, 0, 100 * toggle, 0, 100 * toggle + 50, 100, 50),
                  100L * 50 * 20);
    }
    // The six commands of the menu sheet have pictures of their own.
    const sf::Image menu = loadImage("buttons.png");
    for (unsigned a = 0; a < 6; ++a)
        for (unsigned b = a + 1; b < 6; ++b)
            EXPECT_GT(difference(menu, 0, 83 * a, 0, 83 * b, 83, 83), 0) << a << " " << b;
}

TEST(Assets, BubbleSheetHasSevenBubblesAndAnUnderlayOnTransparentGround) {
    const sf::Image image = loadImage("bubbles.png");
    ASSERT_GE(image.getSize().x, 575u);
    ASSERT_GE(image.getSize().y, 90u);
    for (unsigned i = 0; i < 7; ++i) {
        SCOPED_TRACE("bubble " + std::to_string(i));
        const unsigned left = 67 * i;
        EXPECT_GT(visiblePixels(image, left, 0, 67, 67), 67u * 67 / 10);
        // Round: the corners of its square are see-through.
        for (unsigned corner : {0u, 66u})
            for (unsigned cornerY : {0u, 66u})
                EXPECT_EQ(image.getPixel(left + corner, cornerY).a, 0);
        // Its middle is tinted, not empty.
        EXPECT_GT(image.getPixel(left + 33, 40).a, 0);
    }
    // Different colours: no two bubbles are the same picture.
    for (unsigned a = 0; a < 7; ++a)
        for (unsigned b = a + 1; b < 7; ++b)
            EXPECT_GT(difference(image, 67 * a, 0, 67 * b, 0, 67, 67), 0) << a << " " << b;
    // The gap between the last bubble and the underlay stays empty.
    EXPECT_EQ(visiblePixels(image, 469, 0, 16, 90), 0u);
    unsigned underlay = 0;
    for (unsigned y = 0; y < 90; ++y)
        for (unsigned x = 485; x < 575; ++x)
            underlay += image.getPixel(x, y).a > 0 ? 1u : 0u;
    EXPECT_GT(underlay, 0u);
    EXPECT_EQ(image.getPixel(485, 0).a, 0);
    EXPECT_EQ(image.getPixel(574, 89).a, 0);
}

// The bubbles' pop and the chime of a finished question: short, audible, fading out.
TEST(Assets, SoundsAreShortAndAudible) {
    struct Sound {
        const char* path;
        float shortest;
        float longest;
    };
    const Sound sounds[] = {{"resources/sounds/pop.flac", 0.02f, 0.3f},
                            {"resources/sounds/chime.flac", 0.3f, 1.5f}};
    for (const Sound& sound : sounds) {
        SCOPED_TRACE(sound.path);
        sf::InputSoundFile file;
        ASSERT_TRUE(file.openFromFile(testsupport::sourcePath(sound.path)));
        ASSERT_GT(file.getSampleRate(), 0u);
        const float seconds = static_cast<float>(file.getSampleCount()) /
                              static_cast<float>(file.getChannelCount() * file.getSampleRate());
        EXPECT_GT(seconds, sound.shortest);
        EXPECT_LT(seconds, sound.longest);
        std::vector<sf::Int16> samples(static_cast<std::size_t>(file.getSampleCount()));
        ASSERT_EQ(file.read(samples.data(), samples.size()), samples.size());
        int peak = 0;
        for (sf::Int16 s : samples)
            peak = std::max(peak, std::abs(static_cast<int>(s)));
        EXPECT_GT(peak, 3000);
        // It fades out instead of ending in a click.
        EXPECT_LT(std::abs(static_cast<int>(samples.back())), 200);
    }
}

TEST(Assets, WindowIconRecordIs32By28Rgba) {
    EXPECT_EQ(programIcon.width, 32u);
    EXPECT_EQ(programIcon.height, 28u);
    EXPECT_EQ(programIcon.bytesPerPixel, 4u);
    EXPECT_EQ(sizeof(programIcon.pixels), 32u * 28u * 4u);
    // A picture, not an empty square: most of it is opaque.
    unsigned opaque = 0;
    for (std::size_t i = 3; i < sizeof(programIcon.pixels); i += 4)
        opaque += programIcon.pixels[i] == 255 ? 1u : 0u;
    EXPECT_GT(opaque, 32u * 28u / 2);
}

TEST(Assets, HelpPageLeavesRoomForEveryScreenshot) {
    std::ifstream in(testsupport::sourcePath("Help/help.html"));
    ASSERT_TRUE(in.good());
    std::stringstream page;
    page << in.rdbuf();
    for (const char* picture :
         {"images/setup.png", "images/step-highlight.png", "images/wrong-step.png",
          "images/finished.png", "images/settings-panel.png"})
        EXPECT_NE(page.str().find(std::string("src=\"") + picture + "\""), std::string::npos)
            << picture;
}

} // namespace
