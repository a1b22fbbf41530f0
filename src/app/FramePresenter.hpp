#pragma once

#include "app/FrameSchedule.hpp"
#include "widgets/RenderContext.hpp"

#include <SFML/Graphics.hpp>

#include <functional>

/// Puts the program's frames on screen. Every frame's scene is recorded once through the
/// `RenderContext` as a list of drawing commands; the list is drawn and shown only when the
/// schedule asks for it (it differs from the list on screen, an event came, the window changed,
/// or the picture is due for a refresh). A frame that needs no
/// drawing waits out the rest of its time instead, so a program that sits still costs next to
/// nothing, while what the window shows is exactly what drawing every frame would show.
class FramePresenter {
public:
    /// Shows the drawn picture (the window's `display`).
    using Show = std::function<void()>;
    /// Waits the given time (`sf::sleep` in the program).
    using Wait = std::function<void(sf::Time)>;
    /// The time now, on any steady clock (an `sf::Clock` of its own when none is given).
    using Now = std::function<sf::Time()>;

    /// Presents into `target` through `context`; frames start at most once per
    /// `framePeriodSeconds` (0: never wait), as timed by `now`.
    FramePresenter(sf::RenderTarget& target, RenderContext& context, float framePeriodSeconds,
                   Show show, Wait wait = sf::sleep, Now now = Now());
    FramePresenter(const FramePresenter&) = delete;
    FramePresenter& operator=(const FramePresenter&) = delete;

    /// Notes an event of the coming frame.
    void noteEvent(const sf::Event& event);
    /// Notes that the window was resized or made anew: the next frame is drawn whatever it
    /// looks like.
    void noteWindowChanged();
    /// Records the frame `drawScene` draws, then draws and shows it if needed or else waits;
    /// true when it drew.
    bool present(const std::function<void()>& drawScene);

    /// Draws every frame whatever it looks like; for measuring what drawing costs.
    bool drawEveryFrame = false;

private:
    sf::RenderTarget& target;
    RenderContext& context;
    FrameSchedule schedule;
    Show show;
    Wait wait;
    sf::Clock ownClock;
    Now now;
    sf::Time frameStart;
    bool windowChanged = false;
};
