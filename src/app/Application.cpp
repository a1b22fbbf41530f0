#include "app/Application.hpp"

#include "coach/FactSchedule.hpp"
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
    stepListeners.add(&hintCard);
    stepListeners.add(&recordKeeper);
    stepListeners.add(&finishCard);
    stepListeners.add(&guide);
    calculation.listener = &stepListeners;
    calculation.questionSource = &coach;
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
        } else if (current != 0) {
            record.chooseLearner(current);
        }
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
    }
    // A missing picture leaves the about box empty.
    PreloadedPictures::loadTexture(aboutTexture, "resources/images/about.png");
    aboutSprite.setTexture(aboutTexture, true);
    aboutSprite.setPosition(260, 257);
}

void Application::update(float dt, sf::Vector2i mouse) {
    // The record's work beside the program (a check, a repair) is taken up here, never by a
    // read or a write.
    record.advance();
    notice.update(dt);
    // An export goes on while the view is closed; its result is shown when it is done.
    followExport();
    followOverview();
    followAdultSteps(dt);
    if (progressView.isOpen()) {
        scoreCard.setHovered(false);
        progressView.updateHover(toFloat(mouse));
        // The all-time totals of a long record may come a moment after the view opened (the
        // ones counted beside the program are the learner's practising now).
        ProgressFigures counted;
        if (progressView.totalsPending() && progressView.otherLearner().empty() &&
            record.allTimeTotals(counted)) {
            progressView.showTotals(counted);
        }
        return;
    }
    if (overview.isOpen()) {
        scoreCard.setHovered(false);
        overview.updateHover(toFloat(mouse));
        return;
    }
    if (aboutShown) {
        scoreCard.setHovered(false);
        return;
    }
    if (exitCard.shown()) {
        scoreCard.setHovered(false);
        menuBar.updateHover(toFloat(mouse));
        exitCard.updateHover(toFloat(mouse));
        return;
    }
    if (picker.isOpen()) {
        scoreCard.setHovered(false);
        picker.updateHover(toFloat(mouse));
        return;
    }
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
    if (overview.filling()) {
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
    // The PIN card takes every press while it shows.
    if (pinPad.isOpen()) {
        pressHandled = true;
        pinPad.pressAt(toFloat(mouse));
        return;
    }
    // While the exit card shows, only it and the menu's Exit act.
    if (exitCard.shown()) {
        pressHandled = true;
        menuBar.updateHover(toFloat(mouse));
        menuBar.pressAt(toFloat(mouse));
        exitCard.pressAt(toFloat(mouse));
        return;
    }
    if (progressView.isOpen()) {
        pressHandled = true;
        progressView.pressAt(toFloat(mouse));
        return;
    }
    if (overview.isOpen()) {
        pressHandled = true;
        overview.pressAt(toFloat(mouse));
        return;
    }
    // This press closes the about box and does nothing else; its release is swallowed too.
    if (aboutShown || aboutClosing) {
        aboutShown = false;
        return;
    }
    pressHandled = true;
    if (picker.isOpen()) {
        picker.pressAt(toFloat(mouse));
        return;
    }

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
    if (pinPad.isOpen()) {
        pinPad.releaseAt(toFloat(mouse));
        return;
    }
    if (exitCard.shown()) {
        if (exitCard.releaseAt(toFloat(mouse))) {
            leaveAnyway = true;
            state = Quitting;
        } else if (menuBar.releaseAt(toFloat(mouse)) == Exit) {
            state = Quitting;
        }
        return;
    }
    if (progressView.isOpen()) {
        const int clicked = progressView.releaseAt(toFloat(mouse));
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
        return;
    }
    if (overview.isOpen()) {
        actOnOverview(overview.releaseAt(toFloat(mouse)));
        return;
    }
    // The release of the press that opened the about box.
    if (aboutShown) {
        return;
    }
    if (picker.isOpen()) {
        carryOut(picker.releaseAt(toFloat(mouse)));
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
        settingsPanel.visible = !settingsPanel.visible;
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
        overview.close();
        overviewRead.stop();
    } else if (chosen == LearnerOverview::RowClicked) {
        openLearnersView(overview.chosenLearner());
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

void Application::openPicker(bool closable) {
    if (!record.available()) {
        return;
    }
    picker.open(record.learners(), record.learner(), closable);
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
            picker.showMessage(latin1ToUtf8(wording::tr("The learner could not be removed.")));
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
            picker.showMessage(latin1ToUtf8(wording::tr("The PIN for grown-ups is set.")));
        } else {
            picker.showMessage(latin1ToUtf8(wording::tr("The PIN could not be saved.")));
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
        picker.showMessage(latin1ToUtf8(wording::tr("That learner could not be chosen.")));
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
    guide.stop();
    showLearnerName();
    scoreCard.showCoachLine("");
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
    if (lines.empty()) {
        return;
    }
    settingsPanel.showSettings();
    scoreCard.showCoachLine(lines.front());
}

void Application::refreshScoreCard() {
    if (record.available()) {
        // Writes still queued are counted as the file will count them; the card reads them
        // again from the file once they are in (see keepSaving).
        const bool queued = record.queued() > 0;
        scoreCard.show(record.today());
        cardCountedQueue = queued;
        scoreCard.showNotice(record.notice());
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
    settingsPanel.visible = false;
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
    renderContext.drawImage("resources/images/progTitle.png", 35, 685);
    renderContext.drawImage("resources/images/Pommavel.png", 600, 670);
    calculation.draw();
    guide.drawMark(renderContext);
    menuBar.draw();
    // The settings panel, when shown, takes the free column for itself.
    if (settingsPanel.visible) {
        settingsPanel.draw();
    } else {
        scoreCard.draw(renderContext);
        hintCard.draw(renderContext);
        finishCard.draw(renderContext);
        // A hint or the praise says more about this moment than the guide's card.
        if (!hintCard.shown() && !finishCard.shown() && !notice.shown()) {
            guide.drawCard(renderContext);
        }
    }
    notice.draw(renderContext);
    if (aboutShown) {
        renderContext.drawSprite(aboutSprite);
    }
    bubbles.draw(renderContext);
    picker.draw(renderContext);
    overview.draw(renderContext);
    progressView.draw(renderContext);
    pinPad.draw(renderContext);
    exitCard.draw(renderContext);
}
