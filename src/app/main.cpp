#include "app/Application.hpp"
#include "app/FramePresenter.hpp"
#include "app/Icon.hpp"
#include "app/InputRouting.hpp"
#include "app/Platform.hpp"
#include "app/StartUpHelper.hpp"
#include "settings/Settings.hpp"
#include "widgets/RenderContext.hpp"

#include <SFML/Graphics.hpp>

#include <cstdlib>
#include <ctime>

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

    sf::VideoMode desktop = sf::VideoMode::getDesktopMode();
    sf::RenderWindow window(sf::VideoMode(1024, 768, desktop.bitsPerPixel), "Tallowick - Pommavel",
                            sf::Style::Titlebar | sf::Style::Close, sf::ContextSettings());
    window.setFramerateLimit(60);
    window.setIcon(programIcon.width, programIcon.height, programIcon.pixels);

    RenderContext renderContext(&window);
    Settings settings;
    settings.load();
    startUp.finish();
    Application app(renderContext, settings);
    sf::Clock frameClock;
    // Frames that would look the same as the one on screen are not drawn again.
    FramePresenter presenter(window, renderContext, 1.0f / 60.0f, [&window] { window.display(); });

    while (window.isOpen()) {
        sf::Event event;
        while (window.pollEvent(event)) {
            presenter.noteEvent(event);
            if (routeEvent(app, event)) {
                window.close();
            }
        }

        float dt = frameClock.restart().asSeconds();
        sf::Vector2i mouse = sf::Mouse::getPosition(window);
        app.update(dt, mouse);
        // The next frame's time runs from here.
        frameClock.restart();

        presenter.present([&] { app.draw(renderContext); });

        // Collects a finished help viewer launcher so that none lingers as a zombie.
        reapChildren();
    }
    app.shutDown();
    return 0;
}
