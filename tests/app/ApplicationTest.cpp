#include "app/Application.hpp"
#include "app/InputRouting.hpp"
#include "support/Offscreen.hpp"
#include "support/RuntimeTree.hpp"
#include "support/SmallDisk.hpp"

#include <sqlite3.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

const sf::Vector2i kNewQuestion(791, 71);
const sf::Vector2i kCreateQuestion(874, 71);
const sf::Vector2i kRestartQuestion(957, 71);
const sf::Vector2i kSettings(791, 154);
const sf::Vector2i kHelp(874, 154);
const sf::Vector2i kExit(957, 154);
const sf::Vector2i kLogoOnly(700, 700);    // about area only
const sf::Vector2i kBubblesOnly(950, 720); // bubble area only
const sf::Vector2i kOverlap(901, 700);     // both areas
const sf::Vector2i kEmpty(100, 600);       // nothing there

class ApplicationTest : public ::testing::Test {
protected:
    ApplicationTest()
        : app(offscreen.context, settings, [this] {
              ++helpOpened;
              return helpOpens;
          }) {}

    /// A whole click as the frame loop delivers it: a frame with the pointer there, the press,
    /// the release.
    void click(sf::Vector2i at) {
        app.update(0.f, at);
        app.onMousePressed(at);
        app.onMouseReleased(at);
    }

    int activeBubbles() const {
        return static_cast<int>(std::count_if(app.bubbles.pool.begin(), app.bubbles.pool.end(),
                                              [](const Bubble& b) { return b.life > 0; }));
    }

    /// Starts the work on the placed question and answers its first step correctly, so that the
    /// worksheet holds a partial row and a carry.
    void workFirstStep() {
        Calculation& sheet = app.calculation;
        ASSERT_EQ(sheet.mode, Calculation::Setup);
        sheet.returnPressed();
        ASSERT_EQ(sheet.mode, Calculation::Multiplying);
        int expected = sheet.expectedProduct();
        sheet.entryBox.selectUnitsCell();
        sheet.entryBox.typeDigit(static_cast<unsigned>(expected % 10));
        sheet.entryBox.typeDigit(static_cast<unsigned>(expected / 10));
        sheet.returnPressed();
        ASSERT_FALSE(sheet.partialRows.empty());
        ASSERT_FALSE(sheet.partialRows[0].empty());
    }

    testsupport::RuntimeTree tree;
    testsupport::Offscreen offscreen;
    Settings settings;
    int helpOpened = 0;
    /// What the stand-in opener answers.
    bool helpOpens = true;
    Application app;
};

} // namespace

TEST_F(ApplicationTest, StartsRunningWithTheQuestionPlacedAndEverythingClosed) {
    EXPECT_EQ(app.state, Application::Running);
    EXPECT_EQ(app.calculation.mode, Calculation::Setup);
    EXPECT_TRUE(app.calculation.setupValid());
    EXPECT_FALSE(app.settingsPanel.visible);
    EXPECT_FALSE(app.pressHandled);
    EXPECT_FALSE(app.burstReleased);
    EXPECT_FALSE(app.aboutShown);
    EXPECT_FALSE(app.aboutClosing);
    EXPECT_EQ(app.bubbleArea, sf::FloatRect(900, 680, 100, 80));
    EXPECT_EQ(app.aboutArea, sf::FloatRect(606, 675, 296, 75));
    EXPECT_EQ(app.aboutSprite.getPosition(), sf::Vector2f(260, 257));
    EXPECT_EQ(activeBubbles(), 0);
    // Building the settings panel rewrote the settings file in full.
    EXPECT_EQ(tree.read("resources/settings.txt"),
              "Difficulty:BEGINNER\nAutosetup:ON\nDirection:RTOL\nAutozeroes:ON\n"
              "Highlight:ON\nCrosscarry:ON\nInputhint:OFF\nHints:ON\nCoach:ON\n");
}

// --- press latch and about box -----------------------------------------------------------------

TEST_F(ApplicationTest, EachPressActsOnceUntilItsRelease) {
    std::srand(11);
    app.onMousePressed(kBubblesOnly);
    const int firstBurst = activeBubbles();
    EXPECT_GE(firstBurst, 1);
    EXPECT_LE(firstBurst, 6);
    EXPECT_TRUE(app.pressHandled);

    // The button is still down over several events and frames.
    for (int i = 0; i < 5; ++i) {
        app.onMousePressed(kBubblesOnly);
    }
    EXPECT_EQ(activeBubbles(), firstBurst);

    app.onMouseReleased(kBubblesOnly);
    EXPECT_FALSE(app.pressHandled);
    EXPECT_FALSE(app.burstReleased);
    app.onMousePressed(kBubblesOnly);
    EXPECT_GT(activeBubbles(), firstBurst);
}

TEST_F(ApplicationTest, AboutBoxOpensShowsClosesAndSwallowsItsClicks) {
    struct Expect {
        bool shown;
        bool closing;
        bool handled;
    };
    const auto check = [this](const char* step, Expect e) {
        EXPECT_EQ(app.aboutShown, e.shown) << step;
        EXPECT_EQ(app.aboutClosing, e.closing) << step;
        EXPECT_EQ(app.pressHandled, e.handled) << step;
    };

    app.onMousePressed(kLogoOnly);
    check("opening press", {true, true, true});
    app.onMousePressed(kLogoOnly);
    check("opening press still down", {true, true, true});
    app.onMouseReleased(kLogoOnly);
    check("opening release", {true, true, false});

    app.onMousePressed(kEmpty);
    check("closing press", {false, true, false});
    app.onMousePressed(kEmpty);
    check("closing press still down", {false, true, false});
    app.onMouseReleased(kEmpty);
    check("closing release", {false, false, false});

    app.onMousePressed(kEmpty);
    check("next press is handled normally", {false, false, true});
    app.onMouseReleased(kEmpty);
    check("and its release", {false, false, false});
}

TEST_F(ApplicationTest, NothingMovesWhileTheAboutBoxIsShown) {
    app.onMousePressed(kOverlap);
    app.onMouseReleased(kOverlap);
    ASSERT_TRUE(app.aboutShown);
    ASSERT_GT(activeBubbles(), 0);
    const Bubble first = app.bubbles.pool[0];

    // Not even hovering the menu changes anything.
    app.update(0.5f, kExit);
    EXPECT_EQ(app.bubbles.pool[0].x, first.x);
    EXPECT_EQ(app.bubbles.pool[0].y, first.y);
    EXPECT_EQ(app.bubbles.pool[0].life, first.life);
    EXPECT_EQ(app.menuBar.hoveredIndex, -1);

    // Closing the box lets time run again.
    app.onMousePressed(kEmpty);
    app.onMouseReleased(kEmpty);
    app.update(0.5f, kExit);
    EXPECT_NE(app.bubbles.pool[0].x, first.x);
    EXPECT_LT(app.bubbles.pool[0].life, first.life);
    EXPECT_EQ(app.menuBar.hoveredIndex, 5);
}

// What keeps the frames coming (and the sound device mixing): only what moves or sounds by
// itself, and nothing while the about box or the progress view holds everything still.
TEST_F(ApplicationTest, AnimatesOnlyWhileSomethingMovesByItself) {
    EXPECT_FALSE(app.animating()) << "the set-up screen sits still";
    click(kNewQuestion);
    app.update(0.016f, kExit);
    EXPECT_FALSE(app.animating()) << "hovering and clicking the menu move nothing by themselves";

    click(kBubblesOnly);
    ASSERT_GT(activeBubbles(), 0);
    EXPECT_TRUE(app.animating()) << "bubbles in the air";
    app.onMousePressed(kLogoOnly);
    ASSERT_TRUE(app.aboutShown);
    EXPECT_FALSE(app.animating()) << "the about box stops the bubbles";
    app.onMouseReleased(kLogoOnly);
    click(kEmpty);
    ASSERT_FALSE(app.aboutShown);
    EXPECT_TRUE(app.animating());
    for (int frame = 0; frame < 1000 && activeBubbles() > 0; ++frame) {
        app.update(0.1f, kEmpty);
    }
    ASSERT_EQ(activeBubbles(), 0);
    // The last pop has only just started to sound: the sound device must not be paused yet.
    EXPECT_TRUE(app.animating()) << "a pop still sounds";
    app.progressView.open(ProgressFigures());
    EXPECT_TRUE(app.animating()) << "a pop sounds on behind the progress view";
    app.progressView.close();
    for (Bubble& bubble : app.bubbles.pool) {
        bubble.sound.stop();
    }
    EXPECT_FALSE(app.animating()) << "every bubble has popped and gone quiet";

    TodayFigures today;
    app.scoreCard.show(today);
    today.finished = 1;
    today.stars = {true};
    app.scoreCard.show(today);
    EXPECT_TRUE(app.animating()) << "a new star grows";
    app.progressView.open(ProgressFigures());
    EXPECT_FALSE(app.animating()) << "the open progress view stops the star";
    app.progressView.close();
    app.update(ScoreCard::growSeconds, kEmpty);
    EXPECT_FALSE(app.animating()) << "the star has grown";

    // A press on a placed number picks it up until the release.
    ASSERT_TRUE(app.calculation.firstPlaced);
    const Digit& units = app.calculation.firstDigits[0];
    const sf::Vector2i onIt(static_cast<int>(units.x) + 10, static_cast<int>(units.y) + 24);
    app.update(0.016f, onIt);
    app.onMousePressed(onIt);
    ASSERT_NE(app.calculation.dragging, 0);
    EXPECT_TRUE(app.animating()) << "a number being dragged";
    app.onMouseReleased(onIt);
    EXPECT_FALSE(app.animating());
}

TEST_F(ApplicationTest, PressOnTheOverlapStripKeepsTheBurstLatchedAcrossTheAboutBox) {
    app.onMousePressed(kOverlap);
    const int burst = activeBubbles();
    EXPECT_GE(burst, 1);
    EXPECT_LE(burst, 6);
    EXPECT_TRUE(app.burstReleased);
    EXPECT_TRUE(app.aboutShown);

    // Its release and the closing click's release end early: the latch stays set.
    app.onMouseReleased(kOverlap);
    EXPECT_TRUE(app.burstReleased);
    app.onMousePressed(kBubblesOnly);
    app.onMouseReleased(kBubblesOnly);
    EXPECT_FALSE(app.aboutShown);
    EXPECT_TRUE(app.burstReleased);
    EXPECT_EQ(activeBubbles(), burst);

    // So the next press on the bubbles releases none; its release clears the latch.
    app.onMousePressed(kBubblesOnly);
    EXPECT_EQ(activeBubbles(), burst);
    app.onMouseReleased(kBubblesOnly);
    EXPECT_FALSE(app.burstReleased);
    app.onMousePressed(kBubblesOnly);
    EXPECT_GT(activeBubbles(), burst);
}

TEST_F(ApplicationTest, PressWithEveryBubbleInTheAirReleasesNoneAndLatchesNothing) {
    for (Bubble& bubble : app.bubbles.pool) {
        bubble.life = 5;
    }
    app.onMousePressed(kBubblesOnly);
    EXPECT_FALSE(app.burstReleased);
    EXPECT_EQ(activeBubbles(), 50);

    // One bubble pops: the next press can reuse it.
    app.onMouseReleased(kBubblesOnly);
    app.bubbles.pool[17].life = 0;
    app.onMousePressed(kBubblesOnly);
    EXPECT_EQ(activeBubbles(), 50);
    EXPECT_GT(app.bubbles.pool[17].life, 0.f);
}

TEST_F(ApplicationTest, BubbleAndAboutAreasIncludeTheirEdges) {
    struct Case {
        sf::Vector2i at;
        bool bubbles;
        bool about;
    };
    const Case cases[] = {
        {{900, 680}, true, true},   {{1000, 760}, true, false}, {{1001, 720}, false, false},
        {{950, 761}, false, false}, {{899, 700}, false, true},  {{606, 675}, false, true},
        {{902, 750}, true, true},   {{903, 750}, true, false},  {{605, 700}, false, false},
        {{700, 674}, false, false}, {{700, 751}, false, false},
    };
    for (const Case& c : cases) {
        for (Bubble& bubble : app.bubbles.pool) {
            bubble.life = 0;
        }
        app.burstReleased = false;
        app.aboutShown = app.aboutClosing = false;
        app.pressHandled = false;
        app.onMousePressed(c.at);
        EXPECT_EQ(activeBubbles() > 0, c.bubbles) << c.at.x << "," << c.at.y;
        EXPECT_EQ(app.aboutShown, c.about) << c.at.x << "," << c.at.y;
    }
}

TEST_F(ApplicationTest, TheClickThatClosesTheAboutBoxReachesNothingElse) {
    for (sf::Vector2i target : {kExit, kSettings, kHelp, kCreateQuestion}) {
        click(kLogoOnly);
        ASSERT_TRUE(app.aboutShown);
        click(target);
        EXPECT_FALSE(app.aboutShown);
        EXPECT_FALSE(app.aboutClosing);
        EXPECT_EQ(app.state, Application::Running);
        EXPECT_FALSE(app.settingsPanel.visible);
        EXPECT_EQ(helpOpened, 0);
        EXPECT_EQ(app.calculation.mode, Calculation::Setup);
    }
    // The box is gone and the same button now works.
    click(kSettings);
    EXPECT_TRUE(app.settingsPanel.visible);
}

TEST_F(ApplicationTest, TheReleaseOfTheOpeningPressIsSkipped) {
    // The press opens the box; the pointer is then dragged onto Exit and let go there.
    app.update(0.f, kLogoOnly);
    app.onMousePressed(kLogoOnly);
    app.onMouseReleased(kExit);
    EXPECT_EQ(app.state, Application::Running);
    EXPECT_TRUE(app.aboutShown);
}

// --- menu commands ------------------------------------------------------------------------------

TEST_F(ApplicationTest, NewQuestionReplacesTheQuestionAndReturnsToSetup) {
    workFirstStep();
    app.calculation.firstNumber = 999999;
    app.calculation.secondNumber = 999999;
    settings.directionChangeable = false;

    click(kNewQuestion);
    const Calculation& sheet = app.calculation;
    EXPECT_EQ(sheet.mode, Calculation::Setup);
    // A beginner's question: a one-digit and a two- or three-digit number.
    EXPECT_LT(std::min(sheet.firstNumber, sheet.secondNumber), 10);
    EXPECT_LT(std::max(sheet.firstNumber, sheet.secondNumber), 1000);
    EXPECT_TRUE(sheet.partialRows.empty());
    EXPECT_TRUE(sheet.carries.empty());
    EXPECT_TRUE(sheet.sumDigits.empty());
    EXPECT_TRUE(sheet.setupValid());
    EXPECT_TRUE(settings.directionChangeable);
}

TEST_F(ApplicationTest, CreateQuestionEntersOperandEntryWithNoWorkLeft) {
    workFirstStep();
    ASSERT_FALSE(app.calculation.carries.empty());
    app.calculation.sumDigits.push_back(Digit(5, Colour(150, 50, 150, 255), false));

    click(kCreateQuestion);
    EXPECT_EQ(app.calculation.mode, Calculation::Entry);
    EXPECT_TRUE(app.calculation.partialRows.empty());
    EXPECT_TRUE(app.calculation.carries.empty());
    EXPECT_TRUE(app.calculation.sumDigits.empty());
}

TEST_F(ApplicationTest, RestartQuestionKeepsTheQuestionAndDropsTheWork) {
    const int first = app.calculation.firstNumber;
    const int second = app.calculation.secondNumber;
    workFirstStep();

    click(kRestartQuestion);
    EXPECT_EQ(app.calculation.mode, Calculation::Setup);
    EXPECT_EQ(app.calculation.firstNumber, first);
    EXPECT_EQ(app.calculation.secondNumber, second);
    EXPECT_TRUE(app.calculation.partialRows.empty());
    EXPECT_TRUE(app.calculation.carries.empty());
    EXPECT_TRUE(app.calculation.setupValid());
}

TEST_F(ApplicationTest, SettingsToggleThePanel) {
    click(kSettings);
    EXPECT_TRUE(app.settingsPanel.visible);
    click(kSettings);
    EXPECT_FALSE(app.settingsPanel.visible);
}

TEST_F(ApplicationTest, HelpCallsTheOpenerOncePerClick) {
    click(kHelp);
    EXPECT_EQ(helpOpened, 1);
    click(kHelp);
    EXPECT_EQ(helpOpened, 2);
    EXPECT_EQ(app.state, Application::Running);
}

// Help that cannot open says so in the window, with the page's path, for a few seconds; a later
// Help that opens takes the message away.
TEST_F(ApplicationTest, HelpThatCannotOpenShowsWhereThePageIs) {
    helpOpens = false;
    click(kHelp);
    ASSERT_TRUE(app.notice.shown());
    std::string words;
    for (const std::string& line : app.notice.lines()) {
        words += line;
    }
    EXPECT_NE(words.find("Help/help.html"), std::string::npos) << words;
    app.update(Application::helpNoticeSeconds - 0.5f, kEmpty);
    EXPECT_TRUE(app.notice.shown());
    app.update(1.0f, kEmpty);
    EXPECT_FALSE(app.notice.shown());

    // The viewer giving up after it started is reported by the frame loop the same way.
    app.helpFailed();
    EXPECT_TRUE(app.notice.shown());
    helpOpens = true;
    click(kHelp);
    EXPECT_FALSE(app.notice.shown());
}

// Over the score card the pointer becomes a hand and the card lights; not while the settings
// panel covers it or the progress view is open.
TEST_F(ApplicationTest, TheScoreCardLightsAndAsksForAHandUnderThePointer) {
    const sf::Vector2i onCard(ScoreCard::area.left + 40, ScoreCard::area.top + 40);
    app.update(0.f, onCard);
    EXPECT_TRUE(app.scoreCard.hovered());
    EXPECT_TRUE(app.wantsHandPointer());
    app.update(0.f, kEmpty);
    EXPECT_FALSE(app.wantsHandPointer());

    click(kSettings);
    app.update(0.f, onCard);
    EXPECT_FALSE(app.wantsHandPointer());
    click(kSettings);

    click(onCard);
    ASSERT_TRUE(app.progressView.isOpen());
    app.update(0.f, onCard);
    EXPECT_FALSE(app.wantsHandPointer());
    EXPECT_FALSE(app.scoreCard.hovered());
}

// The worksheet's report of a finished question reaches the finish card, drawn in the free
// column and gone at the next command; with Hints off it never shows.
TEST_F(ApplicationTest, AFinishedQuestionIsPraisedUntilTheNextCommand) {
    for (int hints : {1, 0}) {
        SCOPED_TRACE(hints);
        settings.hints = hints;
        WorkStarted work;
        work.first = 23;
        work.second = 45;
        work.product = 1035;
        app.calculation.listener->workStarted(work);
        app.calculation.listener->workFinished(WorkFinished{1035});
        EXPECT_EQ(app.finishCard.shown(), hints == 1);
        app.update(1.0f, kEmpty);

        offscreen.clear();
        app.draw(offscreen.context);
        offscreen.capture();
        const sf::Color bandBlue(44, 47, 140);
        const unsigned band =
            offscreen.count(sf::IntRect(static_cast<int>(FinishCard::area.left) + 4,
                                        static_cast<int>(FinishCard::area.top) + 4, 250, 30),
                            bandBlue, 10);
        if (hints == 1) {
            EXPECT_GT(band, 2000u);
        } else {
            EXPECT_EQ(band, 0u);
        }

        click(kSettings);
        click(kSettings);
        EXPECT_FALSE(app.finishCard.shown());
    }
}

TEST_F(ApplicationTest, ExitQuitsOnTheReleaseOverTheButton) {
    app.update(0.f, kExit);
    app.onMousePressed(kExit);
    EXPECT_EQ(app.state, Application::Running);
    app.onMouseReleased(kExit);
    EXPECT_EQ(app.state, Application::Quitting);
}

TEST_F(ApplicationTest, PressOnExitReleasedElsewhereDoesNotQuit) {
    app.update(0.f, kExit);
    app.onMousePressed(kExit);
    app.onMouseReleased(kEmpty);
    EXPECT_EQ(app.state, Application::Running);
}

TEST_F(ApplicationTest, ClickOnTheOpenPanelReachesTheSettings) {
    click(kSettings);
    ASSERT_TRUE(app.settingsPanel.visible);
    // The Input hint toggle of the panel.
    const sf::Vector2i inputHint(810, 610);
    click(inputHint);
    EXPECT_EQ(settings.inputhint, 1);
    EXPECT_NE(tree.read("resources/settings.txt").find("Inputhint:ON"), std::string::npos);

    // Hidden, the panel takes no clicks.
    click(kSettings);
    click(inputHint);
    EXPECT_EQ(settings.inputhint, 1);
}

TEST_F(ApplicationTest, ShownPanelOverTheLogoTakesThePressesThere) {
    // The foot of the Hints switch lies over the about area, the panel's bottom edge over the
    // bubble area.
    const sf::Vector2i hintsFoot(810, 680);
    const sf::Vector2i panelFootOverBubbles(950, 700);
    click(kSettings);
    click(hintsFoot);
    EXPECT_EQ(settings.hints, 0);
    EXPECT_FALSE(app.aboutShown);
    EXPECT_NE(tree.read("resources/settings.txt").find("Hints:OFF\n"), std::string::npos);
    click(panelFootOverBubbles);
    EXPECT_EQ(activeBubbles(), 0);
    EXPECT_FALSE(app.aboutShown);

    // With the panel hidden the logo answers there again.
    click(kSettings);
    click(panelFootOverBubbles);
    EXPECT_GE(activeBubbles(), 1);
    click(hintsFoot);
    EXPECT_TRUE(app.aboutShown);
    EXPECT_EQ(settings.hints, 0);
}

// --- drawing
// ---------------------------------------------------------------------------------------

TEST_F(ApplicationTest, AboutBoxIsDrawnOverTheWorksheetAndBubblesOverIt) {
    const sf::Vector2u size = app.aboutTexture.getSize();
    ASSERT_GT(size.x, 0u) << "resources/images/about.png did not load";
    const unsigned cx = 260 + size.x / 2;
    const unsigned cy = 257 + size.y / 2;

    offscreen.clear();
    app.draw(offscreen.context);
    offscreen.capture();
    const sf::Image plain = offscreen.texture.getTexture().copyToImage();

    app.aboutShown = true;
    offscreen.clear();
    app.draw(offscreen.context);
    offscreen.capture();
    const sf::Image withAbout = offscreen.texture.getTexture().copyToImage();

    // The box covers its whole rectangle: count the pixels that changed over a grid of probes.
    unsigned changed = 0;
    unsigned probes = 0;
    for (unsigned y = 257 + 5; y < 257 + size.y - 5; y += 10) {
        for (unsigned x = 260 + 5; x < 260 + size.x - 5; x += 10) {
            ++probes;
            changed += plain.getPixel(x, y) != withAbout.getPixel(x, y) ? 1 : 0;
        }
    }
    EXPECT_GT(changed, probes / 2);

    // A bubble standing on the box is drawn above it.
    ASSERT_TRUE(app.bubbles.spawn());
    Bubble& bubble = app.bubbles.pool[0];
    bubble.x = static_cast<float>(cx) - 33.5f;
    bubble.y = static_cast<float>(cy) - 33.5f;
    bubble.sprite.setPosition(bubble.x, bubble.y);
    bubble.underlay.setPosition(bubble.x + 5, bubble.y);
    offscreen.clear();
    app.draw(offscreen.context);
    offscreen.capture();
    unsigned covered = 0;
    for (unsigned d = 0; d < 20; d += 4) {
        covered += offscreen.pixel(cx - 10 + d, cy) != withAbout.getPixel(cx - 10 + d, cy) ? 1 : 0;
    }
    EXPECT_GT(covered, 0u);
}

TEST_F(ApplicationTest, ArtworkAndLogoAreDrawnInTheBottomCorners) {
    offscreen.clear();
    app.draw(offscreen.context);
    offscreen.capture();
    const sf::Color grey(200, 200, 200);
    const auto differing = [this, grey](sf::IntRect area) {
        return area.width * area.height - static_cast<int>(offscreen.count(area, grey, 0));
    };
    EXPECT_GT(differing({35, 690, 200, 50}), 100) << "title artwork";
    EXPECT_GT(differing({610, 680, 250, 60}), 100) << "logo";
}

namespace {

/// A window event of the given type at a point (for presses and releases) or of a key.
sf::Event eventAt(sf::Event::EventType type, sf::Vector2i at = {0, 0}) {
    sf::Event event{};
    event.type = type;
    event.mouseButton = {sf::Mouse::Left, at.x, at.y};
    if (type == sf::Event::KeyPressed) {
        event.key.code = sf::Keyboard::Return;
    }
    return event;
}

/// A whole click through the event routing: true when the window is to close.
bool routedClick(Application& app, sf::Vector2i at) {
    app.update(0.f, at);
    const bool onPress = routeEvent(app, eventAt(sf::Event::MouseButtonPressed, at));
    return routeEvent(app, eventAt(sf::Event::MouseButtonReleased, at)) || onPress;
}

} // namespace

// Writes wait for another program's lock, and at exit the disk is full with no reserve left, so
// not even the journal finds room: the window
// stays, says so in the free column and hears no keys; Exit again with room closes it and
// every step is kept; Exit anyway closes it as it is, keeping what fits.
TEST(ApplicationExit, WithNoRoomForThePracticeTheWindowStaysUntilExitAgainOrExitAnyway) {
    for (const bool leaveAnyway : {false, true}) {
        SCOPED_TRACE(leaveAnyway ? "Exit anyway" : "Exit again with room");
        const testsupport::SmallDisk disk(2 * 1024 * 1024);
        SKIP_WITHOUT_SMALL_DISK(disk);
        const testsupport::RuntimeTree tree;
        testsupport::Offscreen offscreen;
        Settings settings;
        const std::string path = disk.file("progress.db");
        long long accepted = 0;
        // Held until the program closed, so its log keeps its room on the disk.
        sqlite3* holder = nullptr;
        {
            Application app(
                offscreen.context, settings, [] { return true; }, path);
            ASSERT_TRUE(app.record.available());
            app.record.waitForCheck();
            // Another program holds the file while the learner practises: the steps wait.
            ASSERT_EQ(sqlite3_open_v2(path.c_str(), &holder, SQLITE_OPEN_READWRITE, nullptr),
                      SQLITE_OK);
            sqlite3_busy_timeout(holder, 5000);
            ASSERT_EQ(sqlite3_exec(holder, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr),
                      SQLITE_OK);
            StepChecked step;
            step.phase = StepPhase::Multiply;
            step.upperDigit = 3;
            step.lowerDigit = 4;
            step.expected = 12;
            step.unitsTyped = 2;
            step.carryTyped = 1;
            step.correct = true;
            for (int q = 0; q < 10; ++q) {
                app.record.startQuestion(WorkStarted{});
                for (int s = 0; s < 20; ++s) {
                    accepted += app.record.addStep(step, "", 1.0) != 0 ? 1 : 0;
                }
                app.record.endQuestion("finished");
            }
            // Then the disk fills, and no reserve is left to give up.
            disk.fill();
            std::filesystem::remove(path + ".journal-reserve");
            disk.fill();
            const int mode = app.calculation.mode;

            EXPECT_FALSE(routeEvent(app, eventAt(sf::Event::Closed)));
            EXPECT_TRUE(app.exitHeld());
            EXPECT_EQ(app.state, Application::Running);
            EXPECT_FALSE(app.exitCard.lines().empty());
            offscreen.clear();
            app.draw(offscreen.context);
            offscreen.capture();
            if (const char* folder = std::getenv("POMMAVEL_SHOTS")) {
                offscreen.texture.getTexture().copyToImage().saveToFile(std::string(folder) +
                                                                        "/exit-held.png");
            }
            const sf::FloatRect& card = ExitCard::area;
            EXPECT_GT(offscreen.count(sf::IntRect(static_cast<int>(card.left) + 4,
                                                  static_cast<int>(card.top) + 4, 250, 30),
                                      sf::Color(44, 47, 140), 10),
                      2000u)
                << "the card's band is not drawn";
            // Keys do nothing meanwhile, and a second close without room keeps it open.
            EXPECT_FALSE(routeEvent(app, eventAt(sf::Event::KeyPressed)));
            EXPECT_EQ(app.calculation.mode, mode);
            EXPECT_FALSE(routeEvent(app, eventAt(sf::Event::Closed)));
            EXPECT_TRUE(app.exitHeld());

            if (leaveAnyway) {
                const sf::FloatRect leave = app.exitCard.leaveArea();
                const sf::Vector2i onLeave(static_cast<int>(leave.left + leave.width / 2),
                                           static_cast<int>(leave.top + leave.height / 2));
                EXPECT_TRUE(routedClick(app, onLeave));
            } else {
                disk.giveRoom();
                EXPECT_TRUE(routedClick(app, kExit));
                EXPECT_FALSE(app.exitHeld());
            }
        }
        sqlite3_close_v2(holder);
        disk.giveRoom();
        ProgressRecord again(path);
        again.waitForCheck();
        ASSERT_TRUE(again.flush(std::chrono::seconds(20)));
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
        sqlite3_stmt* count = nullptr;
        sqlite3_prepare_v2(db, "SELECT COUNT(*) FROM steps", -1, &count, nullptr);
        sqlite3_step(count);
        const long long steps = sqlite3_column_int64(count, 0);
        sqlite3_finalize(count);
        sqlite3_close_v2(db);
        if (leaveAnyway) {
            EXPECT_LT(steps, accepted) << "the full disk kept everything: nothing was left over";
        } else {
            EXPECT_EQ(steps, accepted);
        }
    }
}
