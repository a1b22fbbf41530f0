/*
 * Drives the settings panel as a user would, by mouse points and by keys, and checks four results
 * of each action: the Settings object, the picture each toggle shows, the text of the saved file
 * and the pixels drawn. Test and panel share one Settings object through a pointer, so a test can
 * set values before the panel is built or read them after a click. A second fixture repeats the
 * drawing checks in a translated language, where words are drawn on blank buttons.
 */
#include "settings/SettingsPanel.hpp"
#include "support/CaptionProbe.hpp"
#include "support/Offscreen.hpp"
#include "support/RuntimeTree.hpp"
#include "support/TestCatalogue.hpp"
#include "text/Translation.hpp"
#include "widgets/FocusRing.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>

namespace {

// Compared as a whole with the saved file, so the order of the lines matters as much as the
// values.
const char* const defaultFile = "Difficulty:BEGINNER\n"
                                "Autosetup:ON\n"
                                "Direction:RTOL\n"
                                "Autozeroes:ON\n"
                                "Highlight:ON\n"
                                "Crosscarry:ON\n"
                                "Inputhint:OFF\n"
                                "Hints:ON\n"
                                "Coach:ON\n";

// A point on each toggle, in toggle order, and one well away from the panel.
const sf::Vector2f onToggle[] = {{800, 360}, {800, 410}, {800, 460}, {800, 510},
                                 {800, 560}, {800, 610}, {800, 660}, {800, 710}};
// The difficulty list is not a toggle. The keyboard counts it as row 0, so toggle i has focus row
// i + 1.
constexpr int toggleCount = 8;
const sf::Vector2f away(500, 500);

/// A panel working in its own directory, so that it writes its own settings file.
class SettingsPanelTest : public ::testing::Test {
protected:
    // Members are destroyed in reverse order, so the panel goes first, while the settings and the
    // screen it points to still exist.
    testsupport::RuntimeTree tree;
    testsupport::Offscreen screen;
    Settings settings;
    std::unique_ptr<SettingsPanel> panel;

    // Kept out of SetUp because building already reads the settings and writes the file; a test
    // that wants other values must set them before this call.
    void build() { panel = std::make_unique<SettingsPanel>(&settings, &screen.context); }

    // A hidden panel ignores the mouse, so tests that click need this one.
    void buildVisible() {
        build();
        panel->visible = true;
    }

    Button& toggle(int index) { return panel->buttons[static_cast<std::size_t>(index)]; }

    // The top of the toggle's picture in the button sheet. Each toggle owns two pictures of 50
    // pixels: toggle i shows 100 * i when OFF (or left to right) and 100 * i + 50 when ON (or
    // right to left). Highlight, toggle 3, is at 300 or 350.
    int sheetTop(int index) { return toggle(index).sheetTop; }

    std::string file() { return tree.read("resources/settings.txt"); }
    // An empty file counts as missing too, which is enough here because a saved file always holds
    // lines.
    bool fileExists() { return !file().empty(); }
    // Called before an action, so that a file found afterwards can only have been written by it.
    void removeFile() { std::remove(tree.file("resources/settings.txt").c_str()); }

    /// One frame's hover, the press and the release, all at one point.
    bool click(sf::Vector2f at) {
        panel->updateHover(at);
        panel->pressAt(at);
        // True when a toggle took the click. A click on the difficulty list, on a locked row or on
        // nothing gives false.
        return panel->releaseAt(at);
    }
};

TEST_F(SettingsPanelTest, FirstStartShowsTheDefaultsAndWritesTheDefaultFile) {
    // The file must be missing first, or the last check could pass on text that was already there.
    ASSERT_FALSE(fileExists());
    build();
    EXPECT_FALSE(panel->visible);
    EXPECT_EQ(panel->hoveredIndex, -1);
    // Input hint, toggle 5, is the only one that starts OFF, so it shows 500 where the others show
    // the second picture of their pair.
    const int tops[] = {50, 150, 250, 350, 450, 500, 650, 750};
    ASSERT_EQ(panel->buttons.size(), 8u);
    for (int i = 0; i < toggleCount; ++i) {
        EXPECT_EQ(sheetTop(i), tops[i]) << i;
        EXPECT_EQ(toggle(i).getState(), Button::Normal) << i;
    }
    ASSERT_EQ(panel->difficultyList.items.size(), 5u);
    EXPECT_EQ(panel->difficultyList.selected, 0);
    EXPECT_EQ(panel->difficultyList.items[0].text, "Beginner");
    EXPECT_FALSE(panel->difficultyList.open);
    EXPECT_EQ(file(), defaultFile);
}

TEST_F(SettingsPanelTest, LayoutFollowsThePanelCorner) {
    build();
    const char* captions[] = {"Setup",        "Direction",  "Zeroes", "Highlight",
                              "Carry Digits", "Input hint", "Hints",  "Coach"};
    for (int i = 0; i < toggleCount; ++i) {
        SCOPED_TRACE(i);
        // The caption's line. The button starts 10 pixels higher and is 50 high, so for toggle 7
        // the caption is at 695 and the button spans 685 to 735.
        const float rowY = 345 + 50 * static_cast<float>(i);
        EXPECT_EQ(toggle(i).getPosition(), sf::Vector2f(760, rowY - 10));
        EXPECT_EQ(toggle(i).getWidth(), 100);
        EXPECT_EQ(toggle(i).getHeight(), 50);
        const Label caption = toggle(i).getLabel();
        EXPECT_EQ(caption.text, captions[i]);
        EXPECT_EQ(caption.x, 865.0f);
        EXPECT_EQ(caption.y, rowY);
        EXPECT_EQ(caption.characterSize, 24u);
        EXPECT_EQ(caption.colour, Colour(30, 30, 30, 255));
    }
    // Closed, the list takes one item's height, from 290 to 320. Its rows open below that, 30
    // pixels each.
    const DropDown& list = panel->difficultyList;
    EXPECT_EQ(sf::FloatRect(list.x, list.y, list.width, list.itemHeight),
              sf::FloatRect(759, 290, 230, 30));
    EXPECT_EQ(list.caption.text, "Difficulty");
    const char* names[] = {"Beginner", "Novice", "Intermediate", "Advanced", "Expert"};
    for (int k = 0; k < 5; ++k) {
        EXPECT_EQ(list.items[static_cast<std::size_t>(k)].text, names[k]);
    }
}

// Every value is the opposite of its default and is set before the panel is built, so a toggle
// that ignored its setting would show the wrong picture.
TEST_F(SettingsPanelTest, StoredChoicesShowOnTheToggles) {
    settings.difficulty = ADVANCED;
    settings.autosetup = 0;
    settings.direction = LTOR;
    settings.autozeroes = 0;
    settings.highlight = 0;
    settings.crosscarry = 0;
    settings.inputhint = 1;
    settings.hints = 0;
    settings.coach = 0;
    build();
    const int tops[] = {0, 100, 200, 300, 400, 550, 600, 700};
    for (int i = 0; i < toggleCount; ++i) {
        EXPECT_EQ(sheetTop(i), tops[i]) << i;
    }
    EXPECT_EQ(panel->difficultyList.selected, ADVANCED);
    // Building saves the stored choices, not the defaults.
    EXPECT_EQ(file(), "Difficulty:ADVANCED\nAutosetup:OFF\nDirection:LTOR\nAutozeroes:OFF\n"
                      "Highlight:OFF\nCrosscarry:OFF\nInputhint:ON\nHints:OFF\nCoach:OFF\n");
}

// Direction, toggle 1, is left out because its value is not plain ON or OFF and it can be barred
// from changing; it has its own test below.
TEST_F(SettingsPanelTest, EachToggleFlipsItsSettingAndSavesAtOnce) {
    struct Case {
        int index;
        // A pointer to the member, so that one loop can read whichever setting the row belongs to.
        int Settings::*field;
        const char* onLine;
        const char* offLine;
        int onTop;
        int offTop;
    };
    const Case cases[] = {
        {0, &Settings::autosetup, "Autosetup:ON", "Autosetup:OFF", 50, 0},
        {2, &Settings::autozeroes, "Autozeroes:ON", "Autozeroes:OFF", 250, 200},
        {3, &Settings::highlight, "Highlight:ON", "Highlight:OFF", 350, 300},
        {4, &Settings::crosscarry, "Crosscarry:ON", "Crosscarry:OFF", 450, 400},
        {5, &Settings::inputhint, "Inputhint:ON", "Inputhint:OFF", 550, 500},
        {6, &Settings::hints, "Hints:ON", "Hints:OFF", 650, 600},
        {7, &Settings::coach, "Coach:ON", "Coach:OFF", 750, 700},
    };
    buildVisible();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        const int before = settings.*c.field;
        // The first round flips the setting and the second brings it back, so both pictures and
        // both lines are seen whatever the default. Input hint starts at 0 and goes 0, 1, 0.
        for (int round = 0; round < 2; ++round) {
            removeFile();
            EXPECT_TRUE(click(onToggle[c.index]));
            const bool on = (settings.*c.field == 1);
            EXPECT_EQ(settings.*c.field, round == 0 ? 1 - before : before);
            EXPECT_EQ(sheetTop(c.index), on ? c.onTop : c.offTop);
            // The toggle is left Normal and not Hover, although the mouse is still on it.
            EXPECT_EQ(toggle(c.index).getState(), Button::Normal);
            // The line break is part of the search, so the value must end the line.
            EXPECT_NE(file().find(std::string(on ? c.onLine : c.offLine) + "\n"),
                      std::string::npos);
        }
    }
}

// A barred toggle still takes the click and returns true, but its value and picture stay as they
// were. The flag is read at the click, so setting it later needs no new panel.
TEST_F(SettingsPanelTest, DirectionChangesOnlyWhileChangeable) {
    buildVisible();
    settings.directionChangeable = false;
    removeFile();
    EXPECT_TRUE(click(onToggle[1]));
    EXPECT_EQ(settings.direction, RTOL);
    EXPECT_EQ(sheetTop(1), 150);
    // The file is written even though nothing changed.
    EXPECT_EQ(file(), defaultFile);

    settings.directionChangeable = true;
    EXPECT_TRUE(click(onToggle[1]));
    EXPECT_EQ(settings.direction, LTOR);
    EXPECT_EQ(sheetTop(1), 100);
    EXPECT_NE(file().find("Direction:LTOR\n"), std::string::npos);
    EXPECT_TRUE(click(onToggle[1]));
    EXPECT_EQ(settings.direction, RTOL);
    EXPECT_EQ(sheetTop(1), 150);
}

// After a click the index still names the toggle while its look is Normal. Another hover at the
// same place changes nothing; only leaving and entering again brings the Hover look back.
TEST_F(SettingsPanelTest, ClickedToggleStaysNormalUntilTheMouseComesBack) {
    buildVisible();
    ASSERT_TRUE(click(onToggle[0]));
    EXPECT_EQ(panel->hoveredIndex, 0);
    panel->updateHover(onToggle[0]);
    EXPECT_EQ(toggle(0).getState(), Button::Normal);
    panel->updateHover(away);
    panel->updateHover(onToggle[0]);
    EXPECT_EQ(toggle(0).getState(), Button::Hover);
}

TEST_F(SettingsPanelTest, ChoosingFromTheListSetsTheDifficulty) {
    buildVisible();
    removeFile();
    // The middle of the closed list, which spans 290 to 320.
    panel->updateHover({800, 305});
    panel->pressAt({800, 305});
    EXPECT_FALSE(panel->releaseAt({800, 305}));
    EXPECT_TRUE(panel->difficultyList.open);
    // Opening alone stores the unchanged choice and saves.
    EXPECT_EQ(file(), defaultFile);

    // Open rows start at 320, so row 3 spans 410 to 440. The same point lies on the Direction
    // toggle, which must not get the click.
    EXPECT_FALSE(click({800, 425})); // the "Advanced" row
    EXPECT_EQ(settings.difficulty, ADVANCED);
    EXPECT_FALSE(panel->difficultyList.open);
    EXPECT_NE(file().find("Difficulty:ADVANCED\n"), std::string::npos);
    // The toggles under the list were not touched.
    EXPECT_EQ(settings.autosetup, 1);
    EXPECT_EQ(settings.highlight, 1);
}

// The open list reaches from 320 to 470. Toggle 0 at 360 lies under it, while toggles 5 and 6 at
// 610 and 660 are clear of it, and still none of them may react.
TEST_F(SettingsPanelTest, OpenListCoversTheToggles) {
    buildVisible();
    ASSERT_FALSE(click({800, 305}));
    ASSERT_TRUE(panel->difficultyList.open);

    // Neither a toggle under the list nor one below it reacts to hover.
    for (const sf::Vector2f& at : {onToggle[0], onToggle[5], onToggle[6]}) {
        panel->updateHover(at);
        EXPECT_EQ(panel->hoveredIndex, -1);
        for (int i = 0; i < toggleCount; ++i) {
            EXPECT_EQ(toggle(i).getState(), Button::Normal) << i;
        }
    }
    // A press over the open list presses nothing.
    panel->updateHover(onToggle[0]);
    // At 360 this press falls on list row 1 and on the Setup toggle at once; the list must take
    // it.
    panel->pressAt(onToggle[0]);
    EXPECT_EQ(toggle(0).getState(), Button::Normal);
    panel->releaseAt(onToggle[0]);
    EXPECT_EQ(settings.autosetup, 1);
    EXPECT_EQ(sheetTop(0), 50);
}

TEST_F(SettingsPanelTest, HiddenPanelIgnoresInputAndWritesNothing) {
    build();
    // Building wrote the file, so it is removed here to let the last check show that no click
    // wrote it again.
    removeFile();
    // Covers toggles, the closed list and the place where a list row would be, since each takes
    // clicks when the panel is shown.
    for (const sf::Vector2f& at : {onToggle[0], onToggle[1], onToggle[2], onToggle[6],
                                   sf::Vector2f(800, 305), sf::Vector2f(800, 425)}) {
        SCOPED_TRACE(testing::Message() << at.x << ", " << at.y);
        EXPECT_FALSE(click(at));
        EXPECT_EQ(panel->hoveredIndex, -1);
        EXPECT_FALSE(panel->difficultyList.open);
    }
    for (int i = 0; i < toggleCount; ++i) {
        EXPECT_EQ(toggle(i).getState(), Button::Normal) << i;
    }
    EXPECT_EQ(settings.autosetup, 1);
    EXPECT_EQ(settings.hints, 1);
    EXPECT_EQ(settings.direction, RTOL);
    EXPECT_EQ(settings.autozeroes, 1);
    EXPECT_EQ(settings.difficulty, BEGINNER);
    EXPECT_FALSE(fileExists());
}

TEST_F(SettingsPanelTest, ListLeftOpenIsStillOpenWhenShownAgain) {
    buildVisible();
    ASSERT_FALSE(click({800, 305}));
    // Hiding does not close the list, and neither does a click made while the panel is hidden.
    panel->visible = false;
    click(away);
    EXPECT_TRUE(panel->difficultyList.open);
    panel->visible = true;
    EXPECT_TRUE(panel->difficultyList.open);
}

TEST_F(SettingsPanelTest, PressDraggedOffAToggleChangesNothing) {
    buildVisible();
    removeFile();

    // Dragged off over a frame.
    panel->updateHover(onToggle[2]);
    panel->pressAt(onToggle[2]);
    ASSERT_EQ(toggle(2).getState(), Button::Pressed);
    // A hover update off the toggle ends the press, so the release finds nothing to act on.
    panel->updateHover(away);
    EXPECT_FALSE(panel->releaseAt(away));
    EXPECT_EQ(toggle(2).getState(), Button::Normal);

    // Released elsewhere before any hover update.
    panel->updateHover(onToggle[2]);
    panel->pressAt(onToggle[2]);
    // With no hover update in between, the release must go by its own point and not by the toggle
    // last hovered. It also clears the hovered index, as checked below.
    EXPECT_FALSE(panel->releaseAt(away));
    EXPECT_EQ(toggle(2).getState(), Button::Normal);
    EXPECT_EQ(panel->hoveredIndex, -1);

    EXPECT_EQ(settings.autozeroes, 1);
    EXPECT_EQ(sheetTop(2), 250);
    EXPECT_FALSE(fileExists());
}

// A toggle changes only if the press began on it. Sliding onto one with the button held gives it
// the Hover look and nothing more.
TEST_F(SettingsPanelTest, ReleaseOnAToggleThatWasNotPressedChangesNothing) {
    buildVisible();
    panel->updateHover(away);
    panel->pressAt(away);
    panel->updateHover(onToggle[3]);
    EXPECT_FALSE(panel->releaseAt(onToggle[3]));
    EXPECT_EQ(settings.highlight, 1);
    EXPECT_EQ(toggle(3).getState(), Button::Hover);
}

TEST_F(SettingsPanelTest, OpenListIsDrawnOverTheToggles) {
    buildVisible();
    ASSERT_FALSE(click({800, 305}));
    // In list row 3 but to the right of the toggles, which end at 860, so the highlight seen
    // further left must span the row.
    panel->updateHover({960, 425});
    screen.clear();
    panel->draw();
    screen.capture();
    // Over the toggles: row 1, and the hovered row 3 below its text.
    EXPECT_TRUE(testsupport::near(screen.pixel(855, 372), sf::Color(70, 75, 81), 8));
    // Both sampled points have x 855, inside the toggles' columns, so a toggle painted after the
    // list would show through here.
    EXPECT_TRUE(testsupport::near(screen.pixel(855, 438), sf::Color(255, 209, 71), 8));
    // The last captions lie below the list and are drawn in ink.
    EXPECT_GT(screen.count(sf::IntRect(865, 595, 120, 30), sf::Color(30, 30, 30), 60), 20u);
    EXPECT_GT(screen.count(sf::IntRect(865, 645, 120, 30), sf::Color(30, 30, 30), 60), 20u);
}

TEST_F(SettingsPanelTest, LastRowsAreDrawnOnTheBackgroundAndShowTheirValues) {
    buildVisible();
    // Toggle 5's whole button, the reference for how an OFF switch looks.
    const sf::IntRect inputHintSwitch(760, 585, 100, 50);
    const sf::Color onBlue(60, 64, 165);
    const sf::Color offGrey(182, 182, 182);
    // Pixels are read from the last capture, so each change has to be drawn and captured again
    // before it can be counted.
    const auto drawPanel = [&] {
        screen.clear();
        panel->draw();
        screen.capture();
    };
    // Hints and Coach, both ON by default, below Input hint, OFF by default.
    struct Row {
        const char* name;
        int index;
        sf::IntRect toggle;
        sf::IntRect caption;
    };
    const Row rows[] = {
        {"Hints", 6, {760, 635, 100, 50}, {865, 645, 80, 30}},
        {"Coach", 7, {760, 685, 100, 50}, {865, 695, 80, 30}},
    };
    drawPanel();
    // The limits are loose on purpose: out of 5000 pixels in a button, a few blended edge pixels
    // may match the colour, while an ON switch has over 1000 of them.
    EXPECT_LT(screen.count(inputHintSwitch, onBlue, 25), 100u);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_GT(screen.count(row.toggle, onBlue, 25), 1000u);
        EXPECT_GT(screen.count(row.caption, sf::Color(30, 30, 30), 60), 40u);
    }
    // The background reaches below the Coach row, to the panel face beside the button, and
    // ends soon after it, inside the window.
    EXPECT_TRUE(testsupport::near(screen.pixel(1000, 692), sf::Color(225, 225, 229), 8));
    // The Coach button ends at 735, so the panel's face still shows at 742 and is gone by 762: its
    // lower edge lies between the two.
    EXPECT_TRUE(testsupport::near(screen.pixel(1000, 742), sf::Color(222, 222, 228), 8));
    EXPECT_TRUE(testsupport::near(screen.pixel(1000, 762), sf::Color(200, 200, 200), 2));

    // Switched OFF each shows the same OFF look as Input hint.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_TRUE(click(onToggle[row.index]));
        drawPanel();
        EXPECT_LT(screen.count(row.toggle, onBlue, 25), 100u);
        const unsigned grey = screen.count(row.toggle, offGrey, 16);
        const unsigned greyInputHint = screen.count(inputHintSwitch, offGrey, 16);
        EXPECT_GT(grey, 1000u);
        // Comparing with Input hint shows that the same OFF picture is used; up to 100 pixels may
        // differ.
        EXPECT_NEAR(static_cast<double>(grey), static_cast<double>(greyInputHint), 100.0);
    }
}

// aidsSetByHand is a set of bits, one for each aid. Clicking an aid's toggle adds its bit, and
// clicking Coach clears them all, whichever way it is switched.
TEST_F(SettingsPanelTest, AidsChangedByHandAreTheLearnersUntilCoachIsSwitchedOffAndOn) {
    buildVisible();
    ASSERT_TRUE(click(onToggle[3]));
    ASSERT_TRUE(click(onToggle[2]));
    EXPECT_EQ(settings.aidsSetByHand, AID_HIGHLIGHT | AID_AUTOZEROES);
    // Other rows are no aids of the coach's.
    ASSERT_TRUE(click(onToggle[4]));
    ASSERT_TRUE(click(onToggle[6]));
    EXPECT_EQ(settings.aidsSetByHand, AID_HIGHLIGHT | AID_AUTOZEROES);
    ASSERT_TRUE(click(onToggle[7]));
    EXPECT_EQ(settings.coach, 0);
    EXPECT_EQ(settings.aidsSetByHand, 0);
    // With the coach off, changes by hand are still marked, and switching it on again wipes them.
    ASSERT_TRUE(click(onToggle[0]));
    ASSERT_TRUE(click(onToggle[5]));
    EXPECT_EQ(settings.aidsSetByHand, AID_AUTOSETUP | AID_INPUTHINT);
    ASSERT_TRUE(click(onToggle[7]));
    EXPECT_EQ(settings.coach, 1);
    EXPECT_EQ(settings.aidsSetByHand, 0);
    // The hand-made marks are never written to the file.
    EXPECT_EQ(file().find("hand"), std::string::npos);
}

} // namespace

// A change that cannot be saved (no room, no folder) is kept and saved by a later try.
TEST_F(SettingsPanelTest, AChangeThatCouldNotBeSavedIsSavedLater) {
    buildVisible();
    // With nothing waiting to be saved this counts as success, so a caller may try at any time.
    ASSERT_TRUE(panel->saveIfUnsaved());
    // The folder does not exist yet, so the save made by the click below fails. The new value
    // stays in memory and the panel remembers that it is unsaved.
    settings.path = tree.file("gone/settings.txt");
    click(onToggle[0]);
    EXPECT_TRUE(panel->unsaved());
    EXPECT_FALSE(panel->saveIfUnsaved());
    ASSERT_TRUE(std::filesystem::create_directory(tree.file("gone")));
    // The same call now succeeds without another click, because the folder is there.
    EXPECT_TRUE(panel->saveIfUnsaved());
    EXPECT_FALSE(panel->unsaved());
    // A second Settings object reads the file afresh, so the check does not lean on the value in
    // memory.
    Settings saved(settings.path);
    ASSERT_TRUE(saved.load());
    EXPECT_EQ(saved.autosetup, settings.autosetup);
}

// --- keys ------------------------------------------------------------------------------------

TEST_F(SettingsPanelTest, KeysMoveBetweenTheRowsOnlyOnceAKeyOpenedThePanel) {
    using Key = sf::Keyboard::Key;
    buildVisible();
    // Opened by the mouse: the keys stay the worksheet's.
    EXPECT_FALSE(panel->hasKeys());
    // False means the key was not used and is left for someone else. A focus of -1 means that no
    // row has the keys.
    EXPECT_FALSE(panel->key(Key::Down, false));
    EXPECT_EQ(panel->focus(), -1);

    // Opening by key puts the focus on row 0, the difficulty list, which the first move below
    // relies on.
    panel->openByKey();
    ASSERT_TRUE(panel->hasKeys());
    // row is the focus after the move. The moves run on from each other, so changing one shifts
    // the expected rows of those after it.
    struct Move {
        Key key;
        bool shift;
        int row;
    };
    // Down, Up, Tab and Shift+Tab, round the nine rows both ways.
    const Move moves[] = {{Key::Down, false, 1}, {Key::Down, false, 2}, {Key::Up, false, 1},
                          {Key::Up, false, 0},   {Key::Up, false, 8},   {Key::Tab, false, 0},
                          {Key::Tab, true, 8},   {Key::Tab, true, 7}};
    // Rows 1 to 8 are the toggles. Up from row 0 wraps to 8, and Tab from row 8 wraps to 0.
    for (const Move& move : moves) {
        EXPECT_TRUE(panel->key(move.key, move.shift));
        EXPECT_EQ(panel->focus(), move.row) << "key " << move.key << " shift " << move.shift;
    }
    // Keys the panel has no use for are left.
    EXPECT_FALSE(panel->key(Key::Num5, false));
    // Hiding also gives up the keys, so the next Down is not taken.
    panel->hide();
    EXPECT_FALSE(panel->visible);
    EXPECT_FALSE(panel->key(Key::Down, false));
}

TEST_F(SettingsPanelTest, KeysChangeTheFocusedRowAndSaveAtOnce) {
    using Key = sf::Keyboard::Key;
    build();
    // No separate step is needed to show the panel: opening it by key is enough for the rows to
    // answer.
    panel->openByKey();
    // The difficulty row steps through the levels, round the list.
    ASSERT_EQ(settings.difficulty, BEGINNER);
    panel->key(Key::Right, false);
    EXPECT_EQ(panel->difficultyList.selected, 1);
    // The old level is gone from the file after one key press, so the save did not wait for the
    // panel to close.
    EXPECT_EQ(file().find("Difficulty:BEGINNER"), std::string::npos);
    // Two steps back from level 1 go to 0 and then wrap to the last level, 4.
    panel->key(Key::Left, false);
    panel->key(Key::Left, false);
    EXPECT_EQ(panel->difficultyList.selected,
              static_cast<int>(panel->difficultyList.items.size()) - 1);
    // Space steps forward like Right, so from the last level it wraps to Beginner.
    panel->key(Key::Space, false);
    EXPECT_EQ(settings.difficulty, BEGINNER);
    EXPECT_NE(file().find("Difficulty:BEGINNER"), std::string::npos);

    // Row 7 is the Hints toggle: Return, Space, Left and Right each flip it, as a click does.
    for (int i = 0; i < 7; ++i) {
        // Seven steps from row 0 reach focus row 7, which is toggle 6.
        panel->key(Key::Down, false);
    }
    const Key flips[] = {Key::Return, Key::Space, Key::Left, Key::Right};
    // Tracks the expected value alongside the panel, so each of the four keys must flip it from
    // where the last one left it.
    int hints = settings.hints;
    for (Key key : flips) {
        panel->key(key, false);
        hints = hints == 1 ? 0 : 1;
        EXPECT_EQ(settings.hints, hints) << "key " << key;
        EXPECT_NE(file().find(hints == 1 ? "Hints:ON" : "Hints:OFF"), std::string::npos);
        EXPECT_EQ(sheetTop(6), hints == 1 ? 650 : 600);
    }
}

TEST_F(SettingsPanelTest, TheRingMarksTheFocusedRowOnlyWhileThePanelHasTheKeys) {
    const sf::Color ring = FocusRing::colour.toSf();
    const sf::IntRect panelArea(750, 215, 260, 500);
    buildVisible();
    screen.clear();
    panel->draw();
    screen.capture();
    // Matched with no tolerance: not one pixel of the ring's exact colour may appear while the
    // mouse has the panel.
    EXPECT_EQ(screen.count(panelArea, ring, 0), 0u);

    panel->openByKey();
    // The list, the first toggle and the last one. The loop below ends because Down goes round all
    // the rows.
    for (int row : {0, 1, 8}) {
        while (panel->focus() != row) {
            panel->key(sf::Keyboard::Down, false);
        }
        screen.clear();
        panel->draw();
        screen.capture();
        // The ring's top band over the row, solid across its width.
        const sf::FloatRect outer = FocusRing::outerBounds(panel->rowArea(row));
        // A strip three pixels high along the ring's top, one pixel in from either end to keep
        // clear of the corners. Every pixel in it must have the ring's colour.
        const sf::IntRect band(static_cast<int>(outer.left) + 1, static_cast<int>(outer.top),
                               static_cast<int>(outer.width) - 2, 3);
        EXPECT_EQ(screen.count(band, ring, 0), static_cast<unsigned>(band.width * 3))
            << "row " << row;
        // No other row is marked.
        const sf::FloatRect other = FocusRing::outerBounds(panel->rowArea(row == 1 ? 2 : 1));
        // Starts 8 pixels down, where the ring of the row above should no longer reach, and lets a
        // few matching pixels pass.
        EXPECT_LT(
            screen.count(sf::IntRect(static_cast<int>(other.left), static_cast<int>(other.top) + 8,
                                     static_cast<int>(other.width), 30),
                         ring, 0),
            10u)
            << "row " << row;
    }
}

// With the grown-ups' PIN set, a click on Hints or Coach changes nothing and asks for the PIN
// (once); the other rows change as ever; the PIN given changes the row asked about.
TEST_F(SettingsPanelTest, HintsAndCoachWaitForTheGrownUpsPin) {
    buildVisible();
    // Set on the panel from outside; the panel then holds back a change to the two locked rows and
    // notes which one was asked for.
    panel->adultLocked = true;
    const int hints = settings.hints;
    const int coach = settings.coach;
    EXPECT_FALSE(click(onToggle[SettingsPanel::kHintsRow]));
    EXPECT_FALSE(click(onToggle[SettingsPanel::kCoachRow]));
    EXPECT_EQ(settings.hints, hints);
    EXPECT_EQ(settings.coach, coach);
    // Two rows were clicked, but only the later request is kept. Taking it also clears it, so the
    // second call gives -1.
    EXPECT_EQ(panel->takeAdultAsk(), SettingsPanel::kCoachRow);
    EXPECT_EQ(panel->takeAdultAsk(), -1) << "asked once";
    const int zeroes = settings.autozeroes;
    EXPECT_TRUE(click(onToggle[2]));
    EXPECT_NE(settings.autozeroes, zeroes) << "a learner's own row is not locked";

    EXPECT_FALSE(click(onToggle[SettingsPanel::kHintsRow]));
    // Giving the PIN makes the held-back change and saves it, with no second click on the row.
    panel->adultAllowed(panel->takeAdultAsk());
    EXPECT_NE(settings.hints, hints);
    EXPECT_NE(file().find(settings.hints == 1 ? "Hints:ON" : "Hints:OFF"), std::string::npos)
        << file();
    // Approval for Hints lifted the lock for Coach too: this click changes the setting straight
    // away and returns true.
    EXPECT_TRUE(click(onToggle[SettingsPanel::kCoachRow])) << "open until locked again";
    EXPECT_NE(settings.coach, coach);
}

TEST_F(SettingsPanelTest, AGrownUpsRowChangedByKeyAsksForThePinFirst) {
    using Key = sf::Keyboard::Key;
    build();
    panel->openByKey();
    panel->adultLocked = true;
    const int hints = settings.hints;
    const int coach = settings.coach;
    // Down to the Hints row, then the Coach row: each asks instead of changing.
    for (int row : {SettingsPanel::kHintsRow, SettingsPanel::kCoachRow}) {
        // The constants are toggle indices, while focus() counts the difficulty list as row 0,
        // hence the + 1.
        while (panel->focus() != row + 1) {
            panel->key(Key::Down, false);
        }
        // True although nothing was changed: the key was used up by asking.
        EXPECT_TRUE(panel->key(Key::Return, false));
        EXPECT_EQ(panel->takeAdultAsk(), row);
        EXPECT_EQ(panel->takeAdultAsk(), -1) << "asked once";
    }
    EXPECT_EQ(settings.hints, hints);
    EXPECT_EQ(settings.coach, coach);
    // Another row still changes at once.
    panel->key(Key::Up, false);
    // Two steps up from focus row 8 lead past the Hints row to row 6, the Input hint toggle, which
    // is not locked.
    panel->key(Key::Up, false);
    EXPECT_TRUE(panel->key(Key::Return, false));
    EXPECT_EQ(panel->takeAdultAsk(), -1);
}

namespace {

/// A shown panel in a test language: German words on the toggles and a long row name; French
/// has blank words, so that drawing in French shows the toggles' pictures alone.
class SettingsPanelLanguageTest : public ::testing::Test {
protected:
    testsupport::RuntimeTree tree;
    testsupport::Offscreen screen;
    Settings settings;
    std::unique_ptr<SettingsPanel> panel;
    // Declared last and so destroyed first, before the tree that holds its catalogue.
    std::unique_ptr<testsupport::TestLanguage> german;

    void SetUp() override {
        // In these keys \004 separates a context from the word, as gettext does, so the ON of a
        // switch can be translated apart from any other "ON". A single space leaves no ink when
        // drawn.
        const std::vector<testsupport::Message> blank = {{"switch\004ON", " "},
                                                         {"switch\004OFF", " "},
                                                         {"direction\004L to R", " "},
                                                         {"direction\004R to L", " "}};
        testsupport::writeCatalogue(tree.file("locale"), "fr", blank);
        // Must exist before the panel is built: the row names are already German after
        // construction, without a draw.
        german = std::make_unique<testsupport::TestLanguage>(
            tree.file("locale"), "de",
            std::vector<testsupport::Message>{{"switch\004ON", "EIN"},
                                              {"switch\004OFF", "AUS"},
                                              {"direction\004L to R", "L\xE2\x86\x92R"},
                                              {"direction\004R to L", "R\xE2\x86\x90L"},
                                              {"Carry Digits", "\xC3\x9C"
                                                               "bertragsziffern zeigen"},
                                              {"Setup", "Aufbau"}});
        panel = std::make_unique<SettingsPanel>(&settings, &screen.context);
        panel->visible = true;
    }

    Button& toggle(int index) { return panel->buttons[static_cast<std::size_t>(index)]; }

    // Draws one picture in another language and goes back to German, so that the next plain draw
    // shows the German words again.
    void drawIn(const char* code) {
        wording::useLanguage(code);
        panel->draw();
        wording::useLanguage("de");
    }
};

} // namespace

// Draws each toggle with its German word and again with a blank one. What differs between the two
// is the word's ink, and all of it must fall inside the button.
TEST_F(SettingsPanelLanguageTest, EveryToggleShowsItsWordOnTheBlankPicture) {
    // Both values of every toggle, with a pressed look among them.
    for (int pass = 0; pass < 2; ++pass) {
        for (int i = 0; i < 8; ++i) {
            SCOPED_TRACE(::testing::Message() << "pass " << pass << " toggle " << i);
            Button& button = toggle(i);
            // One toggle is enough to cover the pressed look, in which the word moves down with
            // the button.
            if (i == 2) {
                button.setState(Button::Pressed);
            }
            // There is one word for each picture of the sheet, so two for each toggle. Direction
            // set right to left has sheetTop 150, which gives row 3.
            const std::size_t row = static_cast<std::size_t>(button.sheetTop / 50);
            // A copy, because the panel stores the word's place relative to its button and the
            // lines below shift it to screen coordinates.
            Label word = panel->toggleWords[row].label;
            word.x += button.x;
            word.y += button.y + (button.getState() == Button::Pressed ? Caption::pressedDrop : 0);
            const sf::IntRect area(static_cast<int>(button.x), static_cast<int>(button.y), 100, 50);
            const auto probe = testsupport::probeCaption(
                screen, [&] { panel->draw(); }, [&] { drawIn("fr"); }, word, area);
            EXPECT_TRUE(probe.glyphsInButton);
            EXPECT_GT(probe.inkInside, 10u);
            EXPECT_EQ(probe.changedOutside, 0u);
            // In a translated language the button uses the sheet without words; otherwise the
            // English word would show beneath the German one.
            EXPECT_EQ(button.texture, &panel->blankButtonTexture);
            button.setState(Button::Normal);
        }
        // Every setting the other way round, as a click on each toggle leaves it.
        settings.autosetup = 1 - settings.autosetup;
        settings.direction = settings.direction == LTOR ? RTOL : LTOR;
        settings.autozeroes = 1 - settings.autozeroes;
        settings.highlight = 1 - settings.highlight;
        settings.crosscarry = 1 - settings.crosscarry;
        settings.inputhint = 1 - settings.inputhint;
        settings.hints = 1 - settings.hints;
        settings.coach = 1 - settings.coach;
        // The settings were changed directly and not by clicks, so the panel has to be told to
        // pick the matching pictures for the second pass.
        panel->showSettings();
    }
}

TEST_F(SettingsPanelLanguageTest, LongRowNamesShrinkIntoTheirRow) {
    const Label carry = toggle(4).getLabel();
    // The text is split in two because a hex escape runs on through any hex digits after it, and
    // the "be" that follows would be taken into it.
    EXPECT_EQ(carry.text, "\xC3\x9C"
                          "bertragsziffern zeigen");
    EXPECT_TRUE(carry.utf8);
    EXPECT_LT(carry.characterSize, 24u);
    // The measured glyphs, not the label's nominal place, must lie within the row's box. Half a
    // pixel is allowed for rounding.
    const sf::FloatRect box = panel->rowNameBox(4).area;
    const sf::FloatRect glyphs = labelBounds(carry);
    EXPECT_GE(glyphs.left, box.left - 0.5f);
    EXPECT_LE(glyphs.left + glyphs.width, box.left + box.width + 0.5f);
    // A short name keeps the English size and place on the line.
    const Label setup = toggle(0).getLabel();
    EXPECT_EQ(setup.text, "Aufbau");
    EXPECT_EQ(setup.characterSize, 24u);
    // x + 115 is where the English captions start. The glyphs may begin up to 3 pixels off, as a
    // letter need not touch its starting point.
    EXPECT_NEAR(labelBounds(setup).left, panel->x + 115, 3.0f);
}

// The panel was built in German, and one draw after the switch is enough to bring back the English
// names, their full size and the sheet with the words painted in.
TEST_F(SettingsPanelLanguageTest, EnglishBringsBackThePicturesAndNames) {
    wording::useLanguage("en");
    panel->draw();
    EXPECT_EQ(toggle(4).getLabel().text, "Carry Digits");
    EXPECT_EQ(toggle(4).getLabel().characterSize, 24u);
    EXPECT_EQ(panel->difficultyList.caption.text, "Difficulty");
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(toggle(i).texture, &panel->buttonTexture);
    }
}
