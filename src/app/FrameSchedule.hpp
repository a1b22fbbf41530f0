#pragma once

#include <SFML/System/Time.hpp>
#include <SFML/Window/Event.hpp>

/// Decides frame by frame whether the window has to be drawn again, and how long a frame that
/// draws nothing waits so that frames keep to the frame rate.
///
/// A frame is drawn when it would look different from the one on screen, when an event other
/// than a pointer move arrived (the window may have been uncovered, resized or refocused), and
/// at least every `refreshSeconds`, because some window systems lose a window's contents while
/// it is covered and a picture that never changes would otherwise not come back. While the loop
/// sleeps (see `WakeSchedule`) no frame comes at all; the first one after a longer sleep is
/// drawn by the same rule, so the picture comes back with the first event.
class FrameSchedule {
public:
    /// The longest time a shown frame stands without being drawn again.
    static constexpr float refreshSeconds = 0.25f;

    /// `framePeriodSeconds` is the shortest time between frame starts (0: no waiting at all).
    explicit FrameSchedule(float framePeriodSeconds);

    /// Notes an event of the coming frame.
    void noteEvent(const sf::Event& event);
    /// Whether the frame at time `now` has to be drawn and shown.
    bool mustDraw(bool looksDifferent, sf::Time now) const;
    /// Notes that a frame was drawn and shown at `now`; clears the noted events.
    void shown(sf::Time now);
    /// Notes that the frame at `now` drew nothing; clears the noted events.
    void skipped();
    /// How long a frame that started at `frameStart` and drew nothing still waits at `now`.
    sf::Time idleWait(sf::Time frameStart, sf::Time now) const;

private:
    sf::Time framePeriod;
    sf::Time lastShown;
    bool anyShown = false;
    bool eventAsksForDrawing = false;
};
