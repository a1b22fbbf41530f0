#include "app/InputRouting.hpp"
#include "app/Application.hpp"
#include "support/Offscreen.hpp"
#include "support/RuntimeTree.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using Key = sf::Keyboard::Key;

namespace {

constexpr int kWorkingModes[] = {Calculation::Multiplying, Calculation::Adding,
                                 Calculation::MultiplyingWrong, Calculation::AddingWrong};

// Keys and typed characters on a bare worksheet, with the default settings (automatic set-up
// on, so the first question already stands in the grid).
class KeyRoutingTest : public ::testing::Test {
protected:
    Calculation& sheet() { return calculation; }
    EntryBox& box() { return calculation.entryBox; }
    OperandEntry& fields() { return calculation.operandEntry; }

    /// Presses the keys one after the other.
    void press(const std::vector<Key>& keys) {
        for (Key key : keys) {
            routeKey(sheet(), key);
        }
    }

    testsupport::Offscreen offscreen;
    Settings settings;
    Calculation calculation{&offscreen.context, &settings};
};

// Whole window events reach the program through the application: the program minus the window
// and the learning record (kept in a folder that does not exist, so it is not kept this run).
// The panel saves its settings into the temporary tree.
class EventRoutingTest : public ::testing::Test {
protected:
    EventRoutingTest()
        : app(
              offscreen.context, settings, [] { return true; },
              tree.file("no-record/progress.db")) {}

    Calculation& sheet() { return app.calculation; }
    EntryBox& box() { return app.calculation.entryBox; }

    testsupport::RuntimeTree tree;
    testsupport::Offscreen offscreen;
    Settings settings;
    Application app;
};

sf::Event keyEvent(Key code) {
    sf::Event event{};
    event.type = sf::Event::KeyPressed;
    event.key = {code, false, false, false, false};
    return event;
}

sf::Event textEvent(sf::Uint32 unicode) {
    sf::Event event{};
    event.type = sf::Event::TextEntered;
    event.text.unicode = unicode;
    return event;
}

sf::Event buttonEvent(sf::Event::EventType type, sf::Mouse::Button button, sf::Vector2i at) {
    sf::Event event{};
    event.type = type;
    event.mouseButton = {button, at.x, at.y};
    return event;
}

sf::Event plainEvent(sf::Event::EventType type) {
    sf::Event event{};
    event.type = type;
    return event;
}

} // namespace

// --- keys in the working modes --------------------------------------------------------------

TEST_F(KeyRoutingTest, CursorKeysInEveryWorkingModeFollowTheTableOrder) {
    struct Case {
        std::vector<Key> keys;
        int startCursor;
        int expectedCursor;
    };
    const std::vector<Case> cases = {
        {{Key::Left}, 0, 1},
        {{Key::Down}, 0, 1},
        {{Key::Right}, 1, 0},
        {{Key::Up}, 1, 0},
        {{Key::Tab}, 0, 1},
        {{Key::Space}, 1, 0},
        // Keys act in the order pressed: Left selects the carry, then Tab toggles back.
        {{Key::Left, Key::Tab}, 0, 0},
        {{Key::Tab, Key::Left}, 0, 1},
        {{Key::Right, Key::Space}, 0, 1},
        {{Key::Left, Key::Right}, 0, 0},
        {{Key::Up, Key::Down}, 0, 1},
        {{Key::Tab, Key::Space}, 1, 1},
        {{Key::Escape}, 1, 1},
        {{Key::A, Key::Num5}, 0, 0},
        {{}, 1, 1},
    };
    for (int mode : kWorkingModes) {
        for (const Case& c : cases) {
            sheet().mode = mode;
            if (c.startCursor == 0) {
                box().selectUnitsCell();
            } else {
                box().selectCarryCell();
            }
            press(c.keys);
            EXPECT_EQ(box().cursor, c.expectedCursor)
                << "mode " << mode << ", " << c.keys.size() << " keys, first "
                << (c.keys.empty() ? -1 : int(c.keys.front())) << ", start " << c.startCursor;
            EXPECT_EQ(sheet().mode, mode);
        }
    }
}

TEST_F(KeyRoutingTest, BackSpaceMovesToTheOtherCellAndClearsIt) {
    sheet().mode = Calculation::Multiplying;
    box().selectUnitsCell();
    routeText(sheet(), '7');
    ASSERT_EQ(box().cursor, 1);

    press({Key::BackSpace});
    EXPECT_EQ(box().cursor, 0);
    EXPECT_TRUE(box().unitsCell.blank);

    // Units 7, carry 4: BackSpace erases the carry, the digit typed last.
    routeText(sheet(), '7');
    routeText(sheet(), '4');
    ASSERT_EQ(box().cursor, 0);
    press({Key::BackSpace});
    EXPECT_EQ(box().cursor, 1);
    EXPECT_TRUE(box().carryCell.blank);
    EXPECT_FALSE(box().unitsCell.blank);
    EXPECT_EQ(box().unitsCell.value, 7);
}

TEST_F(KeyRoutingTest, DeleteClearsTheCurrentCellWithoutMoving) {
    sheet().mode = Calculation::AddingWrong;
    box().selectUnitsCell();
    routeText(sheet(), '3');
    routeText(sheet(), '8');
    ASSERT_EQ(box().cursor, 0);

    press({Key::Delete});
    EXPECT_EQ(box().cursor, 0);
    EXPECT_TRUE(box().unitsCell.blank);
    EXPECT_FALSE(box().carryCell.blank);
    EXPECT_EQ(box().carryCell.value, 8);
}

// --- keys while a question is typed -----------------------------------------------------------

TEST_F(KeyRoutingTest, EntryModeKeysEditAndSwitchTheFields) {
    struct Case {
        std::vector<Key> keys;
        int expectedFirst;
        bool expectedFirstSelected;
    };
    const std::vector<Case> cases = {
        {{Key::BackSpace}, 30, true},
        {{Key::Delete}, 30, true},
        {{Key::BackSpace, Key::Delete}, 3, true},
        {{Key::Left}, 305, false},
        {{Key::Right}, 305, false},
        {{Key::Tab}, 305, false},
        {{Key::Space}, 305, false},
        {{Key::Left, Key::Tab}, 305, true},
        {{Key::Left, Key::Right, Key::Tab}, 305, false},
        {{Key::Up}, 305, true},
        {{Key::Down}, 305, true},
        // Delete edits the first field, then Left switches.
        {{Key::Delete, Key::Left}, 30, false},
    };
    for (const Case& c : cases) {
        sheet().mode = Calculation::Entry;
        fields().firstValue = 305;
        fields().secondValue = 41;
        fields().firstSelected = true;
        press(c.keys);
        EXPECT_EQ(fields().firstValue, c.expectedFirst) << "first key " << int(c.keys.front());
        EXPECT_EQ(fields().secondValue, 41) << "first key " << int(c.keys.front());
        EXPECT_EQ(fields().firstSelected, c.expectedFirstSelected)
            << "first key " << int(c.keys.front());
        EXPECT_EQ(sheet().mode, Calculation::Entry);
    }
}

TEST_F(KeyRoutingTest, EntryModeKeysLeaveTheAnswerBoxAlone) {
    sheet().mode = Calculation::Entry;
    box().selectUnitsCell();
    press({Key::BackSpace, Key::Delete, Key::Left, Key::Down, Key::Tab});
    EXPECT_EQ(box().cursor, 0);
}

// --- set-up and finished: only Return -------------------------------------------------------

TEST_F(KeyRoutingTest, SetupAndFinishedIgnoreEveryKeyButReturn) {
    const std::vector<Key> allButReturn = {Key::BackSpace, Key::Delete, Key::Left, Key::Right,
                                           Key::Up,        Key::Down,   Key::Tab,  Key::Space};
    for (int mode : {Calculation::Setup, Calculation::Finished}) {
        sheet().mode = mode;
        box().selectUnitsCell();
        box().unitsCell.blank = false;
        box().unitsCell.value = 6;
        fields().firstValue = 12;
        fields().firstSelected = true;
        press(allButReturn);
        EXPECT_EQ(sheet().mode, mode);
        EXPECT_EQ(box().cursor, 0) << "mode " << mode;
        EXPECT_FALSE(box().unitsCell.blank) << "mode " << mode;
        EXPECT_EQ(fields().firstValue, 12) << "mode " << mode;
        EXPECT_TRUE(fields().firstSelected) << "mode " << mode;
    }
}

TEST_F(KeyRoutingTest, ReturnInSetupStartsTheWorkAndLaterKeysSeeTheNewMode) {
    // The default automatic set-up has already placed both numbers.
    ASSERT_EQ(sheet().mode, Calculation::Setup);
    ASSERT_TRUE(sheet().setupValid());
    box().selectUnitsCell();

    press({Key::Return, Key::Left});
    EXPECT_EQ(sheet().mode, Calculation::Multiplying);
    // Left was read in the working mode that Return had just entered.
    EXPECT_EQ(box().cursor, 1);
}

TEST_F(KeyRoutingTest, ReturnInFinishedChangesNothing) {
    sheet().mode = Calculation::Finished;
    press({Key::Return});
    EXPECT_EQ(sheet().mode, Calculation::Finished);
}

// --- typed characters -------------------------------------------------------------------------

TEST_F(KeyRoutingTest, OnlyDigitCharactersReachTheAnswerBox) {
    for (int mode : kWorkingModes) {
        for (sf::Uint32 ch = '0'; ch <= '9'; ++ch) {
            sheet().mode = mode;
            box().selectUnitsCell();
            box().clearCell();
            routeText(sheet(), ch);
            EXPECT_FALSE(box().unitsCell.blank);
            EXPECT_EQ(box().unitsCell.value, ch - '0') << "mode " << mode;
            EXPECT_EQ(box().cursor, 1);
        }
    }
    // Neighbours of the digits, a shifted digit key, a letter and non-Latin digits.
    for (sf::Uint32 ch :
         {sf::Uint32('/'), sf::Uint32(':'), sf::Uint32('%'), sf::Uint32('a'), sf::Uint32(' '),
          sf::Uint32(0xB2), sf::Uint32(0x663), sf::Uint32(0xFF15), sf::Uint32(0x30 + 0x10000)}) {
        sheet().mode = Calculation::Multiplying;
        box().selectUnitsCell();
        box().clearCell();
        routeText(sheet(), ch);
        EXPECT_TRUE(box().unitsCell.blank) << "character " << ch;
        EXPECT_EQ(box().cursor, 0) << "character " << ch;
    }
}

TEST_F(KeyRoutingTest, DigitCharactersInEntryModeGoToTheSelectedField) {
    sheet().mode = Calculation::Entry;
    fields().firstValue = 0;
    fields().secondValue = 0;
    fields().firstSelected = true;
    for (sf::Uint32 ch : {sf::Uint32('1'), sf::Uint32('x'), sf::Uint32('2')}) {
        routeText(sheet(), ch);
    }
    fields().firstSelected = false;
    routeText(sheet(), '9');
    EXPECT_EQ(fields().firstValue, 12);
    EXPECT_EQ(fields().secondValue, 9);
}

TEST_F(KeyRoutingTest, DigitCharactersInSetupAndFinishedDoNothing) {
    for (int mode : {Calculation::Setup, Calculation::Finished}) {
        sheet().mode = mode;
        box().selectUnitsCell();
        box().clearCell();
        fields().firstValue = 4;
        fields().firstSelected = true;
        routeText(sheet(), '5');
        EXPECT_TRUE(box().unitsCell.blank) << "mode " << mode;
        EXPECT_EQ(box().cursor, 0) << "mode " << mode;
        EXPECT_EQ(fields().firstValue, 4) << "mode " << mode;
    }
}

// --- whole events ---------------------------------------------------------------------------

TEST_F(EventRoutingTest, AKeyPressEventRunsItsOwnKeyOncePerEvent) {
    sheet().mode = Calculation::Multiplying;
    box().selectUnitsCell();

    // Nothing is held any more when the event is handled: the event's own key acts.
    EXPECT_FALSE(routeEvent(app, keyEvent(Key::Left)));
    EXPECT_EQ(box().cursor, 1);
    EXPECT_FALSE(routeEvent(app, keyEvent(Key::Right)));
    EXPECT_EQ(box().cursor, 0);

    // Auto-repeat of a held Tab: every repeated event toggles again.
    for (int repeat = 1; repeat <= 3; ++repeat) {
        routeEvent(app, keyEvent(Key::Tab));
        EXPECT_EQ(box().cursor, repeat % 2) << "repeat " << repeat;
    }

    // With Tab still held, Delete clears the carry cell and does not toggle the cursor again.
    routeText(sheet(), '4');
    ASSERT_EQ(box().cursor, 0);
    box().selectCarryCell();
    routeEvent(app, keyEvent(Key::Delete));
    EXPECT_EQ(box().cursor, 1);
    EXPECT_TRUE(box().carryCell.blank);
    EXPECT_FALSE(box().unitsCell.blank);
}

TEST_F(EventRoutingTest, QuickTapsOfReturnWorkATypedQuestionToItsProduct) {
    // 12 x 3, typed, set up by the default automatic set-up and worked with quick key events.
    app.calculation.beginTypedQuestion();
    for (sf::Uint32 ch : {sf::Uint32('1'), sf::Uint32('2')}) {
        routeEvent(app, textEvent(ch));
    }
    routeEvent(app, keyEvent(Key::Return));
    routeEvent(app, textEvent('3'));
    routeEvent(app, keyEvent(Key::Return));
    ASSERT_EQ(sheet().mode, Calculation::Setup);
    routeEvent(app, keyEvent(Key::Return));
    ASSERT_EQ(sheet().mode, Calculation::Multiplying);
    // 2 x 3 = 6, then 1 x 3 = 3 at the row's end: a single row is the product.
    routeEvent(app, textEvent('6'));
    routeEvent(app, keyEvent(Key::Return));
    routeEvent(app, textEvent('3'));
    routeEvent(app, keyEvent(Key::Return));
    EXPECT_EQ(sheet().mode, Calculation::Finished);
    EXPECT_EQ(sheet().resultLabel.text, "36");
}

TEST_F(EventRoutingTest, TextEventTypesADigit) {
    sheet().mode = Calculation::Adding;
    box().selectUnitsCell();
    EXPECT_FALSE(routeEvent(app, textEvent('4')));
    EXPECT_EQ(box().unitsCell.value, 4);
    EXPECT_FALSE(box().unitsCell.blank);
}

TEST_F(EventRoutingTest, ClosedEventOrQuittingApplicationClosesTheWindow) {
    EXPECT_TRUE(routeEvent(app, plainEvent(sf::Event::Closed)));
    EXPECT_FALSE(routeEvent(app, plainEvent(sf::Event::MouseMoved)));

    app.state = Application::Quitting;
    EXPECT_TRUE(routeEvent(app, plainEvent(sf::Event::MouseMoved)));
}

TEST_F(EventRoutingTest, AnInstantClickRunsTheMenuCommandFromItsEventsAlone) {
    // Press and release arrive in one batch, before any frame has seen the pointer there.
    const sf::Vector2i exitButton(957, 154);
    const sf::Vector2i settingsButton(791, 154);
    app.update(0.f, {10, 10});

    routeEvent(app, buttonEvent(sf::Event::MouseButtonPressed, sf::Mouse::Left, settingsButton));
    EXPECT_FALSE(routeEvent(
        app, buttonEvent(sf::Event::MouseButtonReleased, sf::Mouse::Left, settingsButton)));
    EXPECT_TRUE(app.settingsPanel.visible);

    EXPECT_FALSE(
        routeEvent(app, buttonEvent(sf::Event::MouseButtonPressed, sf::Mouse::Left, exitButton)));
    EXPECT_TRUE(app.pressHandled);
    EXPECT_TRUE(
        routeEvent(app, buttonEvent(sf::Event::MouseButtonReleased, sf::Mouse::Left, exitButton)));
    EXPECT_EQ(app.state, Application::Quitting);
}

TEST_F(EventRoutingTest, OnlyTheLeftButtonReachesTheApplication) {
    const sf::Vector2i spot(100, 600);
    for (sf::Mouse::Button other : {sf::Mouse::Right, sf::Mouse::Middle}) {
        routeEvent(app, buttonEvent(sf::Event::MouseButtonPressed, other, spot));
        EXPECT_FALSE(app.pressHandled);
    }
    app.pressHandled = true;
    for (sf::Mouse::Button other : {sf::Mouse::Right, sf::Mouse::Middle}) {
        routeEvent(app, buttonEvent(sf::Event::MouseButtonReleased, other, spot));
        EXPECT_TRUE(app.pressHandled);
    }
    routeEvent(app, buttonEvent(sf::Event::MouseButtonReleased, sf::Mouse::Left, spot));
    EXPECT_FALSE(app.pressHandled);
}

TEST_F(EventRoutingTest, OtherEventsPressNothing) {
    for (sf::Event::EventType type : {sf::Event::MouseMoved, sf::Event::LostFocus,
                                      sf::Event::KeyReleased, sf::Event::MouseWheelScrolled}) {
        app.pressHandled = false;
        routeEvent(app, plainEvent(type));
        EXPECT_FALSE(app.pressHandled) << "event type " << type;
    }
}

// The open overview takes the wheel and its keys; the worksheet under it hears none of them,
// and Escape closes the page in front: a learner's view first, then the overview.
TEST_F(EventRoutingTest, TheOverviewTakesTheWheelAndItsKeys) {
    std::vector<LearnerOverview::Row> rows(40);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        rows[i].activity.id = static_cast<long long>(i) + 1;
        rows[i].activity.name = "Learner " + std::to_string(i + 1);
    }
    sheet().mode = Calculation::Multiplying;
    box().selectUnitsCell();
    app.overview.open(rows, "2026-12-15");

    sf::Event wheel{};
    wheel.type = sf::Event::MouseWheelScrolled;
    wheel.mouseWheelScroll = {sf::Mouse::VerticalWheel, -1.f, 500, 400};
    EXPECT_FALSE(routeEvent(app, wheel));
    EXPECT_EQ(app.overview.firstShown(), 3);
    wheel.mouseWheelScroll.wheel = sf::Mouse::HorizontalWheel;
    routeEvent(app, wheel);
    EXPECT_EQ(app.overview.firstShown(), 3) << "a sideways wheel scrolls nothing";
    // The keys move the row focus, and the list follows it.
    routeEvent(app, keyEvent(Key::Down));
    EXPECT_EQ(app.overview.rowFocused(), 1) << "the ring starts on the first row";
    routeEvent(app, keyEvent(Key::Down));
    EXPECT_EQ(app.overview.rowFocused(), 2);
    routeEvent(app, keyEvent(Key::End));
    EXPECT_EQ(app.overview.rowFocused(), 39);
    const int lastPage = app.overview.firstShown();
    EXPECT_EQ(lastPage + app.overview.shownRows(), 40) << "the last row is shown";
    EXPECT_EQ(box().cursor, 0) << "Down reached the worksheet";
    box().clearCell();
    routeEvent(app, textEvent('4'));
    EXPECT_TRUE(box().unitsCell.blank) << "a digit reached the worksheet";

    // A learner's view over the overview: the wheel leaves the list alone, Escape closes the
    // view and leaves the overview open.
    app.progressView.openForLearner(ProgressFigures(), "Learner 2");
    routeEvent(app, wheel);
    wheel.mouseWheelScroll.wheel = sf::Mouse::VerticalWheel;
    routeEvent(app, wheel);
    EXPECT_EQ(app.overview.firstShown(), lastPage);
    routeEvent(app, keyEvent(Key::Escape));
    EXPECT_FALSE(app.progressView.isOpen());
    EXPECT_TRUE(app.overview.isOpen());
    routeEvent(app, keyEvent(Key::Escape));
    EXPECT_FALSE(app.overview.isOpen());
    routeEvent(app, keyEvent(Key::Down));
    EXPECT_EQ(box().cursor, 1) << "with the pages closed the worksheet hears its keys again";
}
