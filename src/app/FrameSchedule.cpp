/*
 * Events raise one flag, mustDraw() weighs it beside the time of the last shown frame, and shown()
 * or skipped() then lowers it for the next frame's events.
 */
#include "app/FrameSchedule.hpp"

FrameSchedule::FrameSchedule(float framePeriodSeconds)
    : framePeriod(sf::seconds(framePeriodSeconds)) {}

void FrameSchedule::noteEvent(const sf::Event& event) {
    // Pointer moves come in streams; what they change (hover looks) shows in the frame itself.
    if (event.type != sf::Event::MouseMoved) {
        eventAsksForDrawing = true;
    }
}

bool FrameSchedule::mustDraw(bool looksDifferent, sf::Time now) const {
    return looksDifferent || eventAsksForDrawing || !anyShown ||
           now - lastShown >= sf::seconds(refreshSeconds);
}

void FrameSchedule::shown(sf::Time now) {
    lastShown = now;
    anyShown = true;
    eventAsksForDrawing = false;
}

// Leaves lastShown alone, so skipped frames count towards the refresh: shown at 1.00 s, a still
// picture is due again from 1.25 s.
void FrameSchedule::skipped() {
    eventAsksForDrawing = false;
}

sf::Time FrameSchedule::idleWait(sf::Time frameStart, sf::Time now) const {
    const sf::Time left = framePeriod - (now - frameStart);
    return left > sf::Time::Zero ? left : sf::Time::Zero;
}
