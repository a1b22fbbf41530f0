/*
 * Decides for each frame whether to redraw or to sleep. present() records the scene first, then
 * weighs it with the events and window changes noted beforehand.
 */
#include "app/FramePresenter.hpp"

#include <utility>

// The default clock reads `ownClock` through `this`, so the object must stay where it was built.
FramePresenter::FramePresenter(sf::RenderTarget& renderTarget, RenderContext& renderContext,
                               float framePeriodSeconds, Show showFrame, Wait waitFor, Now clock)
    : target(renderTarget), context(renderContext), schedule(framePeriodSeconds),
      show(std::move(showFrame)), wait(std::move(waitFor)),
      now(clock ? std::move(clock) : Now([this] { return ownClock.getElapsedTime(); })) {
    frameStart = now();
}

void FramePresenter::noteEvent(const sf::Event& event) {
    schedule.noteEvent(event);
}

void FramePresenter::noteWindowChanged() {
    windowChanged = true;
}

bool FramePresenter::present(const std::function<void()>& drawScene) {
    context.beginDescription();
    drawScene();
    const bool looksDifferent = context.endDescription();

    const sf::Time time = now();
    bool drew = false;
    if (drawEveryFrame || windowChanged || schedule.mustDraw(looksDifferent, time)) {
        // Cleared before show(), so a change noted during it still forces the next frame.
        windowChanged = false;
        target.clear(sf::Color(200, 200, 200, 255));
        context.drawDescribed();
        show();
        context.markShown();
        schedule.shown(time);
        drew = true;
    } else {
        schedule.skipped();
        const sf::Time left = schedule.idleWait(frameStart, time);
        if (left > sf::Time::Zero) {
            wait(left);
        }
    }
    // Taken after showing or waiting, so the next frame's time counts from here.
    frameStart = now();
    return drew;
}
