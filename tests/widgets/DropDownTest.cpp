/*
 * Opens, hovers, chooses from and draws a drop-down list of five items. A release goes to
 * toggleAt, which opens the closed list, or closes the open one and takes over the row under the
 * mouse if there is one; updateHover tells which row that is. The fixture sets up the geometry
 * that the coordinates in the tests rely on, and a second fixture adds an offscreen target for
 * checking pixels.
 */
#include "widgets/DropDown.hpp"
#include "support/Offscreen.hpp"

#include <gtest/gtest.h>

namespace {

const sf::Color boxFill(149, 161, 173);
const sf::Color rowFill(70, 75, 81);
const sf::Color hoverFill(255, 209, 71);
const sf::Color grey(200, 200, 200);

/// The difficulty list as the settings panel sets it up.
class DropDownTest : public ::testing::Test {
protected:
    DropDown list;

    // The closed box covers x 759 to 989 and y 290 to 320. Five rows of 30 follow, from 320 to
    // 470.
    void SetUp() override {
        list.itemHeight = 30;
        list.width = 230;
        list.x = 759;
        list.y = 290;
        list.caption = Label("Difficulty", Colour(30, 30, 30, 255), 770, 260, 24);
        for (const char* name : {"Beginner", "Novice", "Intermediate", "Advanced", "Expert"}) {
            list.addItem(name);
        }
    }

    // Expects a closed list, since the same release on an open one would close it.
    void openList() {
        ASSERT_TRUE(list.toggleAt({800, 305}));
        ASSERT_TRUE(list.open);
    }
};

TEST(DropDownItems, AddItemNumbersItemsInOrder) {
    DropDown list;
    EXPECT_TRUE(list.items.empty());
    EXPECT_EQ(list.hovered, -1);
    EXPECT_FALSE(list.open);
    list.addItem("one");
    list.addItem("two");
    ASSERT_EQ(list.items.size(), 2u);
    EXPECT_EQ(list.items[0].text, "one");
    EXPECT_EQ(list.items[0].index, 0);
    EXPECT_EQ(list.items[1].text, "two");
    EXPECT_EQ(list.items[1].index, 1);
}

TEST_F(DropDownTest, HoverFindsTheRowUnderTheMouseWhileOpen) {
    struct Case {
        sf::Vector2f mouse;
        int hovered;
    };
    // The row is the distance below 320 divided by 30, rounded down: 365 gives 45 / 30, row 1, and
    // 469 gives 149 / 30, row 4. At 470 it would be 5, which no item has.
    const Case cases[] = {
        {{800, 305}, -1}, // the closed box
        {{800, 320}, 0},  // line between the box and the first row
        {{800, 349}, 0},  {{800, 365}, 1},  {{800, 395}, 2},  {{800, 425}, 3}, {{800, 469}, 4},
        {{759, 400}, 2},  {{989, 400}, 2},  {{800, 470}, -1}, // bottom edge line of the list
        {{800, 471}, -1}, {{990, 330}, -1}, {{758, 330}, -1},
    };
    openList();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.mouse.x << ", " << c.mouse.y);
        // The list is not reset between cases, so a -1 that follows a row also shows that the old
        // row is forgotten.
        list.updateHover(c.mouse);
        EXPECT_EQ(list.hovered, c.hovered);
    }
}

TEST_F(DropDownTest, ClosedListHoversNothing) {
    list.updateHover({800, 365});
    EXPECT_EQ(list.hovered, -1);
    openList();
    list.updateHover({800, 365});
    // Chooses a row and so closes the list; the same point must then hover nothing.
    list.toggleAt({800, 365});
    list.updateHover({800, 365});
    EXPECT_EQ(list.hovered, -1);
}

TEST_F(DropDownTest, ReleaseOnTheClosedBoxOpensIt) {
    EXPECT_FALSE(list.toggleAt({800, 321})); // just below the closed box
    EXPECT_FALSE(list.open);
    EXPECT_TRUE(list.toggleAt({800, 320})); // bottom edge of the closed box
    EXPECT_TRUE(list.open);
    // Opening chooses nothing: the first item stays selected, as it was from the start.
    EXPECT_EQ(list.selected, 0);
}

TEST_F(DropDownTest, ReleaseOnARowChoosesItAndCloses) {
    openList();
    list.updateHover({800, 395});
    EXPECT_TRUE(list.toggleAt({800, 395}));
    // (395 - 320) / 30 is 2.5, so row 2.
    EXPECT_EQ(list.selected, 2);
    EXPECT_FALSE(list.open);

    // A second round, to show that the list opens again after a choice and that an earlier item
    // can replace a later one.
    openList();
    list.updateHover({800, 365});
    EXPECT_TRUE(list.toggleAt({800, 365}));
    EXPECT_EQ(list.selected, 1);
    EXPECT_FALSE(list.open);
}

TEST_F(DropDownTest, ReleasesThatChooseNothingKeepTheChoice) {
    struct Case {
        sf::Vector2f mouse;
        bool hit;
    };
    const Case cases[] = {
        {{800, 470}, true},  // bottom edge line: inside the widget, on no row
        {{800, 305}, true},  // the box itself closes the open list
        {{500, 500}, false}, // anywhere else
        {{990, 330}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.mouse.x << ", " << c.mouse.y);
        // Neither 0 nor the last item, so a choice reset or clamped by mistake would be noticed.
        list.selected = 3;
        openList();
        list.updateHover(c.mouse);
        // The result tells whether the widget was hit, not whether something was chosen. The list
        // closes in both cases, which is also what lets the next case open it again.
        EXPECT_EQ(list.toggleAt(c.mouse), c.hit);
        EXPECT_FALSE(list.open);
        EXPECT_EQ(list.selected, 3);
    }
}

class DropDownDrawTest : public DropDownTest {
protected:
    testsupport::Offscreen screen;

    // Clears first, so that no pixel of an earlier picture is counted, and captures after the
    // drawing, before the pixels are read.
    void render() {
        screen.clear();
        list.draw(screen.context);
        screen.capture();
    }
};

TEST_F(DropDownDrawTest, ClosedListShowsTheBoxWithTheChoiceOnly) {
    render();
    EXPECT_TRUE(testsupport::near(screen.pixel(900, 300), boxFill, 8));
    // Outline just outside the box.
    EXPECT_TRUE(testsupport::near(screen.pixel(757, 305), sf::Color(44, 47, 140), 8));
    // The chosen text and the caption are drawn in ink.
    EXPECT_GT(screen.count(sf::IntRect(759, 290, 120, 30), sf::Color(30, 30, 30), 60), 20u);
    EXPECT_GT(screen.count(sf::IntRect(770, 260, 120, 30), sf::Color(30, 30, 30), 60), 20u);
    // No rows below.
    EXPECT_TRUE(testsupport::near(screen.pixel(900, 400), grey, 4));
}

TEST_F(DropDownDrawTest, OpenListShowsEveryRowWithTheHoveredOneHighlighted) {
    openList();
    list.updateHover({800, 395});
    render();
    for (int k = 0; k < 5; ++k) {
        SCOPED_TRACE(k);
        // The mouse at y = 395 is on row 2. The samples at 335 + 30 * k hit the middle of each
        // row, at x = 960, well to the right of the text area checked below.
        const sf::Color expected = k == 2 ? hoverFill : rowFill;
        EXPECT_TRUE(
            testsupport::near(screen.pixel(960, static_cast<unsigned>(335 + 30 * k)), expected, 8));
        // The row's text in the light panel colour.
        EXPECT_GT(
            screen.count(sf::IntRect(759, 320 + 30 * k, 60, 30), sf::Color(231, 231, 231), 40),
            10u);
    }
    // The outline around the rows lies just below the last one.
    EXPECT_TRUE(testsupport::near(screen.pixel(900, 471), sf::Color(150, 50, 150), 8));
}

TEST_F(DropDownDrawTest, ChoiceOutsideTheItemsDrawsAnEmptyBox) {
    // There are five items, 0 to 4, so 7 names none: the box must still be drawn, only without a
    // text.
    list.selected = 7;
    render();
    EXPECT_TRUE(testsupport::near(screen.pixel(900, 300), boxFill, 8));
    EXPECT_EQ(screen.count(sf::IntRect(759, 290, 190, 30), sf::Color(30, 30, 30), 60), 0u);

    // Without items even the initial choice of 0 lies outside the list.
    DropDown empty;
    empty.x = 100;
    empty.y = 100;
    screen.clear();
    empty.draw(screen.context);
    screen.capture();
    EXPECT_TRUE(testsupport::near(screen.pixel(200, 115), boxFill, 8));
}

} // namespace
