#include "app/Application.hpp"

#include "app/Platform.hpp"
#include "widgets/PreloadedPictures.hpp"

#include <cstdlib>
#include <utility>

namespace {

bool contains(const sf::FloatRect& area, sf::Vector2i mouse) {
    float x = static_cast<float>(mouse.x);
    float y = static_cast<float>(mouse.y);
    return area.left <= x && x <= area.left + area.width && area.top <= y &&
           y <= area.top + area.height;
}

sf::Vector2f toFloat(sf::Vector2i mouse) {
    return {static_cast<float>(mouse.x), static_cast<float>(mouse.y)};
}

} // namespace

Application::Application(RenderContext& renderContext, Settings& settings, HelpOpener openHelp)
    : calculation(&renderContext, &settings), state(Running),
      menuBar(&renderContext, 750, 30, 83, 83), settingsPanel(&settings, &renderContext), bubbles(),
      pressHandled(false), burstReleased(false), bubbleArea(900, 680, 100, 80),
      aboutArea(606, 675, 296, 75), aboutShown(false), aboutClosing(false),
      helpOpener(openHelp ? std::move(openHelp) : HelpOpener(openHelpPage)) {
    // A missing picture leaves the about box empty.
    PreloadedPictures::loadTexture(aboutTexture, "resources/images/about.png");
    aboutSprite.setTexture(aboutTexture, true);
    aboutSprite.setPosition(260, 257);
}

void Application::update(float dt, sf::Vector2i mouse) {
    if (aboutShown) {
        return;
    }
    bubbles.update(dt, mouse);
    menuBar.updateHover(toFloat(mouse));
    if (settingsPanel.visible) {
        settingsPanel.updateHover(toFloat(mouse));
    }
    calculation.update(mouse);
}

void Application::onMouseHeld(sf::Vector2i mouse) {
    if (pressHandled) {
        return;
    }
    // This press closes the about box and does nothing else; its release is swallowed too.
    if (aboutShown || aboutClosing) {
        aboutShown = false;
        return;
    }
    pressHandled = true;

    menuBar.pressAt(toFloat(mouse));
    settingsPanel.pressAt(toFloat(mouse));
    calculation.mousePressed(mouse);

    // The shown settings panel reaches over the right end of the logo: a press on the panel is
    // the panel's alone.
    const bool onPanel = settingsPanel.covers(toFloat(mouse));
    if (!onPanel && contains(bubbleArea, mouse) && !burstReleased) {
        releaseBubbles();
    }
    if (!onPanel && contains(aboutArea, mouse)) {
        aboutShown = true;
        aboutClosing = true;
    }
}

void Application::releaseBubbles() {
    int wanted = std::rand() % 6 + 1;
    int released = 0;
    while (released < wanted && bubbles.spawn()) {
        ++released;
    }
    if (released == wanted) {
        burstReleased = true;
    }
}

void Application::onMouseReleased(sf::Vector2i mouse) {
    pressHandled = false;
    // The release of the press that opened the about box.
    if (aboutShown) {
        return;
    }
    // The release of the press that closed it.
    if (aboutClosing) {
        aboutClosing = false;
        return;
    }

    perform(menuBar.releaseAt(toFloat(mouse)));
    settingsPanel.releaseAt(toFloat(mouse));
    calculation.mouseReleased(mouse);
    burstReleased = false;
}

void Application::perform(int command) {
    switch (command) {
    case NewQuestion:
        calculation.newQuestion();
        calculation.restart();
        break;
    case CreateQuestion:
        calculation.mode = Calculation::Entry;
        calculation.sumDigits.clear();
        calculation.partialRows.clear();
        calculation.carries.clear();
        break;
    case RestartQuestion:
        calculation.restart();
        break;
    case ToggleSettings:
        settingsPanel.visible = !settingsPanel.visible;
        break;
    case OpenHelp:
        helpOpener();
        break;
    case Exit:
        state = Quitting;
        break;
    default:
        // -1: no completed click on the menu.
        break;
    }
}

void Application::draw(RenderContext& renderContext) {
    renderContext.drawImage("resources/images/progTitle.png", 35, 685);
    renderContext.drawImage("resources/images/Pommavel.png", 600, 670);
    calculation.draw();
    menuBar.draw();
    if (settingsPanel.visible) {
        settingsPanel.draw();
    }
    if (aboutShown) {
        renderContext.drawSprite(aboutSprite);
    }
    bubbles.draw(renderContext);
}
