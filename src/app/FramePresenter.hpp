#pragma once

#include "app/FrameSchedule.hpp"
#include "widgets/RenderContext.hpp"

#include <SFML/Graphics.hpp>

#include <functional>

/// Puts the program's frames on screen. Every frame is first described through the
/// `RenderContext`; it is cleared, drawn and shown only when the schedule asks for it (it looks
/// different, an event came, or the picture is due for a refresh). A frame that needs no
/// drawing waits out the rest of its time instead, so a program that sits still costs next to
/// nothing, while what the window shows is exactly what drawing every frame would show.
class FramePresenter {
public:
    /// Shows the drawn picture (the window's `display`).
    using Show = std::function<void()>;
    /// Waits the given time (`sf::sleep` in the program).
    using Wait = std::function<void(sf::Time)>;

    /// Presents into `target` through `context`; frames start at most once per
    /// `framePeriodSeconds` (0: never wait).
    FramePresenter(sf::RenderTarget& target, RenderContext& context, float framePeriodSeconds,
                   Show show, Wait wait = sf::sleep);

    /// Notes an event of the coming frame.
    void noteEvent(const sf::Event& event);
    /// Describes the frame `drawScene` draws, then draws and shows it if needed or else waits;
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
    sf::Clock clock;
    sf::Time frameStart;
};
