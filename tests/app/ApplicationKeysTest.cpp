#include "app/Application.hpp"
#include "app/InputRouting.hpp"
#include "support/Offscreen.hpp"
#include "support/RuntimeTree.hpp"
#include "widgets/FocusRing.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using Key = sf::Keyboard::Key;

namespace {

sf::Event keyEvent(Key code, bool shift = false) {
    sf::Event event{};
    event.type = sf::Event::KeyPressed;
    event.key = {code, false, false, shift, false};
    return event;
}

sf::Event textEvent(sf::Uint32 unicode) {
    sf::Event event{};
    event.type = sf::Event::TextEntered;
    event.text.unicode = unicode;
    return event;
}

// The whole program driven by key events alone, with its record in a temporary tree; coach off
// so that the questions are the level's.
class ApplicationKeysTest : public ::testing::Test {
protected:
    void start() {
        settings.coach = 0;
        ASSERT_TRUE(settings.save());
        app = std::make_unique<Application>(offscreen.context, settings, [this] {
            ++helpOpened;
            return true;
        });
    }

    void press(Key key, bool shift = false) { routeEvent(*app, keyEvent(key, shift)); }

    /// Types a number as the keyboard sends it, one character event per digit.
    void type(int number) {
        for (char digit : std::to_string(number)) {
            routeEvent(*app, textEvent(static_cast<sf::Uint32>(digit)));
        }
    }

    /// Works the question on the worksheet to its end by keys, every step right.
    void finishByKeys() {
        Calculation& sheet = app->calculation;
        press(Key::Return);
        while (sheet.mode != Calculation::Finished) {
            const int expected =
                sheet.mode == Calculation::Adding ? sheet.expectedSum() : sheet.expectedProduct();
            sheet.entryBox.selectUnitsCell();
            type(expected % 10);
            type(expected / 10);
            press(Key::Return);
        }
    }

    /// Pixels of the ring's colour in the area.
    unsigned ringPixels(const sf::IntRect& area) {
        offscreen.clear();
        app->draw(offscreen.context);
        offscreen.capture();
        return offscreen.count(area, FocusRing::colour.toSf(), 0);
    }

    testsupport::RuntimeTree tree;
    testsupport::Offscreen offscreen;
    Settings settings;
    int helpOpened = 0;
    std::unique_ptr<Application> app;
};

const sf::IntRect kWindow(0, 0, 1024, 768);

} // namespace

// Once "Well done!" shows, Return and N each start the next question as the New button does;
// before that N does nothing and Return is the worksheet's.
TEST_F(ApplicationKeysTest, ReturnOrNAfterAFinishedQuestionStartsTheNext) {
    start();
    for (Key next : {Key::Return, Key::N}) {
        ASSERT_EQ(app->calculation.mode, Calculation::Setup);
        press(Key::N);
        EXPECT_EQ(app->calculation.mode, Calculation::Setup) << "N before the question";
        finishByKeys();
        ASSERT_TRUE(app->finishCard.shown());
        press(next);
        // Return on a finished worksheet alone changes nothing: the card went with a new question.
        EXPECT_EQ(app->calculation.mode, Calculation::Setup) << "key " << next;
        EXPECT_FALSE(app->finishCard.shown()) << "key " << next;
    }
}

// F2 and F3 open what a click on the score card and on the name open; Escape closes each, and
// the worksheet has its keys again.
TEST_F(ApplicationKeysTest, F2OpensTheProgressViewAndF3TheLearnersPage) {
    start();
    app->settingsPanel.visible = true;
    press(Key::F2);
    EXPECT_TRUE(app->progressView.isOpen());
    EXPECT_FALSE(app->settingsPanel.visible) << "the panel would cover the score card";
    press(Key::Escape);
    EXPECT_FALSE(app->progressView.isOpen());

    press(Key::F3);
    ASSERT_TRUE(app->picker.isOpen());
    EXPECT_TRUE(app->picker.focusShown()) << "opened by a key, the ring shows at once";
    EXPECT_GT(ringPixels(kWindow), 0u);
    press(Key::Escape);
    EXPECT_FALSE(app->picker.isOpen());

    // Back on the worksheet, Return starts the work as ever.
    press(Key::Return);
    EXPECT_TRUE(isWorkingMode(app->calculation.mode));
}

// F1 opens help; F10 hands the keys to the menu bar, where the arrows and Tab move along it,
// Escape gives the keys back and Return presses the focused button.
TEST_F(ApplicationKeysTest, F1OpensHelpAndF10WalksTheMenuBar) {
    start();
    press(Key::F1);
    EXPECT_EQ(helpOpened, 1);

    press(Key::F10);
    EXPECT_EQ(app->menuBar.focusedIndex, NewQuestion);
    press(Key::Left);
    EXPECT_EQ(app->menuBar.focusedIndex, Exit);
    press(Key::Tab);
    press(Key::Right);
    EXPECT_EQ(app->menuBar.focusedIndex, CreateQuestion);
    press(Key::Tab, true);
    EXPECT_EQ(app->menuBar.focusedIndex, NewQuestion);
    // Digits type nothing while the bar has the keys; Escape gives them back.
    routeEvent(*app, textEvent('5'));
    press(Key::Escape);
    EXPECT_EQ(app->menuBar.focusedIndex, -1);
    EXPECT_EQ(app->calculation.mode, Calculation::Setup);
    press(Key::Return);
    EXPECT_EQ(app->calculation.mode, Calculation::Multiplying) << "the worksheet has the keys";

    // Restart Question pressed from the bar: the work goes, the question stays.
    press(Key::F10);
    press(Key::Right);
    press(Key::Right);
    press(Key::Space);
    EXPECT_EQ(app->calculation.mode, Calculation::Setup);
    EXPECT_EQ(app->menuBar.focusedIndex, -1);

    // Exit from the bar closes the window.
    press(Key::F10);
    press(Key::Left);
    EXPECT_TRUE(routeEvent(*app, keyEvent(Key::Return)));
}

// Settings opened from the bar by a key takes the keys, with the ring on its first row; its rows
// change by keys; Escape closes it and the worksheet has its keys again.
TEST_F(ApplicationKeysTest, SettingsOpenedByAKeyTakesTheKeysUntilEscape) {
    start();
    const sf::IntRect panelArea(750, 215, 260, 500);
    EXPECT_EQ(ringPixels(kWindow), 0u) << "a ring before any key";
    press(Key::F10);
    for (int i = 0; i < ToggleSettings; ++i) {
        press(Key::Right);
    }
    press(Key::Return);
    ASSERT_TRUE(app->settingsPanel.visible);
    ASSERT_TRUE(app->settingsPanel.hasKeys());
    EXPECT_GT(ringPixels(panelArea), 500u);

    // Down to Hints (row 7) and switch it off; Return changed the row, not the worksheet.
    for (int i = 0; i < 7; ++i) {
        press(Key::Down);
    }
    press(Key::Return);
    EXPECT_EQ(settings.hints, 0);
    EXPECT_EQ(app->calculation.mode, Calculation::Setup);
    EXPECT_NE(tree.read("resources/settings.txt").find("Hints:OFF"), std::string::npos);

    press(Key::Escape);
    EXPECT_FALSE(app->settingsPanel.visible);
    EXPECT_EQ(ringPixels(kWindow), 0u);
    press(Key::Return);
    EXPECT_EQ(app->calculation.mode, Calculation::Multiplying);
}

// Opened by the mouse, the panel leaves every worksheet key where it was; Escape closes it.
TEST_F(ApplicationKeysTest, APanelOpenedByTheMouseLeavesTheKeysToTheWorksheet) {
    start();
    const sf::Vector2i settingsButton(791, 154);
    app->update(0.f, settingsButton);
    app->onMousePressed(settingsButton);
    app->onMouseReleased(settingsButton);
    ASSERT_TRUE(app->settingsPanel.visible);
    EXPECT_FALSE(app->settingsPanel.hasKeys());
    press(Key::Return);
    EXPECT_EQ(app->calculation.mode, Calculation::Multiplying);
    app->calculation.entryBox.selectUnitsCell();
    press(Key::Left);
    EXPECT_EQ(app->calculation.entryBox.cursor, 1);
    EXPECT_EQ(ringPixels(kWindow), 0u);
    press(Key::Escape);
    EXPECT_FALSE(app->settingsPanel.visible);
}

// With two learners the page comes up by itself with the ring on the learner chosen last; the
// arrows move it and Return chooses.
TEST_F(ApplicationKeysTest, TheLearnersPageIsWorkedByArrowsAndReturn) {
    long long zoe = 0;
    {
        ProgressRecord record("resources/progress.db");
        ASSERT_EQ(record.addLearner("Zoe", zoe), LearnerChange::Done);
    }
    start();
    ASSERT_TRUE(app->picker.isOpen());
    const long long first = app->record.learner();
    ASSERT_NE(first, zoe);
    using Part = LearnerPicker::Part;
    const LearnerPicker::Target firstTile{Part::LearnerButton, 0};
    EXPECT_EQ(app->picker.focus(), firstTile);
    const sf::FloatRect ring = FocusRing::outerBounds(app->picker.rectOf(firstTile));
    EXPECT_GT(ringPixels(sf::IntRect(static_cast<int>(ring.left), static_cast<int>(ring.top),
                                     static_cast<int>(ring.width), static_cast<int>(ring.height))),
              1000u);

    // Letters do nothing on the list; Escape cannot close a page that must be answered.
    routeEvent(*app, textEvent('z'));
    press(Key::Escape);
    ASSERT_TRUE(app->picker.isOpen());
    press(Key::Right);
    EXPECT_EQ(app->picker.focus(), (LearnerPicker::Target{Part::LearnerButton, 1}));
    press(Key::Return);
    EXPECT_FALSE(app->picker.isOpen());
    EXPECT_EQ(app->record.learner(), zoe);
    // The worksheet has the keys again.
    press(Key::Return);
    EXPECT_EQ(app->calculation.mode, Calculation::Multiplying);
}

// A learner added by keys alone: Tab to Add, Return, the name typed, Return saves.
TEST_F(ApplicationKeysTest, ALearnerIsAddedByKeysAlone) {
    long long zoe = 0;
    {
        ProgressRecord record("resources/progress.db");
        ASSERT_EQ(record.addLearner("Zoe", zoe), LearnerChange::Done);
    }
    start();
    using Part = LearnerPicker::Part;
    while (!(app->picker.focus() == LearnerPicker::Target{Part::AddButton, -1})) {
        press(Key::Tab);
    }
    press(Key::Return);
    ASSERT_TRUE(app->picker.naming());
    for (char letter : std::string("Ann")) {
        routeEvent(*app, textEvent(static_cast<sf::Uint32>(letter)));
    }
    // Tab to Cancel and back round to the field: letters go only to the field.
    press(Key::Tab);
    press(Key::Tab);
    routeEvent(*app, textEvent('x'));
    EXPECT_EQ(app->picker.nameField().text(), "Ann");
    press(Key::Tab);
    routeEvent(*app, textEvent('a'));
    EXPECT_EQ(app->picker.nameField().text(), "Anna");
    press(Key::Return);
    EXPECT_FALSE(app->picker.naming());
    ASSERT_EQ(app->record.learners().size(), 3u);
    EXPECT_EQ(app->record.learners()[2].name, "Anna");
}
