#include "app/ViewScaling.hpp"
#include "app/Application.hpp"
#include "app/InputRouting.hpp"
#include "support/Offscreen.hpp"
#include "support/RuntimeTree.hpp"

#include <gtest/gtest.h>

#include <SFML/Graphics/RenderTexture.hpp>

#include <string>

namespace {

std::string text(sf::Vector2i v) {
    return "(" + std::to_string(v.x) + ", " + std::to_string(v.y) + ")";
}

} // namespace

// Where the layout lands in windows of several shapes: its scale, the pixels it covers and the
// layout positions under its corners, its centre and just outside it.
TEST(ViewScalingTest, WindowPixelsMapIntoTheLayoutAndMarginsMapToNowhere) {
    const sf::Vector2i nowhere = ViewScaling::nowhere;
    struct Case {
        sf::Vector2u window;
        float scale;
        sf::IntRect content;
        struct Probe {
            sf::Vector2i pixel;
            sf::Vector2i layout;
        } probes[6];
    };
    const Case cases[] = {
        {{1024, 768},
         1.0f,
         {0, 0, 1024, 768},
         {{{0, 0}, {0, 0}},
          {{1023, 767}, {1023, 767}},
          {{512, 384}, {512, 384}},
          {{791, 71}, {791, 71}},
          {{-1, 10}, nowhere},
          {{1024, 10}, nowhere}}},
        {{1536, 1152},
         1.5f,
         {0, 0, 1536, 1152},
         {{{0, 0}, {0, 0}},
          {{1535, 1151}, {1023, 767}},
          {{768, 576}, {512, 384}},
          {{1186, 106}, {791, 71}},
          {{1536, 0}, nowhere},
          {{0, 1152}, nowhere}}},
        // Narrower than 4:3: full width, bands above and below.
        {{800, 700},
         0.78125f,
         {0, 50, 800, 600},
         {{{0, 50}, {0, 0}},
          {{799, 649}, {1023, 767}},
          {{400, 350}, {512, 384}},
          {{400, 49}, nowhere},
          {{400, 650}, nowhere},
          {{0, 0}, nowhere}}},
        // Wider than 4:3: full height, bands left and right.
        {{2000, 768},
         1.0f,
         {488, 0, 1024, 768},
         {{{488, 0}, {0, 0}},
          {{1511, 767}, {1023, 767}},
          {{1000, 384}, {512, 384}},
          {{487, 384}, nowhere},
          {{1512, 384}, nowhere},
          {{1999, 767}, nowhere}}},
    };
    for (const Case& c : cases) {
        const ViewScaling scaling(c.window);
        const std::string where = std::to_string(c.window.x) + " x " + std::to_string(c.window.y);
        EXPECT_FLOAT_EQ(scaling.scale(), c.scale) << where;
        EXPECT_EQ(scaling.content(), c.content) << where;
        for (const auto& probe : c.probes) {
            EXPECT_EQ(scaling.toLayout(probe.pixel), probe.layout)
                << where << ": window pixel " << text(probe.pixel) << " gave "
                << text(scaling.toLayout(probe.pixel));
        }
    }
}

TEST(ViewScalingTest, NowhereIsOutsideTheLayout) {
    const sf::Vector2i n = ViewScaling::nowhere;
    EXPECT_FALSE(n.x >= 0 && n.x < 1024 && n.y >= 0 && n.y < 768);
}

// The view shows the whole layout in the content's pixels; drawn through it into a target of
// the window's size, the layout's corners land on the content's corners and the margins stay
// the clear colour.
TEST(ViewScalingTest, TheViewPutsTheLayoutOnTheContentPixels) {
    const sf::Vector2u sizes[] = {{1024, 768}, {800, 700}, {2000, 768}, {1536, 1152}};
    for (const sf::Vector2u size : sizes) {
        const ViewScaling scaling(size);
        const sf::View view = scaling.view();
        EXPECT_EQ(view.getSize(), sf::Vector2f(1024, 768));
        EXPECT_EQ(view.getCenter(), sf::Vector2f(512, 384));

        sf::RenderTexture target;
        ASSERT_TRUE(target.create(size.x, size.y));
        target.clear(sf::Color(200, 200, 200));
        target.setView(view);
        EXPECT_EQ(target.getViewport(view), scaling.content());
        sf::RectangleShape all(sf::Vector2f(1024, 768));
        all.setFillColor(sf::Color::Black);
        target.draw(all);
        target.display();
        const sf::Image shot = target.getTexture().copyToImage();
        const sf::IntRect c = scaling.content();
        const std::string where = std::to_string(size.x) + " x " + std::to_string(size.y);
        EXPECT_EQ(shot.getPixel(unsigned(c.left), unsigned(c.top)), sf::Color::Black) << where;
        EXPECT_EQ(shot.getPixel(unsigned(c.left + c.width - 1), unsigned(c.top + c.height - 1)),
                  sf::Color::Black)
            << where;
        if (c.left > 0) {
            EXPECT_EQ(shot.getPixel(unsigned(c.left - 1), 0), sf::Color(200, 200, 200)) << where;
            EXPECT_EQ(shot.getPixel(unsigned(c.left + c.width), 0), sf::Color(200, 200, 200))
                << where;
        }
        if (c.top > 0) {
            EXPECT_EQ(shot.getPixel(0, unsigned(c.top - 1)), sf::Color(200, 200, 200)) << where;
            EXPECT_EQ(shot.getPixel(0, unsigned(c.top + c.height)), sf::Color(200, 200, 200))
                << where;
        }
    }
}

// Every pointer-carrying event is mapped; other events pass unchanged.
TEST(ViewScalingTest, PointerEventsAreMappedAndOthersLeftAlone) {
    const ViewScaling scaling({1536, 1152});
    sf::Event press{};
    press.type = sf::Event::MouseButtonPressed;
    press.mouseButton.button = sf::Mouse::Left;
    press.mouseButton.x = 1186;
    press.mouseButton.y = 106;
    sf::Event mapped = scaling.toLayout(press);
    EXPECT_EQ(mapped.mouseButton.button, sf::Mouse::Left);
    EXPECT_EQ(sf::Vector2i(mapped.mouseButton.x, mapped.mouseButton.y), sf::Vector2i(791, 71));

    sf::Event release = press;
    release.type = sf::Event::MouseButtonReleased;
    release.mouseButton.x = 1600;
    mapped = scaling.toLayout(release);
    EXPECT_EQ(sf::Vector2i(mapped.mouseButton.x, mapped.mouseButton.y), ViewScaling::nowhere);

    sf::Event move{};
    move.type = sf::Event::MouseMoved;
    move.mouseMove.x = 3;
    move.mouseMove.y = 1151;
    mapped = scaling.toLayout(move);
    EXPECT_EQ(sf::Vector2i(mapped.mouseMove.x, mapped.mouseMove.y), sf::Vector2i(2, 767));

    sf::Event resized{};
    resized.type = sf::Event::Resized;
    resized.size.width = 1536;
    resized.size.height = 1152;
    mapped = scaling.toLayout(resized);
    EXPECT_EQ(mapped.size.width, 1536u);
    EXPECT_EQ(mapped.size.height, 1152u);
}

TEST(ViewScalingTest, StartSizeIsTheLayoutWhenItFitsElseTheLargest4To3Within90Percent) {
    const struct {
        sf::Vector2u desktop;
        sf::Vector2u start;
    } cases[] = {
        {{1920, 1080}, {1024, 768}},
        {{1280, 1024}, {1024, 768}},
        {{1024, 828}, {1024, 768}},
        {{1366, 768}, {920, 690}},
        {{1280, 800}, {960, 720}},
        {{1024, 600}, {720, 540}},
        // Narrow screens keep within their width too.
        {{800, 1280}, {800, 600}},
        {{400, 300}, {512, 384}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ViewScaling::startSize(c.desktop), c.start)
            << c.desktop.x << " x " << c.desktop.y;
    }
}

TEST(ViewScalingTest, WindowsAreKeptAtLeastAtTheMinimumSize) {
    EXPECT_EQ(ViewScaling::atLeastMinimum({300, 200}), sf::Vector2u(512, 384));
    EXPECT_EQ(ViewScaling::atLeastMinimum({300, 900}), sf::Vector2u(512, 900));
    EXPECT_EQ(ViewScaling::atLeastMinimum({1536, 100}), sf::Vector2u(1536, 384));
    EXPECT_EQ(ViewScaling::atLeastMinimum({512, 384}), sf::Vector2u(512, 384));
}

// --- clicks through the mapping, into the whole program minus the window ---------------------

namespace {

class ScaledClickTest : public ::testing::Test {
protected:
    ScaledClickTest() : app(offscreen.context, settings) {}

    /// A left click at a window pixel, its events and polled pointer mapped as the program maps
    /// them; true when the program is to close.
    bool clickAt(const ViewScaling& scaling, sf::Vector2i windowPixel) {
        const sf::Vector2i pointer = scaling.toLayout(windowPixel);
        app.update(1.0f / 60, pointer);
        sf::Event event{};
        event.type = sf::Event::MouseButtonPressed;
        event.mouseButton = {sf::Mouse::Left, windowPixel.x, windowPixel.y};
        bool close = routeEvent(app, scaling.toLayout(event));
        app.update(1.0f / 60, pointer);
        event.type = sf::Event::MouseButtonReleased;
        close = routeEvent(app, scaling.toLayout(event)) || close;
        app.update(1.0f / 60, pointer);
        return close;
    }

    int activeBubbles() const {
        int active = 0;
        for (const Bubble& b : app.bubbles.pool) {
            active += b.life > 0 ? 1 : 0;
        }
        return active;
    }

    testsupport::RuntimeTree tree;
    testsupport::Offscreen offscreen;
    Settings settings;
    Application app;
};

} // namespace

// A click on a margin reaches no widget: no menu command, no bubbles, no about box, the
// worksheet as it was. The same click on the scaled Exit button does close.
TEST_F(ScaledClickTest, AClickOnAMarginDoesNothing) {
    const struct {
        sf::Vector2u window;
        sf::Vector2i pixel;
    } margins[] = {
        {{800, 700}, {400, 10}},   {{800, 700}, {748, 49}},    {{800, 700}, {720, 690}},
        {{2000, 768}, {100, 155}}, {{2000, 768}, {1990, 720}},
    };
    const int mode = app.calculation.mode;
    const int first = app.calculation.firstNumber;
    const int second = app.calculation.secondNumber;
    for (const auto& m : margins) {
        const ViewScaling scaling(m.window);
        EXPECT_FALSE(clickAt(scaling, m.pixel)) << m.pixel.x << ", " << m.pixel.y;
        EXPECT_EQ(app.state, Application::Running);
        EXPECT_FALSE(app.settingsPanel.visible);
        EXPECT_FALSE(app.aboutShown);
        EXPECT_EQ(activeBubbles(), 0);
        EXPECT_EQ(app.calculation.mode, mode);
        EXPECT_EQ(app.calculation.firstNumber, first);
        EXPECT_EQ(app.calculation.secondNumber, second);
    }
    // Exit stands at (958, 155) in the layout: at (748, 171) in 800 x 700, at (1446, 155) in
    // 2000 x 768.
    EXPECT_TRUE(clickAt(ViewScaling({2000, 768}), {1446, 155}));
}

TEST_F(ScaledClickTest, ScaledButtonsAndTheBubbleCornerAnswerAtTheirScaledPlaces) {
    const ViewScaling scaling({1536, 1152});
    // Settings at (791, 154) in the layout.
    clickAt(scaling, {1187, 231});
    EXPECT_TRUE(app.settingsPanel.visible);
    // The bubble corner (900, 680) to (1000, 760) in the layout, below the shown panel, which
    // reaches down to 755.
    clickAt(scaling, {1425, 1137});
    EXPECT_GT(activeBubbles(), 0);
}
