#include "app/FramePresenter.hpp"
#include "support/Offscreen.hpp"

#include <gtest/gtest.h>

#include <vector>

using testsupport::Offscreen;

namespace {

/// A presenter on an off-screen target whose scene is one box of a chosen colour, on a clock the
/// test sets; recording the scene takes `sceneTime`. It counts what is shown and how long idle
/// frames wait; waiting passes the time waited.
struct Stage {
    Offscreen off;
    int shows = 0;
    std::vector<sf::Time> waits;
    sf::Time time;
    sf::Time sceneTime;
    Colour boxColour{30, 30, 100, 255};
    FramePresenter presenter{off.texture,
                             off.context,
                             1.0f / 60,
                             [this] {
                                 ++shows;
                                 off.capture();
                             },
                             [this](sf::Time t) {
                                 waits.push_back(t);
                                 time += t;
                             },
                             [this] { return time; }};

    bool frame() {
        return presenter.present([this] {
            time += sceneTime;
            off.context.drawFilledBox(boxColour, sf::FloatRect(100, 100, 50, 50));
        });
    }
};

sf::Event eventOf(sf::Event::EventType type) {
    sf::Event event{};
    event.type = type;
    return event;
}

} // namespace

// A frame like the one on screen is neither drawn nor shown; the frame waits instead for the rest
// of its period. A changed frame is drawn, and shows the change.
TEST(FramePresenterTest, OnlyFramesThatChangeAreDrawn) {
    Stage stage;
    stage.sceneTime = sf::milliseconds(5);
    ASSERT_TRUE(stage.frame());
    EXPECT_EQ(stage.shows, 1);
    EXPECT_EQ(stage.off.pixel(120, 120), sf::Color(30, 30, 100, 255));
    EXPECT_EQ(stage.off.pixel(10, 10), sf::Color(200, 200, 200, 255));

    EXPECT_FALSE(stage.frame());
    EXPECT_FALSE(stage.frame());
    EXPECT_EQ(stage.shows, 1);
    EXPECT_EQ(stage.waits, std::vector<sf::Time>(2, sf::seconds(1.0f / 60) - sf::milliseconds(5)));

    stage.boxColour = Colour(250, 50, 50, 255);
    EXPECT_TRUE(stage.frame());
    EXPECT_EQ(stage.shows, 2);
    EXPECT_EQ(stage.off.pixel(120, 120), sf::Color(250, 50, 50, 255));
    EXPECT_EQ(stage.waits.size(), 2u) << "a drawn frame leaves the waiting to the display";
}

// A frame that took its whole period or more (or came after a long sleep) does not wait.
TEST(FramePresenterTest, ASlowFrameDoesNotWait) {
    Stage stage;
    stage.frame();
    stage.sceneTime = sf::seconds(1.0f / 60);
    EXPECT_FALSE(stage.frame());
    stage.sceneTime = sf::Time::Zero;
    stage.time += sf::milliseconds(200);
    EXPECT_FALSE(stage.frame());
    EXPECT_TRUE(stage.waits.empty());
}

TEST(FramePresenterTest, AnEventOtherThanAPointerMoveRedrawsTheFrame) {
    Stage stage;
    stage.frame();
    stage.presenter.noteEvent(eventOf(sf::Event::MouseMoved));
    EXPECT_FALSE(stage.frame());
    stage.presenter.noteEvent(eventOf(sf::Event::GainedFocus));
    EXPECT_TRUE(stage.frame());
    EXPECT_FALSE(stage.frame());
}

// A still picture is drawn again once it has stood for the refresh time, as after a long sleep.
TEST(FramePresenterTest, AStillPictureIsRefreshedNowAndThen) {
    Stage stage;
    stage.frame();
    const sf::Time shownAt = stage.time;
    stage.time = shownAt + sf::seconds(FrameSchedule::refreshSeconds) - sf::milliseconds(20);
    EXPECT_FALSE(stage.frame());
    stage.time = shownAt + sf::seconds(FrameSchedule::refreshSeconds);
    EXPECT_TRUE(stage.frame());
    EXPECT_FALSE(stage.frame());
    stage.time += sf::seconds(30);
    EXPECT_TRUE(stage.frame());
    EXPECT_EQ(stage.shows, 3);
}

TEST(FramePresenterTest, DrawingEveryFrameCanBeAskedFor) {
    Stage stage;
    stage.presenter.drawEveryFrame = true;
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(stage.frame());
    }
    EXPECT_EQ(stage.shows, 3);
    EXPECT_TRUE(stage.waits.empty());
}

// The scene is walked once per frame, whether the frame is drawn or not.
TEST(FramePresenterTest, EachFrameWalksTheSceneOnce) {
    Stage stage;
    int walks = 0;
    const auto scene = [&] {
        ++walks;
        stage.off.context.drawFilledBox(stage.boxColour, sf::FloatRect(100, 100, 50, 50));
    };
    EXPECT_TRUE(stage.presenter.present(scene));
    EXPECT_FALSE(stage.presenter.present(scene));
    stage.boxColour = Colour(250, 50, 50, 255);
    EXPECT_TRUE(stage.presenter.present(scene));
    EXPECT_EQ(walks, 3);
}

// After a resize or a switch to full screen the window's contents are gone or stretched: the
// next frame is drawn even though it looks like the last, and so is one at a new scale.
TEST(FramePresenterTest, AChangedWindowOrScaleIsDrawnAgain) {
    Stage stage;
    stage.frame();
    EXPECT_FALSE(stage.frame());
    stage.presenter.noteWindowChanged();
    EXPECT_TRUE(stage.frame());
    EXPECT_FALSE(stage.frame());
    stage.off.context.setScale(1.5f);
    EXPECT_TRUE(stage.frame());
    EXPECT_FALSE(stage.frame());
    EXPECT_EQ(stage.shows, 3);
}
