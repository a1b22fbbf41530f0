/*
 * Takes a button through hover, press and release and checks its state, its hit area and the part
 * of the sheet its sprite shows. A table of transitions runs as one parameterised test: each row
 * starts from a fresh button, is brought to its start state, gets one operation and is compared
 * with the state and result it names. The other tests cover construction, edges, whole clicks,
 * sheet origin, size, position, label, copies and drawing. The images of a row stand side by side,
 * so the left edge of the cut is always the sheet's left plus the width times the state.
 */
#include "widgets/Button.hpp"
#include "support/Offscreen.hpp"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

using testsupport::Offscreen;

namespace {

// Enough for tests that only need geometry and state: the texture rectangle is set and can be
// checked even when the sprite has no texture.
const sf::Texture* const kNoSheet = nullptr;

// A button at (100, 200), 80 x 40, without image.
Button makeButton() {
    return Button(100, 200, 80, 40, kNoSheet, 0, 0, Label());
}

// Puts a button in a state by the operations its owners use.
void bringTo(Button& b, int state) {
    // Starts from Normal whatever the button held before. A hover inside leaves a pressed button
    // pressed, so without this line a Pressed button could not be brought to Hover.
    b.setState(Button::Normal);
    if (state != Button::Normal) {
        // (120, 220) lies inside 100 to 180 by 200 to 240. Pressed needs this step as well,
        // because a press on a Normal button leaves it Normal.
        b.updateHover(sf::Vector2f(120, 220));
    }
    if (state == Button::Pressed) {
        b.press(sf::Vector2f(120, 220));
    }
    // A failed ASSERT leaves only this function: the calling test goes on, with the failure
    // already recorded.
    ASSERT_EQ(b.getState(), state);
}

enum class Operation { Hover, Press, Release };

// One row of the table: in state `from`, the operation at a point inside or outside the button
// leads to `to`. A hover gives no result, so its rows hold false.
struct Transition {
    int from;
    Operation operation;
    bool inside;
    int to;
    bool result; // for press and release
};

// GoogleTest prints the parameter of a failing row with this operator. It has to stand in the
// namespace of Transition, where argument-dependent lookup finds it.
std::ostream& operator<<(std::ostream& out, const Transition& t) {
    // Indexed by the value of the operation, so the names must keep the order of the enumerators.
    const char* names[] = {"Hover", "Press", "Release"};
    return out << "from " << t.from << ' ' << names[int(t.operation)]
               << (t.inside ? " inside" : " outside") << " -> " << t.to;
}

// Three states by three operations by inside or outside make 18 rows, one for each combination. A
// pressed button drops to Normal on a hover or a press outside, but stays pressed on a release
// outside. Only a release inside a pressed button returns true; from Hover the same release ends
// in Normal with false.
const Transition kTransitions[] = {
    {Button::Normal, Operation::Hover, true, Button::Hover, false},
    {Button::Hover, Operation::Hover, true, Button::Hover, false},
    {Button::Pressed, Operation::Hover, true, Button::Pressed, false},
    {Button::Normal, Operation::Hover, false, Button::Normal, false},
    {Button::Hover, Operation::Hover, false, Button::Normal, false},
    {Button::Pressed, Operation::Hover, false, Button::Normal, false},
    {Button::Normal, Operation::Press, true, Button::Normal, false},
    {Button::Hover, Operation::Press, true, Button::Pressed, true},
    {Button::Pressed, Operation::Press, true, Button::Pressed, true},
    {Button::Normal, Operation::Press, false, Button::Normal, false},
    {Button::Hover, Operation::Press, false, Button::Normal, false},
    {Button::Pressed, Operation::Press, false, Button::Normal, false},
    {Button::Normal, Operation::Release, true, Button::Normal, false},
    {Button::Hover, Operation::Release, true, Button::Normal, false},
    {Button::Pressed, Operation::Release, true, Button::Normal, true},
    {Button::Normal, Operation::Release, false, Button::Normal, false},
    {Button::Hover, Operation::Release, false, Button::Normal, false},
    {Button::Pressed, Operation::Release, false, Button::Pressed, false},
};

class ButtonTransitionTest : public testing::TestWithParam<Transition> {};

// A 3 x 2 sheet of 20 x 10 images, each filled with its own colour.
sf::Color sheetColour(int column, int row) {
    // Red tells the column (40, 120, 200) and green the row (60, 180), so one pixel is enough to
    // name the image it came from. Column 1, row 1 is (120, 180, 90).
    return sf::Color(sf::Uint8(40 + 80 * column), sf::Uint8(60 + 120 * row), 90, 255);
}

sf::Texture makeSheet() {
    sf::Image image;
    image.create(60, 20);
    for (unsigned y = 0; y < 20; ++y) {
        for (unsigned x = 0; x < 60; ++x) {
            // Integer division turns a pixel into its image: (25, 12) gives column 1, row 1.
            image.setPixel(x, y, sheetColour(int(x / 20), int(y / 10)));
        }
    }
    sf::Texture texture;
    texture.loadFromImage(image);
    return texture;
}

} // namespace

TEST_P(ButtonTransitionTest, FollowsTheStateTable) {
    const Transition& t = GetParam();
    Button b = makeButton();
    bringTo(b, t.from);
    // Both points have the same height, so only x decides: 150 lies between 100 and 180, 50 lies
    // left of the button.
    const sf::Vector2f point = t.inside ? sf::Vector2f(150, 230) : sf::Vector2f(50, 230);
    // Stays false for a hover, which matches the false in the hover rows.
    bool result = false;
    switch (t.operation) {
    case Operation::Hover:
        b.updateHover(point);
        break;
    case Operation::Press:
        result = b.press(point);
        break;
    case Operation::Release:
        result = b.release(point);
        break;
    }
    EXPECT_EQ(b.getState(), t.to);
    EXPECT_EQ(result, t.result);
    // Every change goes through setState, so the image always matches the state.
    EXPECT_EQ(b.getSprite().getTextureRect(), sf::IntRect(80 * t.to, 0, 80, 40));
}

// Makes one test of each row, so a failing row does not stop the others.
INSTANTIATE_TEST_SUITE_P(All, ButtonTransitionTest, testing::ValuesIn(kTransitions));

TEST(ButtonTest, DefaultButtonIsEmpty) {
    Button b;
    EXPECT_EQ(b.getPosition(), sf::Vector2f(0, 0));
    EXPECT_EQ(b.getWidth(), 0);
    EXPECT_EQ(b.getHeight(), 0);
    EXPECT_EQ(b.getState(), Button::Normal);
    EXPECT_EQ(b.sheetLeft, 0);
    EXPECT_EQ(b.sheetTop, 0);
    EXPECT_EQ(b.texture, nullptr);
    EXPECT_EQ(b.getSprite().getTexture(), nullptr);
    const Label label = b.getLabel();
    EXPECT_EQ(label.text, "");
    EXPECT_EQ(label.x, 0.0f);
    EXPECT_EQ(label.y, 0.0f);
    EXPECT_EQ(label.characterSize, 48u);
    EXPECT_EQ(label.colour, Colour(30, 30, 30, 255));
}

TEST(ButtonTest, FullConstructorShowsTheNormalImageOfItsRow) {
    // The button keeps the address of the sheet, not a copy of it, so the sheet is declared first
    // and outlives the button.
    const sf::Texture sheet = makeSheet();
    const Label caption("Go", Colour(1, 2, 3, 255), 110, 205, 24);
    Button b(100, 200, 20, 10, &sheet, 0, 10, caption);
    EXPECT_EQ(b.getPosition(), sf::Vector2f(100, 200));
    EXPECT_EQ(b.getWidth(), 20);
    EXPECT_EQ(b.getHeight(), 10);
    EXPECT_EQ(b.getState(), Button::Normal);
    EXPECT_EQ(b.sheetLeft, 0);
    EXPECT_EQ(b.sheetTop, 10);
    EXPECT_EQ(b.texture, &sheet);
    EXPECT_EQ(b.getSprite().getTexture(), &sheet);
    // The top of 10 picks the second row of the sheet, and Normal adds 0 times the width to the
    // left.
    EXPECT_EQ(b.getSprite().getTextureRect(), sf::IntRect(0, 10, 20, 10));
    EXPECT_EQ(b.getSprite().getPosition(), sf::Vector2f(100, 200));
    EXPECT_EQ(b.getLabel().text, "Go");
    EXPECT_EQ(b.getLabel().characterSize, 24u);
    EXPECT_EQ(b.getLabel().colour, Colour(1, 2, 3, 255));
}

TEST(ButtonTest, FullConstructorWithoutSheetHasNoImage) {
    Button b(5, 6, 20, 10, kNoSheet, 40, 10, Label());
    EXPECT_EQ(b.getSprite().getTexture(), nullptr);
    // The sheet origin is used even without a texture: 40 + 20 * 0 = 40.
    EXPECT_EQ(b.getSprite().getTextureRect(), sf::IntRect(40, 10, 20, 10));
    EXPECT_EQ(b.getSprite().getPosition(), sf::Vector2f(5, 6));
}

// The right and bottom edges count as inside too. sf::FloatRect::contains leaves those two out, so
// a hit test built on it alone would fail here at x = 180 and y = 240.
TEST(ButtonTest, AllFourEdgesAreInside) {
    Button b = makeButton();
    const std::vector<sf::Vector2f> inside = {{100, 200}, {180, 240}, {100, 240}, {180, 200},
                                              {140, 200}, {140, 240}, {100, 220}, {180, 220}};
    for (const sf::Vector2f& p : inside) {
        EXPECT_TRUE(b.contains(p)) << p.x << "," << p.y;
        // Back to Normal before each point, or the Hover left by the point before would hide a
        // missed one.
        b.setState(Button::Normal);
        b.updateHover(p);
        EXPECT_EQ(b.getState(), Button::Hover) << p.x << "," << p.y;
    }
    const std::vector<sf::Vector2f> outside = {{99.99f, 220},  {180.01f, 220}, {140, 199.99f},
                                               {140, 240.01f}, {99, 199},      {181, 241}};
    for (const sf::Vector2f& p : outside) {
        EXPECT_FALSE(b.contains(p)) << p.x << "," << p.y;
        // Starts from Hover, so that ending in Normal shows that the hover outside did change the
        // state.
        b.setState(Button::Hover);
        b.updateHover(p);
        EXPECT_EQ(b.getState(), Button::Normal) << p.x << "," << p.y;
    }
}

// Hover, press and release must agree about the edges, or a click on the last point would be lost
// halfway.
TEST(ButtonTest, ClickOnTheBottomRightCorner) {
    Button b = makeButton();
    const sf::Vector2f corner(180, 240);
    b.updateHover(corner);
    EXPECT_TRUE(b.press(corner));
    EXPECT_TRUE(b.release(corner));
    EXPECT_EQ(b.getState(), Button::Normal);
}

TEST(ButtonTest, ReleaseOutsideKeepsThePressUntilTheNextHoverOutside) {
    Button b = makeButton();
    b.updateHover(sf::Vector2f(120, 220));
    ASSERT_TRUE(b.press(sf::Vector2f(120, 220)));
    EXPECT_FALSE(b.release(sf::Vector2f(10, 10)));
    EXPECT_EQ(b.getState(), Button::Pressed);
    // Coming back inside keeps the press, so the user may leave, return and still finish the
    // click.
    b.updateHover(sf::Vector2f(120, 220));
    EXPECT_EQ(b.getState(), Button::Pressed);
    b.updateHover(sf::Vector2f(10, 10));
    EXPECT_EQ(b.getState(), Button::Normal);
    // The hover outside has ended the press, so this release is no click although it lies inside.
    EXPECT_FALSE(b.release(sf::Vector2f(120, 220)));
}

// What counts is the state and not the point alone: a press takes effect only on a button that is
// in Hover or already Pressed.
TEST(ButtonTest, PressWithoutAnEarlierHoverDoesNotPress) {
    Button b = makeButton();
    EXPECT_FALSE(b.press(sf::Vector2f(120, 220)));
    EXPECT_EQ(b.getState(), Button::Normal);
    EXPECT_FALSE(b.release(sf::Vector2f(120, 220)));
}

TEST(ButtonTest, SetStateCutsTheStateImageFromTheRow) {
    Button b(0, 0, 100, 50, kNoSheet, 10, 150, Label());
    for (int s : {Button::Normal, Button::Hover, Button::Pressed}) {
        b.setState(s);
        EXPECT_EQ(b.getState(), s);
        // With the sheet's left at 10, Hover cuts from 110 and Pressed from 210; the top stays at
        // 150.
        EXPECT_EQ(b.getSprite().getTextureRect(), sf::IntRect(10 + 100 * s, 150, 100, 50));
    }
}

TEST(ButtonTest, SheetOriginAppliesTheCurrentState) {
    Button b(0, 0, 100, 50, kNoSheet, 0, 0, Label());
    b.setState(Button::Hover);
    // Cuts the image again at once, in the state the button already has: 0 + 100 * 1 = 100 from
    // the left, 50 from the top.
    b.setSheetOrigin(0, 50);
    EXPECT_EQ(b.sheetLeft, 0);
    EXPECT_EQ(b.sheetTop, 50);
    EXPECT_EQ(b.getSprite().getTextureRect(), sf::IntRect(100, 50, 100, 50));
    b.setState(Button::Pressed);
    EXPECT_EQ(b.getSprite().getTextureRect(), sf::IntRect(200, 50, 100, 50));
}

TEST(ButtonTest, SetSizeShowsTheOldImageUntilTheNextStateOrOrigin) {
    Button b(0, 0, 100, 50, kNoSheet, 0, 0, Label());
    b.setState(Button::Hover);
    b.setSize(60, 30);
    EXPECT_EQ(b.getWidth(), 60);
    EXPECT_EQ(b.getHeight(), 30);
    EXPECT_EQ(b.getSprite().getTextureRect(), sf::IntRect(100, 0, 100, 50));
    // The hit area follows the new size at once.
    EXPECT_TRUE(b.contains(sf::Vector2f(60, 30)));
    EXPECT_FALSE(b.contains(sf::Vector2f(61, 30)));
    // The state is the same as before, yet the image is cut anew. A setState that returned early
    // on an equal state would leave the old rectangle in place.
    b.setState(Button::Hover);
    EXPECT_EQ(b.getSprite().getTextureRect(), sf::IntRect(60, 0, 60, 30));

    b.setSize(40, 20);
    EXPECT_EQ(b.getSprite().getTextureRect(), sf::IntRect(60, 0, 60, 30));
    // A new origin also picks up the pending size: 0 + 40 * 1 = 40 from the left.
    b.setSheetOrigin(0, 30);
    EXPECT_EQ(b.getSprite().getTextureRect(), sf::IntRect(40, 30, 40, 20));
}

TEST(ButtonTest, SetPositionMovesTheSpriteAndTheHitArea) {
    Button b = makeButton();
    b.setPosition(300, 400);
    EXPECT_EQ(b.getPosition(), sf::Vector2f(300, 400));
    EXPECT_EQ(b.getSprite().getPosition(), sf::Vector2f(300, 400));
    EXPECT_TRUE(b.contains(sf::Vector2f(380, 440)));
    EXPECT_FALSE(b.contains(sf::Vector2f(120, 220)));
}

TEST(ButtonTest, LabelIsStoredAndReturnedAsACopy) {
    Button b;
    b.setLabel(Label("Start", Colour(44, 47, 140, 255), 12, 34, 24));
    Label copy = b.getLabel();
    copy.text = "changed";
    EXPECT_EQ(b.getLabel().text, "Start");
    EXPECT_EQ(b.getLabel().x, 12.0f);
    EXPECT_EQ(b.getLabel().y, 34.0f);
}

TEST(ButtonTest, CopiesShareTheSheetButKeepTheirOwnState) {
    const sf::Texture sheet = makeSheet();
    std::vector<Button> buttons;
    buttons.push_back(Button(0, 0, 20, 10, &sheet, 0, 0, Label()));
    // The standard allows adding an element of the same vector, even when the vector has to grow.
    buttons.push_back(buttons[0]);
    buttons[1].setState(Button::Pressed);
    EXPECT_EQ(buttons[0].getState(), Button::Normal);
    EXPECT_EQ(buttons[1].getSprite().getTexture(), &sheet);
    EXPECT_EQ(buttons[0].getSprite().getTextureRect(), sf::IntRect(0, 0, 20, 10));
    EXPECT_EQ(buttons[1].getSprite().getTextureRect(), sf::IntRect(40, 0, 20, 10));
}

TEST(ButtonTest, DrawShowsTheStateImageAtThePositionWithoutTheLabel) {
    const sf::Texture sheet = makeSheet();
    Button b(300, 200, 20, 10, &sheet, 0, 10, Label("WWWW", Colour(0, 0, 0, 255), 500, 500, 48));
    // Hover selects column 1 and the sheet's top of 10 selects row 1, hence sheetColour(1, 1)
    // below. The image covers x 300 to 319 and y 200 to 209, so 320 and 210 already show the
    // background.
    b.updateHover(sf::Vector2f(310, 205));
    Offscreen off;
    b.draw(off.context);
    off.capture();
    EXPECT_EQ(off.pixel(300, 200), sheetColour(1, 1));
    EXPECT_EQ(off.pixel(319, 209), sheetColour(1, 1));
    EXPECT_EQ(off.pixel(320, 205), sf::Color(200, 200, 200, 255));
    EXPECT_EQ(off.pixel(310, 210), sf::Color(200, 200, 200, 255));
    // The label would stand at (500, 500), inside this area; no black there means that draw leaves
    // it out.
    EXPECT_EQ(off.count(sf::IntRect(490, 490, 200, 80), sf::Color(0, 0, 0, 255), 60), 0u);
}

TEST(ButtonTest, ButtonWithoutSheetDrawsNothing) {
    Button b(300, 200, 20, 10, kNoSheet, 0, 0, Label());
    Offscreen off;
    b.draw(off.context);
    off.capture();
    // The area reaches beyond the button on all sides, and each of its pixels must still be
    // background.
    EXPECT_EQ(off.count(sf::IntRect(280, 180, 60, 50), sf::Color(200, 200, 200, 255), 0),
              60u * 50u);
}
