#include "app/Application.hpp"
#include "app/FramePresenter.hpp"
#include "app/Icon.hpp"
#include "app/InputRouting.hpp"
#include "app/JoinCommand.hpp"
#include "app/SoundDevicePause.hpp"
#include "app/StartUpHelper.hpp"
#include "app/ViewScaling.hpp"
#include "app/WakeSchedule.hpp"
#include "platform/HelpViewer.hpp"
#include "settings/Settings.hpp"
#include "text/Translation.hpp"
#include "widgets/RenderContext.hpp"

#include <SFML/Graphics.hpp>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace {

const char* const kTitle = "Tallowick - Pommavel";

constexpr float kFramePeriodSeconds = 1.0f / 60.0f;

// How often a sleeping loop looks whether a help viewer launcher has finished.
const sf::Time kReapInterval = sf::seconds(1);

// Makes (or makes again) the window: full screen in the desktop's mode, or a resizable window of
// `size`; the settings every new window needs are set again.
void openWindow(sf::RenderWindow& window, bool fullScreen, sf::Vector2u size) {
    const sf::VideoMode desktop = sf::VideoMode::getDesktopMode();
    if (fullScreen) {
        window.create(desktop, kTitle, sf::Style::Fullscreen, sf::ContextSettings());
    } else {
        window.create(sf::VideoMode(size.x, size.y, desktop.bitsPerPixel), kTitle,
                      sf::Style::Default, sf::ContextSettings());
    }
    window.setFramerateLimit(60);
    window.setIcon(programIcon.width, programIcon.height, programIcon.pixels);
}

// Fits the layout into the window as it is now.
ViewScaling fitLayout(sf::RenderWindow& window, RenderContext& context) {
    const ViewScaling scaling(window.getSize());
    window.setView(scaling.view());
    context.setScale(scaling.scale());
    return scaling;
}

// Waits for the window's next event, until `wakeAt` when one is given; true with the event in
// `event` when one came. The window is asked once per frame period, as often as a running loop
// asks it, so no input waits longer than it would at the frame rate. (SFML's own waitEvent asks
// every 10 ms, which wakes the program more often for nothing.)
bool sleepUntilEvent(sf::Window& window, sf::Event& event, std::optional<sf::Time> wakeAt,
                     const std::function<sf::Time()>& now) {
    const sf::Time period = sf::seconds(kFramePeriodSeconds);
    for (;;) {
        if (window.pollEvent(event)) {
            return true;
        }
        if (!window.isOpen()) {
            return false;
        }
        if (!wakeAt) {
            sf::sleep(period);
            continue;
        }
        const sf::Time left = *wakeAt - now();
        if (left <= sf::Time::Zero) {
            return false;
        }
        sf::sleep(std::min(left, period));
    }
}

// Collects a finished help viewer launcher so that none lingers as a zombie; one that gave up at
// once means the page did not open.
// True when the learner is told so.
bool collectHelpViewers(Application& app) {
    if (reapChildren() > 0) {
        app.helpFailed();
        return true;
    }
    return false;
}

// How the loop waits after a frame at `now`: whether anything moves, whether the frame was
// drawn, and when the next chore is due.
WakeSchedule::Plan nextWait(WakeSchedule& wake, bool moving, bool drawn, sf::Time now) {
    wake.noteMoving(moving);
    wake.noteDrawn(drawn);
    if (pendingChildren() > 0) {
        wake.noteDue(now + kReapInterval);
    }
    return wake.decide();
}

} // namespace

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

// Asks hybrid-graphics drivers to run the program on the discrete graphics processor.
extern "C" {
__declspec(dllexport) DWORD NvOptimusEnablement = 1;
__declspec(dllexport) int AmdPowerXpressRequestHighPerformance = 1;
}
#endif

int main(int argc, char** argv) {
    // `pommavel --join CODE WORD` joins a class on the school's server and opens no window.
    if (argc >= 2 && std::string(argv[1]) == "--join") {
        return JoinCommand::run(argc, argv);
    }
    // The message catalogues: the installed ones beside the resources, else the build's own
    // (a run from the source tree).
    if (!std::filesystem::is_directory("resources/locale")) {
        wording::setCatalogueFolder(POMMAVEL_LOCALE_DIR);
    }
    wording::startTranslations();
    // The sound device opens and the pictures are decoded beside the window's making; the
    // device outlives everything below.
    StartUpHelper startUp;
    std::srand(static_cast<unsigned>(std::time(nullptr)));

    // A missing font is reported by SFML; texts then draw nothing.
    fonts.emplace_back();
    fonts[0].loadFromFile("resources/fonts/arial.ttf");

    const sf::VideoMode desktop = sf::VideoMode::getDesktopMode();
    sf::RenderWindow window;
    openWindow(window, false, ViewScaling::startSize({desktop.width, desktop.height}));
    bool fullScreen = false;
    sf::Vector2u windowedSize = window.getSize();

    RenderContext renderContext(&window);
    ViewScaling scaling = fitLayout(window, renderContext);
    Settings settings;
    settings.load();
    startUp.finish();
    Application app(renderContext, settings);
    sf::Clock frameClock;
    // The pointer becomes a hand over what opens on a click, where the system has one.
    sf::Cursor arrow;
    sf::Cursor hand;
    const bool cursors =
        arrow.loadFromSystem(sf::Cursor::Arrow) && hand.loadFromSystem(sf::Cursor::Hand);
    bool handShown = false;
    // One clock for the presenter and the sleeping loop, so their times compare.
    sf::Clock loopClock;
    const auto now = [&loopClock] { return loopClock.getElapsedTime(); };
    // Frames that would look the same as the one on screen are not drawn again.
    FramePresenter presenter(
        window, renderContext, kFramePeriodSeconds, [&window] { window.display(); }, sf::sleep,
        now);
    WakeSchedule wake;
    SoundDevicePause soundPause;
    // Before the first frame nothing has been seen to sit still.
    WakeSchedule::Plan plan;

    const auto handle = [&](const sf::Event& event) {
        if (event.type == sf::Event::Resized) {
            const sf::Vector2u size = window.getSize();
            if (!fullScreen && ViewScaling::atLeastMinimum(size) != size) {
                window.setSize(ViewScaling::atLeastMinimum(size));
            }
            scaling = fitLayout(window, renderContext);
            presenter.noteWindowChanged();
        }
        // F11 switches between full screen and the window as it was; it does nothing else.
        if (event.type == sf::Event::KeyPressed && event.key.code == sf::Keyboard::F11) {
            if (!fullScreen) {
                windowedSize = window.getSize();
            }
            fullScreen = !fullScreen;
            openWindow(window, fullScreen, windowedSize);
            // The new window starts with the ordinary pointer.
            handShown = false;
            scaling = fitLayout(window, renderContext);
            presenter.noteWindowChanged();
            return;
        }
        presenter.noteEvent(event);
        // Every position reaches the program in layout coordinates.
        if (routeEvent(app, scaling.toLayout(event))) {
            window.close();
        }
    };

    while (window.isOpen()) {
        sf::Event event;
        if (plan.wait != WakeSchedule::Wait::NextFrame) {
            // Nothing moves and the last frame changed nothing: sleep until an event comes, or
            // until a chore is due, which needs no frame of its own. No sound plays meanwhile.
            soundPause.pause();
            const bool woken = sleepUntilEvent(window, event,
                                               plan.wait == WakeSchedule::Wait::UntilDue
                                                   ? std::optional<sf::Time>(plan.wakeAt)
                                                   : std::nullopt,
                                               now);
            // A help page that could not open is told at once; any other chore needs no frame.
            const bool told = !woken && collectHelpViewers(app);
            if (!woken && !told) {
                plan = nextWait(wake, false, false, now());
                continue;
            }
            // The time asleep is no frame time: nothing moved meanwhile.
            soundPause.resume();
            frameClock.restart();
            if (woken) {
                handle(event);
            }
        }
        while (window.pollEvent(event)) {
            handle(event);
        }

        float dt = frameClock.restart().asSeconds();
        const sf::Vector2i mouse = scaling.toLayout(sf::Mouse::getPosition(window));
        app.update(dt, mouse);
        if (cursors && app.wantsHandPointer() != handShown) {
            handShown = !handShown;
            window.setMouseCursor(handShown ? hand : arrow);
        }
        // The next frame's time runs from here.
        frameClock.restart();

        const bool drew = presenter.present([&] { app.draw(renderContext); });

        collectHelpViewers(app);
        plan = nextWait(wake, app.animating(), drew, now());
    }
    app.shutDown();
    return 0;
}
