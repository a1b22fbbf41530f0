#include "app/Application.hpp"
#include "app/FramePresenter.hpp"
#include "app/Icon.hpp"
#include "app/InputRouting.hpp"
#include "app/StartUpHelper.hpp"
#include "app/ViewScaling.hpp"
#include "platform/HelpViewer.hpp"
#include "settings/Settings.hpp"
#include "widgets/RenderContext.hpp"

#include <SFML/Graphics.hpp>

#include <cstdlib>
#include <ctime>

namespace {

const char* const kTitle = "Tallowick - Pommavel";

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

int main(int, char**) {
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
    // Frames that would look the same as the one on screen are not drawn again.
    FramePresenter presenter(window, renderContext, 1.0f / 60.0f, [&window] { window.display(); });

    while (window.isOpen()) {
        sf::Event event;
        while (window.pollEvent(event)) {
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
                continue;
            }
            presenter.noteEvent(event);
            // Every position reaches the program in layout coordinates.
            if (routeEvent(app, scaling.toLayout(event))) {
                window.close();
            }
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

        presenter.present([&] { app.draw(renderContext); });

        // Collects a finished help viewer launcher so that none lingers as a zombie; one that
        // gave up at once means the page did not open.
        if (reapChildren() > 0) {
            app.helpFailed();
        }
    }
    app.shutDown();
    return 0;
}
