/*
 * Gathers one frame's notes and turns them into a wait, with movement or drawing outranking a due
 * chore. Deciding clears the notes, so each frame must note its state again.
 */
#include "app/WakeSchedule.hpp"

void WakeSchedule::noteMoving(bool isMoving) {
    moving = moving || isMoving;
}

void WakeSchedule::noteDrawn(bool wasDrawn) {
    drawn = drawn || wasDrawn;
}

void WakeSchedule::noteDue(sf::Time when) {
    // Without `anyDue`, the initial zero time would beat every real one.
    if (!anyDue || when < due) {
        due = when;
    }
    anyDue = true;
}

WakeSchedule::Plan WakeSchedule::decide() {
    Plan plan;
    if (moving || drawn) {
        plan.wait = Wait::NextFrame;
    } else if (anyDue) {
        plan.wait = Wait::UntilDue;
        plan.wakeAt = due;
    } else {
        plan.wait = Wait::UntilEvent;
    }
    *this = WakeSchedule();
    return plan;
}
