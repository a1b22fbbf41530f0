/*
 * Checks when a frame has to be drawn and how long an idle one waits, with every time passed in by
 * hand, so no window or clock is needed. The tests set up state with shown() and noteEvent() and
 * then ask mustDraw(). The refresh is counted from the time given to shown(), and both shown() and
 * skipped() drop a noted event.
 */
#include "app/FrameSchedule.hpp"

#include <gtest/gtest.h>

namespace {

sf::Event eventOf(sf::Event::EventType type) {
    sf::Event event{};
    event.type = type;
    return event;
}

} // namespace

TEST(FrameScheduleTest, TheFirstFrameIsAlwaysDrawn) {
    FrameSchedule schedule(1.0f / 60);
    EXPECT_TRUE(schedule.mustDraw(false, sf::Time::Zero));
}

// After a frame shown at 10 s: whether the next one is drawn, by what happened since.
TEST(FrameScheduleTest, AFrameIsDrawnWhenItChangedAnEventCameOrARefreshIsDue) {
    struct Case {
        const char* what;
        bool looksDifferent;
        bool withEvent;
        sf::Event::EventType event;
        float secondsLater;
        bool drawn;
    };
    const float refresh = FrameSchedule::refreshSeconds;
    // Where withEvent is false, the event column is only a filler and is never passed on. The
    // refresh limit is inclusive: a frame exactly refresh seconds after the last one is drawn, one
    // 0.01 s earlier is not.
    const Case cases[] = {
        {"nothing changed", false, false, sf::Event::Closed, 0.02f, false},
        {"the picture changed", true, false, sf::Event::Closed, 0.02f, true},
        {"a key came", false, true, sf::Event::KeyPressed, 0.02f, true},
        {"the window got the focus", false, true, sf::Event::GainedFocus, 0.02f, true},
        {"the pointer entered", false, true, sf::Event::MouseEntered, 0.02f, true},
        {"the pointer only moved", false, true, sf::Event::MouseMoved, 0.02f, false},
        {"just before the refresh", false, false, sf::Event::Closed, refresh - 0.01f, false},
        {"the refresh is due", false, false, sf::Event::Closed, refresh, true},
        {"long after", false, false, sf::Event::Closed, 100.0f, true},
    };
    for (const Case& c : cases) {
        // A new schedule for each case keeps an event or time from leaking into the next.
        FrameSchedule schedule(1.0f / 60);
        schedule.shown(sf::seconds(10));
        if (c.withEvent) {
            schedule.noteEvent(eventOf(c.event));
        }
        EXPECT_EQ(schedule.mustDraw(c.looksDifferent, sf::seconds(10 + c.secondsLater)), c.drawn)
            << c.what;
    }
}

// An event asks for one frame only: once a frame is shown or skipped, it is forgotten.
TEST(FrameScheduleTest, AnEventAsksForOneFrame) {
    FrameSchedule schedule(1.0f / 60);
    schedule.shown(sf::seconds(1));
    schedule.noteEvent(eventOf(sf::Event::KeyReleased));
    ASSERT_TRUE(schedule.mustDraw(false, sf::seconds(1.02f)));
    schedule.shown(sf::seconds(1.02f));
    EXPECT_FALSE(schedule.mustDraw(false, sf::seconds(1.04f)));

    schedule.noteEvent(eventOf(sf::Event::KeyReleased));
    // Only 0.04 s pass between the last shown frame and the check, so a true answer could come
    // only from the event.
    schedule.skipped();
    EXPECT_FALSE(schedule.mustDraw(false, sf::seconds(1.06f)));
}

// The wait is the period less the time already spent, and never negative: 10 ms into a 16 ms
// period leaves 6 ms, while 16 ms and 40 ms leave none.
TEST(FrameScheduleTest, AnIdleFrameWaitsOutItsPeriod) {
    const FrameSchedule schedule(0.016f);
    const sf::Time start = sf::seconds(5);
    EXPECT_EQ(schedule.idleWait(start, start), sf::seconds(0.016f));
    EXPECT_EQ(schedule.idleWait(start, start + sf::milliseconds(10)),
              sf::seconds(0.016f) - sf::milliseconds(10));
    EXPECT_EQ(schedule.idleWait(start, start + sf::milliseconds(16)), sf::Time::Zero);
    EXPECT_EQ(schedule.idleWait(start, start + sf::milliseconds(40)), sf::Time::Zero);

    // A period of zero means no waiting at all.
    const FrameSchedule unlimited(0.0f);
    EXPECT_EQ(unlimited.idleWait(start, start), sf::Time::Zero);
}
