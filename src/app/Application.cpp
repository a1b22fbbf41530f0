#include "app/Application.hpp"

#include "app/InputRouting.hpp"

#include "coach/FactSchedule.hpp"
#include "platform/DataFolder.hpp"
#include "platform/DocumentsFolder.hpp"
#include "platform/HelpViewer.hpp"
#include "progress/RecordWords.hpp"
#include "widgets/PreloadedPictures.hpp"

#include "progress/OverviewFile.hpp"
#include "record/CsvExport.hpp"
#include "record/RecordTime.hpp"
#include "text/Levels.hpp"
#include "text/Translation.hpp"
#include "widgets/Layout.hpp"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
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

sf::Vector2i toInt(sf::Vector2f mouse) {
    return {static_cast<int>(mouse.x), static_cast<int>(mouse.y)};
}

} // namespace

Application::Application(RenderContext& renderContext, Settings& settings, HelpOpener openHelp,
                         std::string recordPath)
    : calculation(&renderContext, &settings), state(Running),
      menuBar(&renderContext, layout::freeColumnLeft, layout::menuBarTop, 83, 83),
      settingsPanel(&settings, &renderContext), bubbles(), pressHandled(false),
      burstReleased(false), bubbleArea(900, 680, 100, 80), aboutArea(606, 675, 296, 75),
      aboutShown(false), aboutClosing(false), hintCard(&settings), record(std::move(recordPath)),
      recordKeeper(record, [this] { refreshScoreCard(); }), finishCard(&settings),
      notice(sf::FloatRect(layout::freeColumnLeft, layout::hintCardTop, layout::freeColumnWidth,
                           layout::hintCardHeight)),
      coach(record, settings), guide(&settings, &calculation),
      helpOpener(openHelp ? std::move(openHelp) : HelpOpener(openHelpPage)),
      liveSettings(settings) {
    // Only a computer that joined a class talks to the school's server.
    if (record.available()) {
        schoolSender = SchoolSender::startIfJoined(record, dataFolder());
    }
    stepListeners.add(&hintCard);
    stepListeners.add(&recordKeeper);
    stepListeners.add(&finishCard);
    stepListeners.add(&coachCard);
    stepListeners.add(&guide);
    calculation.listener = &stepListeners;
    // The guide's first question has an adding row; otherwise the coach chooses.
    guide.passOn(&coach);
    calculation.questionSource = &guide;
    // A brand-new start makes the settings now: a new learner's aids, written once.
    if (settings.createdFresh) {
        Coach::startNewLearner(settings);
        settingsPanel.showSettings();
    }
    // The settings file belongs to the learner used last; their lines are kept in the record
    // from the first start on, so every learner has some.
    adultPinOn = record.adultPinSet();
    if (record.available()) {
        const long long current = record.learner();
        if (current != 0 && record.learnerSettings(current).empty()) {
            record.keepLearnerSettings(current, settings.toLines());
        }
        // With two or more learners, whoever sits down says who they are first; one learner
        // is chosen at once.
        if (record.learners().size() >= 2) {
            openPicker(false);
            // Nobody clicked: the ring shows at once where the keys act.
            picker.showFocus();
        } else if (current != 0) {
            record.chooseLearner(current);
        }
    }
    // A brand-new record's one learner is "Learner" until the child says their first name (a
    // learner an older version named keeps that name).
    if (settings.createdFresh && record.available() && record.learners().size() == 1 &&
        record.learners().front().name == wording::tr("Learner") &&
        record.figures().totalFinished == 0) {
        firstName.open();
    }
    showLearnerName();
    refreshScoreCard();
    // With evidence enough, the first question is the coach's too.
    if (coach.active()) {
        reviewByCoach();
        calculation.newQuestion();
    }
    // A brand-new start (no settings file was found) with nothing finished yet: show the way.
    if (settings.createdFresh && (!record.available() || record.figures().totalFinished == 0)) {
        guide.start();
        calculation.newQuestion();
    }
    // A missing picture leaves the about box empty.
    PreloadedPictures::loadTexture(aboutTexture, "resources/images/about.png");
    aboutSprite.setTexture(aboutTexture, true);
    aboutSprite.setPosition(260, 257);
    stackPages();
}

void Application::stackPages() {
    sheetPage.shows = [] { return true; };
    sheetPage.onKey = [this](sf::Keyboard::Key key, bool shift) { return sheetKey(key, shift); };
    sheetPage.onText = [this](sf::Uint32 unicode) {
        // While the menu bar has the keys, digits type nothing.
        if (menuBar.focusedIndex < 0) {
            routeText(calculation, unicode);
        }
    };
    sheetPage.onFrame = [this](float dt, sf::Vector2f mouse) { sheetFrame(dt, toInt(mouse)); };
    sheetPage.onPress = [this](sf::Vector2f mouse) { sheetPressed(toInt(mouse)); };
    sheetPage.onRelease = [this](sf::Vector2f mouse) { sheetReleased(toInt(mouse)); };
    sheetPage.onDraw = [this](RenderContext& context) { drawSheet(context); };
    pages.push(sheetPage);

    // The panel stands in the free column; the pointer reaches the worksheet around it, and
    // it takes the keys only once opened or moved by a key.
    panelPage.shows = [this] { return settingsPanel.visible; };
    panelPage.hears = [this] { return settingsPanel.hasKeys(); };
    panelPage.onKey = [this](sf::Keyboard::Key key, bool shift) {
        if (key == sf::Keyboard::F1 || key == sf::Keyboard::F2 || key == sf::Keyboard::F3 ||
            key == sf::Keyboard::F10) {
            settingsPanel.releaseKeys();
            return sheetKey(key, shift);
        }
        return settingsPanel.key(key, shift);
    };
    panelPage.onFrame = sheetPage.onFrame;
    panelPage.onPress = sheetPage.onPress;
    panelPage.onRelease = sheetPage.onRelease;
    panelPage.onDraw = [this](RenderContext&) { settingsPanel.draw(); };
    panelPage.escape = [this] { settingsPanel.hide(); };
    pages.push(panelPage);

    noticePage.shows = [] { return true; };
    noticePage.hears = [] { return false; };
    noticePage.onDraw = [this](RenderContext& context) { notice.draw(context); };
    pages.push(noticePage);

    aboutPage.shows = [this] { return aboutShown; };
    // The box only waits for the click that closes it: Escape closes it too, and the other keys
    // and the digits are the worksheet's as before.
    aboutPage.onKey = [this](sf::Keyboard::Key key, bool shift) {
        return key != sf::Keyboard::Escape && sheetKey(key, shift);
    };
    aboutPage.onText = sheetPage.onText;
    aboutPage.onFrame = [this](float, sf::Vector2f) { scoreCard.setHovered(false); };
    // This press closes the box and does nothing else; its release is swallowed too.
    aboutPage.onPress = [this](sf::Vector2f) { aboutShown = false; };
    aboutPage.onDraw = [this](RenderContext& context) { context.drawSprite(aboutSprite); };
    aboutPage.escape = [this] { aboutShown = aboutClosing = false; };
    pages.push(aboutPage);

    bubblesPage.shows = [] { return true; };
    bubblesPage.hears = [] { return false; };
    bubblesPage.onDraw = [this](RenderContext& context) { bubbles.draw(context); };
    pages.push(bubblesPage);

    pickerPage.shows = [this] { return picker.isOpen(); };
    pickerPage.onKey = [this](sf::Keyboard::Key key, bool shift) {
        carryOut(picker.pressKey(key, shift));
        return true;
    };
    pickerPage.onText = [this](sf::Uint32 unicode) { picker.type(unicode); };
    pickerPage.onFrame = [this](float, sf::Vector2f mouse) {
        scoreCard.setHovered(false);
        picker.updateHover(mouse);
    };
    pickerPage.onPress = [this](sf::Vector2f mouse) {
        pressHandled = true;
        picker.pressAt(mouse);
    };
    pickerPage.onRelease = [this](sf::Vector2f mouse) { carryOut(picker.releaseAt(mouse)); };
    pickerPage.onDraw = [this](RenderContext& context) { picker.draw(context); };
    pages.push(pickerPage);

    overviewPage.shows = [this] { return overview.isOpen(); };
    overviewPage.onKey = [this](sf::Keyboard::Key key, bool shift) {
        // Escape, Return on a row, a heading or a button: the page says what was chosen.
        overview.key(key, shift);
        actOnOverview(overview.takeKeyAction());
        return true;
    };
    overviewPage.onWheel = [this](float delta) { overview.wheel(delta); };
    overviewPage.onFrame = [this](float, sf::Vector2f mouse) {
        scoreCard.setHovered(false);
        overview.updateHover(mouse);
    };
    overviewPage.onPress = [this](sf::Vector2f mouse) {
        pressHandled = true;
        overview.pressAt(mouse);
    };
    overviewPage.onRelease = [this](sf::Vector2f mouse) { overviewReleased(mouse); };
    overviewPage.onDraw = [this](RenderContext& context) { overview.draw(context); };
    overviewPage.escape = [this] { closeOverview(); };
    pages.push(overviewPage);

    progressPage.shows = [this] { return progressView.isOpen(); };
    progressPage.onKey = [this](sf::Keyboard::Key key, bool shift) {
        // The view moves its own focus and scrolls; a button pressed by a key acts as a click.
        // Escape closes a list on it first, then the view (as Close).
        progressClicked(progressView.key(key, shift));
        return true;
    };
    progressPage.onFrame = [this](float, sf::Vector2f mouse) {
        scoreCard.setHovered(false);
        progressView.updateHover(mouse);
        // The all-time totals of a long record may come a moment after the view opened (the
        // ones counted beside the program are the learner's practising now).
        ProgressFigures counted;
        if (progressView.totalsPending() && progressView.otherLearner().empty() &&
            record.allTimeTotals(counted)) {
            progressView.showTotals(counted);
        }
    };
    progressPage.onPress = [this](sf::Vector2f mouse) {
        pressHandled = true;
        progressView.pressAt(mouse);
    };
    progressPage.onRelease = [this](sf::Vector2f mouse) { progressReleased(mouse); };
    progressPage.onDraw = [this](RenderContext& context) { progressView.draw(context); };
    // A learner's view opened from the overview closes back onto it.
    progressPage.escape = [this] { progressView.close(); };
    pages.push(progressPage);

    // The grown-ups' PIN card, over whatever asked for it, takes every key and click.
    pinPage.shows = [this] { return pinPad.isOpen(); };
    pinPage.onKey = [this](sf::Keyboard::Key key, bool shift) {
        onPinKey(key, shift);
        return true;
    };
    pinPage.onFrame = [this](float, sf::Vector2f) { scoreCard.setHovered(false); };
    pinPage.onPress = [this](sf::Vector2f mouse) {
        pressHandled = true;
        pinPad.pressAt(mouse);
    };
    pinPage.onRelease = [this](sf::Vector2f mouse) { pinPad.releaseAt(mouse); };
    pinPage.onDraw = [this](RenderContext& context) { pinPad.draw(context); };
    pages.push(pinPage);

    // A brand-new start's question of the child's name: it takes every key and the pointer
    // until answered.
    firstNamePage.shows = [this] { return firstName.isOpen(); };
    firstNamePage.onKey = [this](sf::Keyboard::Key key, bool) {
        onFirstNameKey(key);
        return true;
    };
    firstNamePage.onText = [this](sf::Uint32 unicode) { firstName.type(unicode); };
    firstNamePage.onFrame = [this](float, sf::Vector2f mouse) {
        scoreCard.setHovered(false);
        firstName.updateHover(mouse);
        // The worksheet behind the card lays itself out, the pointer kept away from it.
        calculation.update(sf::Vector2i(-1, -1));
    };
    firstNamePage.onPress = [this](sf::Vector2f mouse) {
        pressHandled = true;
        firstName.pressAt(mouse);
    };
    firstNamePage.onRelease = [this](sf::Vector2f mouse) {
        if (firstName.releaseAt(mouse)) {
            keepFirstName();
        }
    };
    firstNamePage.onDraw = [this](RenderContext& context) { firstName.draw(context); };
    pages.push(firstNamePage);

    // While the exit card shows, only it and the menu's Exit act.
    exitPage.shows = [this] { return exitCard.shown(); };
    exitPage.onKey = [this](sf::Keyboard::Key key, bool) {
        if (exitCard.key(key)) {
            leaveAnyway = true;
            state = Quitting;
        }
        return key != sf::Keyboard::Escape;
    };
    exitPage.onFrame = [this](float, sf::Vector2f mouse) {
        scoreCard.setHovered(false);
        menuBar.updateHover(mouse);
        exitCard.updateHover(mouse);
    };
    exitPage.onPress = [this](sf::Vector2f mouse) {
        pressHandled = true;
        menuBar.updateHover(mouse);
        menuBar.pressAt(mouse);
        exitCard.pressAt(mouse);
    };
    exitPage.onRelease = [this](sf::Vector2f mouse) { exitReleased(mouse); };
    exitPage.onDraw = [this](RenderContext& context) { exitCard.draw(context); };
    // Escape goes back to the program; Exit tries again to keep the practice.
    exitPage.escape = [this] { exitCard.hide(); };
    pages.push(exitPage);
}

void Application::update(float dt, sf::Vector2i mouse) {
    // The record's work beside the program (a check, a repair) is taken up here, never by a
    // read or a write.
    record.advance();
    notice.update(dt);
    // An export goes on while the view is closed; its result is shown when it is done.
    followExport();
    followOverview();
    if (school.follow(record, picker, overview, std::chrono::system_clock::now())) {
        openOverview();
    }
    // A class joined on the learners' page: the sender starts with the login just kept.
    if (school.takeJoined() && !schoolSender && record.available()) {
        schoolSender = SchoolSender::startIfJoined(record, dataFolder());
    }
    followAdultSteps(dt);
    // The page in front follows the pointer; what lies under a page stands still.
    pages.frame(dt, toFloat(mouse));
}

void Application::sheetFrame(float dt, sf::Vector2i mouse) {
    scoreCard.setHovered(!settingsPanel.visible && scoreCard.contains(mouse));
    scoreCard.update(dt);
    finishCard.update(dt);
    keepSaving(dt);
    bubbles.update(dt, mouse);
    followPointer(mouse);
}

bool Application::animating() const {
    // A pop or the chime that still sounds needs the sound device, whatever is shown; a notice
    // counts down to going.
    if (bubbles.anySounding() || finishCard.animating() || notice.shown()) {
        return true;
    }
    // The overview's figures come in by themselves while they are read.
    if (overview.filling() || school.waiting()) {
        return true;
    }
    // These freeze what update moves, so nothing moves while they are up.
    if (pageOpen() || aboutShown || picker.isOpen()) {
        return false;
    }
    return bubbles.anyActive() || scoreCard.growing() || calculation.dragging != 0;
}

void Application::followPointer(sf::Vector2i mouse) {
    menuBar.updateHover(toFloat(mouse));
    if (settingsPanel.visible) {
        settingsPanel.updateHover(toFloat(mouse));
    }
    calculation.update(mouse);
}

void Application::onMousePressed(sf::Vector2i mouse) {
    pointerHeld = true;
    if (pressHandled) {
        return;
    }
    pages.pressed(toFloat(mouse));
}

void Application::sheetPressed(sf::Vector2i mouse) {
    // The press after the one that closed the about box, before its release, does nothing.
    if (aboutClosing) {
        aboutShown = false;
        return;
    }
    pressHandled = true;

    // The learner's name on the card opens the learners' page; the panel covers it.
    const sf::FloatRect name = scoreCard.nameArea();
    if (!settingsPanel.visible && contains(name, mouse) && name.width > 0) {
        scoreCard.setHovered(false);
        openPicker(true);
        return;
    }

    // The score card opens the progress view and does nothing else; the panel covers it.
    if (!settingsPanel.visible && scoreCard.contains(mouse)) {
        scoreCard.setHovered(false);
        // A notice on the card is read: the click takes it away (the view lists it).
        if (scoreCard.noticeShown()) {
            scoreCard.dismissNotice();
            return;
        }
        openProgressView();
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
    pointerHeld = false;
    pages.released(toFloat(mouse));
}

void Application::exitReleased(sf::Vector2f mouse) {
    if (exitCard.releaseAt(mouse)) {
        leaveAnyway = true;
        state = Quitting;
    } else if (menuBar.releaseAt(mouse) == Exit) {
        state = Quitting;
    }
}

void Application::progressReleased(sf::Vector2f mouse) {
    progressClicked(progressView.releaseAt(mouse));
}

void Application::progressClicked(int clicked) {
    if (clicked == ProgressView::CloseClicked) {
        progressView.close();
    } else if (clicked == ProgressView::ExportClicked) {
        // The export is a grown-up's, behind the PIN when one is set.
        if (adultPinOn) {
            askAdultPin(AdultStep::Export, wording::tr("The grown-ups' PIN, to export"));
        } else {
            exportRecord();
        }
    } else if (clicked == ProgressView::ShowMeHowClicked) {
        progressView.close();
        guide.start();
    } else if (clicked == ProgressView::EveryoneClicked) {
        progressView.close();
        openOverview();
    }
}

void Application::overviewReleased(sf::Vector2f mouse) {
    actOnOverview(overview.releaseAt(mouse));
}

void Application::closeOverview() {
    overview.close();
    overviewRead.stop();
}

void Application::sheetReleased(sf::Vector2i mouse) {
    // The release of the press that closed the about box.
    if (aboutClosing) {
        aboutClosing = false;
        return;
    }
    perform(menuBar.releaseAt(toFloat(mouse)));
    settingsPanel.releaseAt(toFloat(mouse));
    calculation.mouseReleased(mouse);
    burstReleased = false;
}

bool Application::sheetKey(sf::Keyboard::Key key, bool shift) {
    // After F10 the menu bar has the keys until a button is pressed or Escape.
    if (menuBar.focusedIndex >= 0) {
        if (key == sf::Keyboard::Escape) {
            menuBar.dropKeys();
        } else {
            performByKey(menuBar.key(key, shift));
        }
        return true;
    }
    switch (key) {
    case sf::Keyboard::F10:
        menuBar.takeKeys();
        return true;
    case sf::Keyboard::F1:
        perform(OpenHelp);
        return true;
    case sf::Keyboard::F2:
        // What the score card opens on a click.
        settingsPanel.hide();
        scoreCard.setHovered(false);
        openProgressView();
        return true;
    case sf::Keyboard::F3:
        // The learners' page, as from the name on the score card, the ring on its learner.
        settingsPanel.hide();
        openPicker(true);
        picker.showFocus();
        return true;
    case sf::Keyboard::Escape:
        if (settingsPanel.visible) {
            settingsPanel.hide();
            return true;
        }
        return false;
    case sf::Keyboard::Return:
    case sf::Keyboard::N:
        // A finished question: the next one comes as from the New button.
        if (calculation.mode == Calculation::Finished) {
            perform(NewQuestion);
            return true;
        }
        break;
    default:
        break;
    }
    routeKey(calculation, key);
    return true;
}

void Application::performByKey(int command) {
    if (command == ToggleSettings && !settingsPanel.visible) {
        finishCard.hide();
        settingsPanel.openByKey();
        return;
    }
    perform(command);
}

void Application::onKey(sf::Keyboard::Key key, bool shift) {
    pages.key(key, shift);
}

void Application::onText(sf::Uint32 unicode) {
    pages.text(unicode);
}

void Application::onWheel(float delta) {
    pages.wheel(delta);
}

void Application::perform(int command) {
    // Any command takes the finish card away.
    if (command >= 0) {
        finishCard.hide();
    }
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
        if (settingsPanel.visible) {
            settingsPanel.hide();
        } else {
            settingsPanel.visible = true;
        }
        break;
    case OpenHelp:
        if (helpOpener()) {
            notice.hide();
        } else {
            helpFailed();
        }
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
    // A learner's view opened from the overview closes back onto it.
    if (progressView.isOpen()) {
        // Escape closes the list of notices first.
        if (key == sf::Keyboard::Escape && progressView.noticeListOpen()) {
            progressView.closeNoticeList();
        } else if (key == sf::Keyboard::Escape) {
            progressView.close();
        }
        return;
    }
    overview.key(key, sf::Keyboard::isKeyPressed(sf::Keyboard::LShift) ||
                          sf::Keyboard::isKeyPressed(sf::Keyboard::RShift));
    actOnOverview(overview.takeKeyAction());
}

void Application::actOnOverview(int chosen) {
    if (chosen == LearnerOverview::CloseClicked) {
        closeOverview();
    } else if (chosen == LearnerOverview::RowClicked && !school.showingClass()) {
        openLearnersView(overview.chosenLearner());
    } else if (chosen == LearnerOverview::ClassClicked) {
        // This computer's figures stop coming in: a class's rows take their place.
        overviewRead.stop();
        if (school.nextSource(overview, std::chrono::system_clock::now())) {
            openOverview();
        }
    } else if (chosen == LearnerOverview::ExportClicked && adultPinOn &&
               adultStep != AdultStep::OverviewExport) {
        askAdultPin(AdultStep::OverviewExport, wording::tr("The grown-ups' PIN, to save"));
    } else if (chosen == LearnerOverview::ExportClicked) {
        // Beside the user's documents, as the progress view's export.
        std::error_code error;
        std::filesystem::path folder = documentsFolder();
        if (folder.empty()) {
            folder = std::filesystem::current_path(error);
        }
        const auto now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
        std::string path;
        overview.showMessage(
            !error &&
                    OverviewFile::save(overview.csv(), folder, RecordTime::localDate(now, 0), path)
                ? wording::fill(wording::tr("Saved {0} in {1}"),
                                {std::filesystem::path(path).filename().string(),
                                 std::filesystem::path(path).parent_path().string()})
                : wording::tr("The file could not be written."));
    }
}

void Application::onViewWheel(float delta) {
    if (!progressView.isOpen()) {
        overview.wheel(delta);
    }
}

void Application::openOverview() {
    const auto now = std::chrono::system_clock::now();
    // The page opens at once on the names; the figures are read beside the window and filled
    // in as they come (see followOverview).
    std::vector<LearnerOverview::Row> rows;
    std::vector<Learner> learners = record.learners();
    for (const Learner& learner : learners) {
        LearnerOverview::Row row;
        row.activity.id = learner.id;
        row.activity.name = learner.name;
        row.reading = true;
        row.readingSecure = true;
        rows.push_back(std::move(row));
    }
    overviewToday = FactSchedule::localDay(now);
    if (record.available()) {
        // Writes just made are normally in the file a moment later.
        record.flush(ProgressRecord::kReadPatience);
        overviewRead.start(record.path(), std::move(learners), now, Coach::kStepsNeeded);
    }
    scoreCard.setHovered(false);
    overview.open(std::move(rows),
                  RecordTime::localDate(std::chrono::system_clock::to_time_t(now), 0));
    school.openOverview(overview);
}

void Application::followOverview() {
    if (!overview.filling()) {
        return;
    }
    const OverviewRun::Stage stage = overviewRead.stage();
    const bool linesRead = stage == OverviewRun::Stage::LinesRead;
    const bool done = stage == OverviewRun::Stage::Done;
    if (!linesRead && !done) {
        return;
    }
    const std::vector<LearnerActivity> lines = overviewRead.lines();
    const std::vector<CoachEvidence> evidence =
        done ? overviewRead.evidence() : std::vector<CoachEvidence>();
    std::vector<LearnerOverview::Row> rows;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const LearnerActivity& activity = lines[i];
        LearnerOverview::Row row;
        row.activity = activity;
        // The learner practising has their settings in the file; the others' are kept in the
        // record, and one with none kept yet practises with the defaults when chosen.
        Settings kept;
        if (activity.id == record.learner()) {
            kept = liveSettings;
        } else if (!activity.settings.empty()) {
            kept.fromLines(activity.settings);
        }
        row.level = levels::words(levels::generated[kept.difficulty].name);
        // Secure facts once the coach has evidence enough to judge them.
        row.readingSecure = !done;
        if (i < evidence.size() && evidence[i].steps >= Coach::kStepsNeeded) {
            row.secureFacts = Coach::secureFacts(evidence[i], overviewToday);
        }
        rows.push_back(std::move(row));
    }
    if (done && lines.empty()) {
        // The file could not be read: the rows show what is not known.
        for (const LearnerOverview::Row& shown : overview.rows()) {
            LearnerOverview::Row row;
            row.activity.id = shown.activity.id;
            row.activity.name = shown.activity.name;
            rows.push_back(std::move(row));
        }
    }
    overview.fillIn(rows);
}

void Application::openProgressView() {
    progressView.open(record.figures(), coach.plan());
    const auto now = std::chrono::system_clock::now();
    progressView.showNotices(record.recentNotices(now),
                             RecordTime::localDate(std::chrono::system_clock::to_time_t(now), 0));
}

void Application::openLearnersView(long long learner) {
    for (const LearnerOverview::Row& row : overview.rows()) {
        if (row.activity.id == learner) {
            progressView.openForLearner(record.figures(learner, std::chrono::system_clock::now()),
                                        row.activity.name);
            return;
        }
    }
}

void Application::onPickerKey(sf::Keyboard::Key key) {
    carryOut(picker.pressKey(key));
}

void Application::onFirstNameKey(sf::Keyboard::Key key) {
    if (firstName.pressKey(key)) {
        keepFirstName();
    }
}

void Application::keepFirstName() {
    // Nothing typed keeps "Learner"; a name refused by the record keeps it too.
    if (!firstName.chosenName().empty()) {
        record.renameLearner(record.learner(), firstName.chosenName());
    }
    showLearnerName();
}

void Application::openPicker(bool closable) {
    if (!record.available()) {
        return;
    }
    picker.open(record.learners(), record.learner(), closable);
    school.openPicker(record, picker);
}

void Application::carryOut(const LearnerPicker::Request& request) {
    using Request = LearnerPicker::Request;
    switch (request.kind) {
    case Request::Choose:
        switchLearner(request.learner);
        break;
    case Request::Add: {
        long long added = 0;
        const LearnerChange change = record.addLearner(request.name, added);
        if (change == LearnerChange::Done) {
            picker.showLearners(record.learners());
        } else {
            picker.refuseName(change);
        }
        break;
    }
    case Request::Rename: {
        const LearnerChange change = record.renameLearner(request.learner, request.name);
        if (change == LearnerChange::Done) {
            picker.showLearners(record.learners());
            showLearnerName();
        } else {
            picker.refuseName(change);
        }
        break;
    }
    case Request::AskRemove:
        // With a PIN set the grown-up gives it first; without, Yes is held down.
        if (adultPinOn) {
            adultLearner = request.learner;
            askAdultPin(AdultStep::Remove, wording::tr("The grown-ups' PIN, to remove"));
        } else {
            picker.askRemove(request.learner, record.questionCount(request.learner), true);
        }
        break;
    case Request::SetPin:
        if (adultPinOn) {
            askAdultPin(AdultStep::OldPin, wording::tr("The PIN in use, to change it"));
        } else {
            adultStep = AdultStep::NewPin;
            pinPad.openToChoose(wording::tr("Choose a PIN for grown-ups"));
        }
        break;
    case Request::Remove: {
        const bool current = request.learner == record.learner() && !learnerGone;
        // The question on the worksheet goes with its learner.
        if (current) {
            calculation.abandonWork();
        }
        if (!record.removeLearner(request.learner)) {
            picker.showLearners(record.learners());
            picker.showMessage(wording::tr("The learner could not be removed."));
            break;
        }
        picker.showLearners(record.learners());
        if (current) {
            // Whoever practises next says who they are.
            learnerGone = true;
            picker.open(record.learners(), 0, false);
        }
        break;
    }
    case Request::Overview:
        openOverview();
        break;
    case Request::Close:
        picker.close();
        break;
    case Request::JoinClass:
        school.join(request, picker);
        break;
    case Request::None:
        break;
    }
}

void Application::onPinKey(sf::Keyboard::Key key, bool shift) {
    pinPad.key(key, shift);
}

void Application::askAdultPin(AdultStep step, const std::string& title) {
    adultStep = step;
    pinPad.openToCheck(title,
                       [this](const std::string& pin) { return record.adultPinMatches(pin); });
}

void Application::followAdultSteps(float dt) {
    pinPad.update(dt);
    // Without a PIN, Yes held by the pointer or by Return removes after two seconds.
    if (picker.isOpen()) {
        carryOut(picker.tick(dt, pointerHeld || sf::Keyboard::isKeyPressed(sf::Keyboard::Return)));
    }
    // The panel's grown-up rows are locked again each time it is hidden.
    if (!settingsPanel.visible) {
        settingsPanel.adultLocked = adultPinOn;
    }
    const int row = settingsPanel.takeAdultAsk();
    if (row >= 0) {
        adultRow = row;
        askAdultPin(AdultStep::Settings, wording::tr("The grown-ups' PIN, to change this"));
    }
    const PinPad::Outcome outcome = pinPad.take();
    if (outcome == PinPad::Outcome::Open) {
        return;
    }
    const AdultStep step = adultStep;
    adultStep = AdultStep::None;
    if (outcome != PinPad::Outcome::Accepted) {
        return;
    }
    switch (step) {
    case AdultStep::Remove:
        picker.askRemove(adultLearner, record.questionCount(adultLearner), false);
        break;
    case AdultStep::OldPin:
        adultStep = AdultStep::NewPin;
        pinPad.openToChoose(wording::tr("Choose a new PIN for grown-ups"));
        break;
    case AdultStep::NewPin:
        if (record.setAdultPin(pinPad.chosenPin())) {
            adultPinOn = true;
            picker.showMessage(wording::tr("The PIN for grown-ups is set."));
        } else {
            picker.showMessage(wording::tr("The PIN could not be saved."));
        }
        break;
    case AdultStep::Settings:
        settingsPanel.adultAllowed(adultRow);
        break;
    case AdultStep::Export:
        exportRecord();
        break;
    case AdultStep::OverviewExport:
        adultStep = AdultStep::OverviewExport;
        actOnOverview(LearnerOverview::ExportClicked);
        adultStep = AdultStep::None;
        break;
    case AdultStep::None:
        break;
    }
}

void Application::switchLearner(long long learner) {
    const long long leaving = record.learner();
    if (learner == leaving && !learnerGone) {
        picker.close();
        return;
    }
    // What was on the worksheet is the leaving learner's, left unfinished.
    calculation.abandonWork();
    if (!learnerGone && leaving != 0) {
        record.keepLearnerSettings(leaving, liveSettings.toLines());
    }
    if (!record.chooseLearner(learner)) {
        picker.showLearners(record.learners());
        picker.showMessage(wording::tr("That learner could not be chosen."));
        return;
    }
    learnerGone = false;
    picker.close();
    // The arriving learner's own settings, or the defaults for one who has none yet.
    const std::string lines = record.learnerSettings(learner);
    Settings arriving(liveSettings.path);
    if (!lines.empty()) {
        arriving.fromLines(lines);
    } else {
        Coach::startNewLearner(arriving);
    }
    liveSettings = arriving;
    // Shown in the panel and written to the settings file (tried again while it cannot be).
    settingsPanel.showSettings();
    finishCard.hide();
    // A learner who never finished a question is shown the way through their first.
    guide.stop();
    if (record.figures().totalFinished == 0) {
        guide.start();
    }
    showLearnerName();
    coachCard.clear();
    refreshScoreCard();
    reviewByCoach();
    calculation.newQuestion();
    calculation.restart();
}

void Application::showLearnerName() {
    if (!record.available()) {
        scoreCard.showLearner("", Colour());
        return;
    }
    const long long current = record.learner();
    for (const Learner& learner : record.learners()) {
        if (learner.id == current) {
            scoreCard.showLearner(learner.name, LearnerPicker::colourOf(learner.id));
            return;
        }
    }
    scoreCard.showLearner("", Colour());
}

void Application::reviewByCoach() {
    const std::vector<std::string> lines = coach.review();
    // A line told earlier and still waiting shows at this question.
    coachCard.tell(lines);
    if (lines.empty()) {
        return;
    }
    settingsPanel.showSettings();
}

void Application::refreshScoreCard() {
    if (record.available()) {
        // Writes still queued are counted as the file will count them; the card reads them
        // again from the file once they are in (see keepSaving).
        const bool queued = record.queued() > 0;
        scoreCard.show(record.today());
        cardCountedQueue = queued;
        scoreCard.showNotice(record.notice());
        SchoolPages::showUnsent(record, scoreCard, std::chrono::system_clock::now());
    } else {
        scoreCard.showUnavailable(wording::notSavedWhy(record.status()));
    }
}

void Application::keepSaving(float dt) {
    // The record writes on its own thread: the card follows when its saving changes, reads
    // the file again once the writes it counted from the queue are in, and asks again when the
    // writer committed throughout its last read.
    if (record.available() &&
        (record.saving() != scoreCard.figures().saving || record.todayPending() ||
         (cardCountedQueue && record.queued() == 0))) {
        refreshScoreCard();
    }
    // A salvage runs on the record's own thread: once done, its rows and its notice are shown.
    if (record.available() && scoreCard.showNotice(record.notice())) {
        refreshScoreCard();
    }
    // A settings change that could not be saved is saved again every few seconds, and at once
    // when the record's writes go in again (room came back).
    const bool roomBack = record.saving() == Saving::Saved && lastSaving != Saving::Saved;
    lastSaving = record.saving();
    sinceSettingsTry += std::max(0.0f, dt);
    if (settingsPanel.unsaved() && (roomBack || sinceSettingsTry >= kSettingsRetrySeconds)) {
        sinceSettingsTry = 0;
        settingsPanel.saveIfUnsaved();
    }
}

void Application::exportRecord() {
    if (!record.available()) {
        progressView.showExportResult(
            wording::tr("Progress is not being saved, so there is nothing to export."));
        return;
    }
    // Into the folder where the user keeps documents, so a person finds the files; the working
    // folder when not even a home folder is known.
    std::error_code error;
    std::filesystem::path folder = documentsFolder();
    if (folder.empty()) {
        folder = std::filesystem::current_path(error);
    }
    // Written on a thread of its own: the window goes on, with a bar, while it runs.
    if (error || !record.startExport(folder.string())) {
        if (record.exportRun().state() == ExportRun::State::Idle) {
            progressView.showExportResult(wording::tr("The files could not be written."));
        }
        return;
    }
    progressView.showExportProgress(0);
}

void Application::followExport() {
    if (record.exportRun().state() == ExportRun::State::Running) {
        progressView.showExportProgress(record.exportRun().share());
        return;
    }
    bool written = false;
    std::string questionsPath;
    std::string stepsPath;
    if (!record.exportResult(written, questionsPath, stepsPath)) {
        return;
    }
    if (!written) {
        progressView.showExportResult(wording::tr("The files could not be written."));
        return;
    }
    progressView.showExportResult(wording::fill(
        wording::tr("Saved {0}, {1} and, for reading, {2} in {3}"),
        {std::filesystem::path(questionsPath).filename().string(),
         std::filesystem::path(stepsPath).filename().string(),
         std::filesystem::path(CsvExport::parentsFileBeside(questionsPath)).filename().string(),
         std::filesystem::path(questionsPath).parent_path().string()}));
}

void Application::helpFailed() {
    notice.show(wording::tr("Help could not open"),
                wording::fill(wording::tr("The help page is at {0}"), {helpPagePath()}),
                helpNoticeSeconds);
}

bool Application::wantsHandPointer() const {
    if (overview.isOpen() && !progressView.isOpen()) {
        return overview.rowHovered();
    }
    return scoreCard.hovered() && !pageOpen() && !aboutShown && !settingsPanel.visible &&
           !picker.isOpen();
}

bool Application::mayClose() {
    if (leaveAnyway || closeAllowed) {
        return true;
    }
    // The question on the worksheet is left as it stands, then every write is kept.
    calculation.abandonWork();
    if (record.finishWriting()) {
        closeAllowed = true;
        exitCard.hide();
        return true;
    }
    // Nothing else takes input meanwhile: what is done now could not be kept either.
    state = Running;
    progressView.close();
    overview.close();
    picker.close();
    aboutShown = false;
    settingsPanel.hide();
    menuBar.dropKeys();
    finishCard.hide();
    notice.hide();
    exitCard.show(wording::tr("Not saved yet"),
                  wording::tr("There is no room to save today's practice: free some space, "
                              "then press Exit again."));
    return false;
}

void Application::shutDown() {
    calculation.abandonWork();
}

void Application::draw(RenderContext& renderContext) {
    pages.draw(renderContext);
}

void Application::drawSheet(RenderContext& renderContext) {
    renderContext.drawImage("resources/images/progTitle.png", 35, 685);
    renderContext.drawImage("resources/images/Pommavel.png", 600, 670);
    calculation.draw();
    guide.drawMark(renderContext);
    menuBar.draw();
    // The settings panel, when shown, takes the free column for itself.
    if (!settingsPanel.visible) {
        scoreCard.draw(renderContext);
        hintCard.draw(renderContext);
        finishCard.draw(renderContext);
        // A hint or the praise says more about this moment than the coach's or the guide's card.
        if (!hintCard.shown() && !finishCard.shown() && !notice.shown()) {
            if (coachCard.shown()) {
                coachCard.draw(renderContext);
            } else {
                guide.drawCard(renderContext);
            }
        }
    }
}
