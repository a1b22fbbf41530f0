#pragma once

#include "app/StepFanOut.hpp"
#include "coach/Coach.hpp"
#include "effects/Bubbles.hpp"
#include "progress/ProgressView.hpp"
#include "progress/ScoreCard.hpp"
#include "record/ProgressRecord.hpp"
#include "record/RecordKeeper.hpp"
#include "settings/Settings.hpp"
#include "settings/SettingsPanel.hpp"
#include "tutor/HintCard.hpp"
#include "widgets/MenuBar.hpp"
#include "widgets/RenderContext.hpp"
#include "worksheet/Calculation.hpp"

#include <SFML/Graphics.hpp>

#include <functional>

/// The top-level object: owns the worksheet, the menu bar, the settings panel, the bubbles and
/// the about box, fans the frame's calls out to them and carries out the menu commands.
class Application {
public:
    /// Values of `state`.
    static constexpr int Running = 2;
    static constexpr int Quitting = 4;

    /// Opens the help page; the program passes the desktop's opener, tests a stand-in.
    using HelpOpener = std::function<void()>;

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
    /// Writes the worksheet's reports into the record.
    RecordKeeper recordKeeper;
    /// Today at a glance, at the top of the free column; a click opens the progress view.
    ScoreCard scoreCard;
    /// What was practised, over the whole window; while open it takes all input.
    ProgressView progressView;
    /// Chooses the next question, the level and the aids from the record (while Coach is ON).
    Coach coach;

    /// Builds the worksheet with its first question, the menu, the hidden settings panel (which
    /// saves the settings file), the bubble pool and the about box.
    Application(RenderContext& renderContext, Settings& settings,
                HelpOpener openHelp = HelpOpener());
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    /// Once per frame; `dt` in seconds. Nothing moves while the about box is shown.
    void update(float dt, sf::Vector2i mouse);
    /// A press of the left button at the event's position; acts once per press (until the
    /// release).
    void onMousePressed(sf::Vector2i mouse);
    /// Release of the left button at the event's position.
    void onMouseReleased(sf::Vector2i mouse);
    /// A key press while the progress view is open: Escape closes it, other keys do nothing.
    void onViewKey(sf::Keyboard::Key key);
    /// The program is closing: unfinished work is reported as left.
    void shutDown();
    /// Draws everything back to front: artwork, worksheet, menu, panel, about box, bubbles.
    void draw(RenderContext& renderContext);

private:
    HelpOpener helpOpener;
    /// Everyone who hears the worksheet's reports.
    StepFanOut stepListeners;

    void perform(int command);
    /// Hover of the menu, the panel and the worksheet follow the pointer.
    void followPointer(sf::Vector2i mouse);
    /// Lets the coach change the level and aids; the panel and the score card show the change.
    void reviewByCoach();
    /// Shows today's figures from the record on the score card (or that nothing is saved).
    void refreshScoreCard();
    /// Writes the record's two CSV files into the working folder and says where they went.
    void exportRecord();
    void releaseBubbles();
};
