#pragma once

#include "app/ExitCard.hpp"
#include "app/PageStack.hpp"
#include "app/SchoolPages.hpp"
#include "app/StepFanOut.hpp"
#include "coach/Coach.hpp"
#include "effects/Bubbles.hpp"
#include "progress/CoachCard.hpp"
#include "progress/FinishCard.hpp"
#include "progress/FirstNameCard.hpp"
#include "progress/LearnerOverview.hpp"
#include "progress/LearnerPicker.hpp"
#include "progress/ProgressView.hpp"
#include "progress/ScoreCard.hpp"
#include "record/OverviewRun.hpp"
#include "record/ProgressRecord.hpp"
#include "record/RecordKeeper.hpp"
#include "school/SchoolSender.hpp"
#include "settings/Settings.hpp"
#include "settings/SettingsPanel.hpp"
#include "tutor/FirstQuestionGuide.hpp"
#include "tutor/HintCard.hpp"
#include "widgets/MenuBar.hpp"
#include "widgets/NoticeCard.hpp"
#include "widgets/PageHooks.hpp"
#include "widgets/PinPad.hpp"
#include "widgets/RenderContext.hpp"
#include "worksheet/Calculation.hpp"

#include <SFML/Graphics.hpp>

#include <functional>
#include <memory>
#include <string>

/// The top-level object: owns the worksheet, the menu bar, the settings panel, the bubbles and
/// the about box, fans the frame's calls out to them and carries out the menu commands.
class Application {
public:
    /// Values of `state`.
    static constexpr int Running = 2;
    static constexpr int Quitting = 4;

    /// Opens the help page; false when it could not be handed to a viewer. The program passes
    /// the desktop's opener, tests a stand-in.
    using HelpOpener = std::function<bool()>;
    /// Seconds the message that help could not open stays.
    static constexpr float helpNoticeSeconds = 6.0f;

    Calculation calculation;
    int state;
    MenuBar menuBar;
    SettingsPanel settingsPanel;
    Bubbles bubbles;
    /// The current left-button press has been handled.
    bool pressHandled;
    /// A press released a whole burst of bubbles; cleared at the end of a full release.
    bool burstReleased;
    sf::FloatRect bubbleArea;
    sf::FloatRect aboutArea;
    sf::Texture aboutTexture;
    sf::Sprite aboutSprite;
    bool aboutShown;
    /// The press that will close the about box is still to be swallowed.
    bool aboutClosing;
    /// Names a slip and explains a stuck step, in the free column.
    HintCard hintCard;
    /// The learning record of every question and step (resources/progress.db).
    ProgressRecord record;
    /// Sends the record's finished questions to the school's server once this computer joined
    /// a class (null otherwise); stopped before the record closes.
    std::unique_ptr<SchoolSender> schoolSender;
    /// Writes the worksheet's reports into the record.
    RecordKeeper recordKeeper;
    /// Today at a glance, at the top of the free column; a click opens the progress view.
    ScoreCard scoreCard;
    /// What was practised, over the whole window; while open it takes all input.
    ProgressView progressView;
    /// Everyone at a glance, over the whole window; while open it takes all input (the
    /// progress view of a learner chosen on it opens over it).
    LearnerOverview overview;
    /// "Well done!" in the free column after a finished question, until the next command.
    FinishCard finishCard;
    /// What the coach changed, on a card of its own until the question it was told at ends.
    CoachCard coachCard;
    /// Says for a few seconds that help could not open, and where its page is.
    NoticeCard notice;
    /// Chooses the next question, the level and the aids from the record (while Coach is ON).
    Coach coach;
    /// "Who is practising?": over the whole window at a start with two or more learners, and
    /// from the name on the score card; while open it takes all input.
    LearnerPicker picker;
    /// The card on which a grown-up types the PIN (over everything while it shows).
    PinPad pinPad;
    /// Says that practice could not be kept on closing (no room on the disk), with a button to
    /// leave anyway; while it shows only it and the menu's Exit take input.
    ExitCard exitCard;
    /// Asks a brand-new start's child for their first name.
    FirstNameCard firstName;
    /// Shows a newcomer the way through the first question (in the hint card's place); on at a
    /// brand-new start while the record has no finished question, and from "Show me how".
    FirstQuestionGuide guide;

    /// Builds the worksheet with its first question, the menu, the hidden settings panel (which
    /// saves the settings file), the bubble pool and the about box; the record is kept in the
    /// file at `recordPath` (not kept this run when its folder is missing).
    Application(RenderContext& renderContext, Settings& settings,
                HelpOpener openHelp = HelpOpener(),
                std::string recordPath = "resources/progress.db");
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    /// Once per frame; `dt` in seconds. Nothing moves while the about box is shown.
    void update(float dt, sf::Vector2i mouse);
    /// A press of the left button at the event's position; acts once per press (until the
    /// release).
    void onMousePressed(sf::Vector2i mouse);
    /// Release of the left button at the event's position.
    void onMouseReleased(sf::Vector2i mouse);
    /// A key press (with Shift's state) for the page in front: the worksheet's keys, the menu
    /// bar's after F10, the settings panel's rows, the learners' page, the views, the cards.
    void onKey(sf::Keyboard::Key key, bool shift = false);
    /// A typed character for the page in front.
    void onText(sf::Uint32 unicode);
    /// A turn of the mouse wheel for the page in front.
    void onWheel(float delta);
    /// A key press while the progress view or the overview is open: Escape closes the one in
    /// front, the arrow and Page keys scroll the overview.
    void onViewKey(sf::Keyboard::Key key);
    /// Does what the overview's click or key chose (a LearnerOverview::Click).
    void actOnOverview(int chosen);
    /// A key press while the learners' page is open: the name field's keys, and Escape.
    void onPickerKey(sf::Keyboard::Key key);
    /// A key press while the first-name card shows: its field's keys, Return and Escape.
    void onFirstNameKey(sf::Keyboard::Key key);
    /// A key while the PIN card shows.
    void onPinKey(sf::Keyboard::Key key, bool shift);
    /// A turn of the mouse wheel (positive away from the user) while the overview is open.
    void onViewWheel(float delta);
    /// Whether a full-window page (the progress view or the overview) is open and takes input.
    bool pageOpen() const { return progressView.isOpen() || overview.isOpen(); }
    /// Opens Everyone at a glance on the record's learners as they stand now (the progress
    /// view's and the learner picker's button).
    void openOverview();
    /// The help page could not be shown (no viewer, or the viewer gave up at once): a message
    /// with the page's path shows for a few seconds.
    void helpFailed();
    /// Whether the pointer should be a hand: it is over something that opens on a click (the
    /// score card, a row of the overview).
    bool wantsHandPointer() const;
    /// The window is asked to close: unfinished work is reported as left and the record's
    /// writes kept (in the file or the pending journal). True when the window may close; false
    /// when what was practised could not all be kept: the exit card says so and the window
    /// stays, until Exit is pressed again with room, or Exit anyway.
    bool mayClose();
    /// Whether the window stays open only to tell that practice could not be kept.
    bool exitHeld() const { return exitCard.shown(); }
    /// The program is closing: unfinished work is reported as left.
    void shutDown();
    /// Whether anything on screen moves by itself, so that frames must go on at the frame rate:
    /// bubbles in the air, a star growing on the score card, or a number being dragged; nothing
    /// moves while the about box or the progress view is shown. A pop that still sounds counts
    /// too, as the sound device is paused while the program sleeps.
    bool animating() const;
    /// Draws everything back to front: artwork, worksheet, menu, panel, about box, bubbles.
    void draw(RenderContext& renderContext);

    /// Seconds between tries to save settings that could not be saved.
    static constexpr float kSettingsRetrySeconds = 3.0f;

private:
    HelpOpener helpOpener;
    /// The pages of the window, bottom to top: the worksheet, the settings panel, the notice,
    /// the about box, the bubbles, the learners' page, the overview, the progress view and the
    /// exit card.
    PageStack pages;
    PageHooks sheetPage;
    PageHooks panelPage;
    PageHooks noticePage;
    PageHooks aboutPage;
    PageHooks bubblesPage;
    PageHooks pickerPage;
    PageHooks overviewPage;
    PageHooks progressPage;
    PageHooks firstNamePage;
    PageHooks pinPage;
    PageHooks exitPage;
    /// The live settings, shared with the worksheet and the panel: the current learner's.
    Settings& liveSettings;
    /// The learner practising was removed: another must be chosen, and the removed one's
    /// settings are not kept.
    bool learnerGone = false;
    /// Exit anyway was clicked: the window closes keeping what fits.
    bool leaveAnyway = false;
    /// Every write was kept on closing: the window may close.
    bool closeAllowed = false;
    /// The record's saving as last seen, and the seconds since settings were last tried.
    Saving lastSaving = Saving::Saved;
    /// The overview's figures read beside the window, and the local day they are judged on.
    OverviewRun overviewRead;
    int overviewToday = 0;
    /// The school's server as the pages show it (nothing without its services).
    SchoolPages school;
    /// The score card was last read with writes still in the record's queue.
    bool cardCountedQueue = false;
    float sinceSettingsTry = 0;
    /// Everyone who hears the worksheet's reports.
    StepFanOut stepListeners;

    void perform(int command);
    /// A menu command pressed by a key: Settings opens the panel with the keys on it.
    void performByKey(int command);
    /// Builds the pages and stacks them.
    void stackPages();
    /// The worksheet as a page: its frame, press, release, keys and drawing.
    void sheetFrame(float dt, sf::Vector2i mouse);
    void sheetPressed(sf::Vector2i mouse);
    void sheetReleased(sf::Vector2i mouse);
    bool sheetKey(sf::Keyboard::Key key, bool shift);
    void drawSheet(RenderContext& renderContext);
    /// Press and release while the exit card shows, and on the progress view and the overview.
    void exitReleased(sf::Vector2f mouse);
    void progressReleased(sf::Vector2f mouse);
    /// Carries out what a click or a key pressed on the progress view.
    void progressClicked(int clicked);
    void overviewReleased(sf::Vector2f mouse);
    /// Closes the overview and stops its reading.
    void closeOverview();
    /// Fills in the overview's figures as they are read.
    void followOverview();
    /// What the PIN card was opened for, and the learner a removal is about.
    enum class AdultStep { None, Remove, OldPin, NewPin, Settings, Export, OverviewExport };
    AdultStep adultStep = AdultStep::None;
    long long adultLearner = 0;
    int adultRow = -1;
    /// Whether the grown-ups have set a PIN (as last read or set).
    bool adultPinOn = false;
    /// The left button is down since a press the window saw (for holding Yes).
    bool pointerHeld = false;
    /// Opens the PIN card to check the PIN for `step`.
    void askAdultPin(AdultStep step, const std::string& title);
    /// Carries on with what the PIN card was opened for once it is done; holds Remove without
    /// a PIN; locks the panel's grown-up rows.
    void followAdultSteps(float dt);
    /// Opens the progress view of a learner chosen on the overview, over it.
    void openLearnersView(long long learner);
    /// Opens the learner's own progress view, with the notices about the record.
    void openProgressView();
    /// Hover of the menu, the panel and the worksheet follow the pointer.
    void followPointer(sf::Vector2i mouse);
    /// Lets the coach change the level and aids; the panel and the score card show the change.
    void reviewByCoach();
    /// Shows today's figures from the record on the score card (or that nothing is saved).
    void refreshScoreCard();
    /// Follows the record's saving on the card and saves settings that could not be saved.
    void keepSaving(float dt);
    /// Writes the record's two CSV files into the working folder and says where they went.
    void exportRecord();
    /// Shows how far the export under way has come, and its result once it is done.
    void followExport();
    void releaseBubbles();
    /// Opens the learners' page; without `closable` a learner must be chosen to go on.
    void openPicker(bool closable);
    /// Carries out what the learners' page asked for, with the record.
    void carryOut(const LearnerPicker::Request& request);
    /// Makes `learner` the one practising: the question on the worksheet is left as abandoned,
    /// the leaving learner's settings are kept in the record and the arriving learner's become
    /// the live settings and the settings file; the card, the coach and a new question follow.
    void switchLearner(long long learner);
    /// Shows the current learner's name on the score card.
    void showLearnerName();
    /// Gives the learner the name typed on the first-name card (nothing typed: no change).
    void keepFirstName();
    /// Puts the current learner's language in use and words again what shows.
    void applyLanguage();
    /// Makes `code` ("" for the system's) the language of `learner`, kept with their settings.
    void chooseLanguage(long long learner, const std::string& code);
    /// Tells the learners' page the languages offered and each learner's choice.
    void showLanguagesOnPicker();
};
