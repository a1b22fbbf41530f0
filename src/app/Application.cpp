#include "app/Application.hpp"

#include "platform/HelpViewer.hpp"
#include "widgets/PreloadedPictures.hpp"

#include "text/Translation.hpp"
#include "widgets/Layout.hpp"

#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <utility>
#include <vector>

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
      menuBar(&renderContext, layout::freeColumnLeft, layout::menuBarTop, 83, 83),
      settingsPanel(&settings, &renderContext), bubbles(), pressHandled(false),
      burstReleased(false), bubbleArea(900, 680, 100, 80), aboutArea(606, 675, 296, 75),
      aboutShown(false), aboutClosing(false), hintCard(&settings),
      recordKeeper(record, [this] { refreshScoreCard(); }), coach(record, settings),
      helpOpener(openHelp ? std::move(openHelp) : HelpOpener(openHelpPage)) {
    stepListeners.add(&hintCard);
    stepListeners.add(&recordKeeper);
    calculation.listener = &stepListeners;
    calculation.questionSource = &coach;
    refreshScoreCard();
    // With evidence enough, the first question is the coach's too.
    if (coach.active()) {
        reviewByCoach();
        calculation.newQuestion();
    }
    // A missing picture leaves the about box empty.
    PreloadedPictures::loadTexture(aboutTexture, "resources/images/about.png");
    aboutSprite.setTexture(aboutTexture, true);
    aboutSprite.setPosition(260, 257);
}

void Application::update(float dt, sf::Vector2i mouse) {
    if (progressView.isOpen()) {
        progressView.updateHover(toFloat(mouse));
        return;
    }
    if (aboutShown) {
        return;
    }
    scoreCard.update(dt);
    bubbles.update(dt, mouse);
    followPointer(mouse);
}

void Application::followPointer(sf::Vector2i mouse) {
    menuBar.updateHover(toFloat(mouse));
    if (settingsPanel.visible) {
        settingsPanel.updateHover(toFloat(mouse));
    }
    calculation.update(mouse);
}

void Application::onMousePressed(sf::Vector2i mouse) {
    if (pressHandled) {
        return;
    }
    if (progressView.isOpen()) {
        pressHandled = true;
        progressView.pressAt(toFloat(mouse));
        return;
    }
    // This press closes the about box and does nothing else; its release is swallowed too.
    if (aboutShown || aboutClosing) {
        aboutShown = false;
        return;
    }
    pressHandled = true;

    // The score card opens the progress view and does nothing else; the panel covers it.
    if (!settingsPanel.visible && scoreCard.contains(mouse)) {
        progressView.open(record.figures(), coach.plan());
        return;
    }

    // A quick tap may come before any frame has seen the pointer there.
    followPointer(mouse);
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
    if (progressView.isOpen()) {
        const int clicked = progressView.releaseAt(toFloat(mouse));
        if (clicked == ProgressView::CloseClicked) {
            progressView.close();
        } else if (clicked == ProgressView::ExportClicked) {
            exportRecord();
        }
        return;
    }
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
        reviewByCoach();
        calculation.newQuestion();
        calculation.restart();
        break;
    case CreateQuestion:
        calculation.beginTypedQuestion();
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

void Application::onViewKey(sf::Keyboard::Key key) {
    if (key == sf::Keyboard::Escape) {
        progressView.close();
    }
}

void Application::reviewByCoach() {
    const std::vector<std::string> lines = coach.review();
    if (lines.empty()) {
        return;
    }
    settingsPanel.showSettings();
    scoreCard.showCoachLine(lines.front());
}

void Application::refreshScoreCard() {
    if (record.available()) {
        scoreCard.show(record.today());
    } else {
        scoreCard.showUnavailable();
    }
}

void Application::exportRecord() {
    if (!record.available()) {
        progressView.showExportResult(
            wording::tr("Progress is not being saved, so there is nothing to export."));
        return;
    }
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::current_path(error);
    std::string questionsPath;
    std::string stepsPath;
    if (error || !record.exportCsv(folder.string(), questionsPath, stepsPath)) {
        progressView.showExportResult(wording::tr("The files could not be written."));
        return;
    }
    progressView.showExportResult(
        wording::fill(wording::tr("Saved progress-questions.csv and progress-steps.csv in {0}"),
                      {folder.string()}));
}

void Application::shutDown() {
    calculation.abandonWork();
}

void Application::draw(RenderContext& renderContext) {
    renderContext.drawImage("resources/images/progTitle.png", 35, 685);
    renderContext.drawImage("resources/images/Pommavel.png", 600, 670);
    calculation.draw();
    menuBar.draw();
    // The settings panel, when shown, takes the free column for itself.
    if (settingsPanel.visible) {
        settingsPanel.draw();
    } else {
        scoreCard.draw(renderContext);
        hintCard.draw(renderContext);
    }
    if (aboutShown) {
        renderContext.drawSprite(aboutSprite);
    }
    bubbles.draw(renderContext);
    progressView.draw(renderContext);
}
