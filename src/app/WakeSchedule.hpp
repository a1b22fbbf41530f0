#pragma once

#include <SFML/System/Time.hpp>

/// Decides after each frame how the main loop waits for the next one, so that a program that
/// sits still sleeps instead of recording a frame sixty times a second.
///
/// The loop goes on at the frame rate while anything on screen moves by itself (bubbles, a
/// growing star, a drag) and after a frame that had to be drawn, as its picture may still be
/// settling. Once a frame showed that nothing changed, the loop sleeps until the next event, or
/// until the earliest chore noted falls due (collecting a finished help viewer launcher). Every
/// event still wakes the loop at once, and the first frame after a long sleep is drawn again
/// (the presenter's refresh), so a window whose contents were lost while covered comes back
/// with the first event it gets.
class WakeSchedule {
public:
    /// How the loop waits before its next frame.
    enum class Wait {
        /// Something moves or the picture may still change: the next frame at the frame rate.
        NextFrame,
        /// Nothing moves: sleep until an event comes or `wakeAt` is reached.
        UntilDue,
        /// Nothing moves and nothing is due: sleep until an event comes.
        UntilEvent,
    };
    /// What the loop does next, and until when it sleeps for `UntilDue`.
    struct Plan {
        Wait wait = Wait::NextFrame;
        sf::Time wakeAt;
    };

    /// Notes whether anything on screen moves by itself.
    void noteMoving(bool moving);
    /// Notes whether the frame just presented was drawn and shown.
    void noteDrawn(bool drawn);
    /// Notes a chore due at `when`; the earliest of the frame's chores counts.
    void noteDue(sf::Time when);
    /// How the loop waits after the frame noted; starts the notes of the next frame afresh.
    Plan decide();

private:
    bool moving = false;
    bool drawn = false;
    bool anyDue = false;
    sf::Time due;
};
