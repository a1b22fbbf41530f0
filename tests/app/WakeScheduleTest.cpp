#include "app/WakeSchedule.hpp"

#include <gtest/gtest.h>

#include <vector>

using Wait = WakeSchedule::Wait;

// After a frame: how the loop waits, by whether anything moved, whether the frame was drawn
// and which chores are due.
TEST(WakeScheduleTest, TheLoopSleepsOnlyOnceNothingMovesAndAFrameChangedNothing) {
    struct Case {
        const char* what;
        bool moving;
        bool drawn;
        std::vector<float> dueSeconds;
        Wait wait;
        float wakeAtSeconds;
    };
    const Case cases[] = {
        {"still, nothing due", false, false, {}, Wait::UntilEvent, 0},
        {"still, a chore due", false, false, {7.5f}, Wait::UntilDue, 7.5f},
        {"still, the earliest chore counts", false, false, {9, 6, 8}, Wait::UntilDue, 6},
        {"still, a chore already due", false, false, {1}, Wait::UntilDue, 1},
        {"something moves", true, false, {}, Wait::NextFrame, 0},
        {"the frame was drawn", false, true, {}, Wait::NextFrame, 0},
        {"moving and drawn", true, true, {}, Wait::NextFrame, 0},
        {"moving with a chore due", true, false, {7}, Wait::NextFrame, 0},
        {"drawn with a chore due", false, true, {7}, Wait::NextFrame, 0},
    };
    for (const Case& c : cases) {
        WakeSchedule wake;
        wake.noteMoving(c.moving);
        wake.noteDrawn(c.drawn);
        for (float due : c.dueSeconds) {
            wake.noteDue(sf::seconds(due));
        }
        const WakeSchedule::Plan plan = wake.decide();
        EXPECT_EQ(plan.wait, c.wait) << c.what;
        if (c.wait == Wait::UntilDue) {
            EXPECT_EQ(plan.wakeAt, sf::seconds(c.wakeAtSeconds)) << c.what;
        }
    }
}

// One part that moves keeps the loop awake whatever the others say; a decision starts the
// next frame's notes afresh, so a frame that moved does not keep a later still one awake.
TEST(WakeScheduleTest, NotesAddUpWithinAFrameAndStartAfreshAfterIt) {
    WakeSchedule wake;
    wake.noteMoving(false);
    wake.noteMoving(true);
    wake.noteMoving(false);
    wake.noteDrawn(false);
    wake.noteDue(sf::seconds(3));
    EXPECT_EQ(wake.decide().wait, Wait::NextFrame);

    wake.noteMoving(false);
    wake.noteDrawn(false);
    EXPECT_EQ(wake.decide().wait, Wait::UntilEvent) << "the chore of the frame before is gone";
}
