/*
 * Tests the panel where a user types two factors, first alone and then inside the worksheet.
 * Digits go into the selected field, and each edit rewrites the field's label, from which the
 * boxes, times sign and go button take their places. In the worksheet, Return moves from the first
 * field to the second and there accepts, as a click on the go button does, provided both numbers
 * have been entered. Accepting hands them to the set-up and empties the panel.
 */
#include "worksheet/OperandEntry.hpp"
#include "WorksheetFixture.hpp"

#include <gtest/gtest.h>

#include <string>

using worksheettest::WorksheetFixture;

namespace {

// The string may hold decimal digits only: '7' becomes 7, but a character below '0' would wrap to
// a huge unsigned number.
void typeAll(OperandEntry& panel, const std::string& digits) {
    for (const char c : digits) {
        panel.typeDigit(unsigned(c - '0'));
    }
}

sf::Vector2i centreOf(const sf::FloatRect& r) {
    return sf::Vector2i(int(r.left + r.width / 2), int(r.top + r.height / 2));
}

// The worksheet in Create Question mode, as the menu leaves it.
class CreateQuestionTest : public WorksheetFixture {
protected:
    // The override replaces the fixture's SetUp, which therefore has to be called explicitly. The
    // mode is set afterwards so that nothing done there can overwrite it.
    void SetUp() override {
        WorksheetFixture::SetUp();
        calc->mode = Calculation::Entry;
    }
    // Returns a reference to the worksheet's own panel; a copy would take the typing without the
    // worksheet noticing.
    OperandEntry& panel() { return calc->operandEntry; }
};

} // namespace

TEST(OperandEntryTest, StartsEmptyWithTheFirstFieldSelected) {
    OperandEntry panel;
    EXPECT_EQ(panel.firstValue, 0);
    EXPECT_EQ(panel.secondValue, 0);
    EXPECT_TRUE(panel.firstSelected);
    EXPECT_FALSE(panel.goVisible);
    EXPECT_EQ(panel.maxDigits, 6);
    EXPECT_EQ(panel.firstLabel.text, "0");
    EXPECT_EQ(panel.secondLabel.text, "0");
    EXPECT_EQ(panel.timesLabel.text, "\u00D7");
    EXPECT_FLOAT_EQ(panel.firstLabel.x, 15);
}

// The seventh digit of "1234567" is dropped at the limit of six. A leading zero leaves no trace,
// so "05" shows "5", and repeated zeros stay a single "0".
TEST(OperandEntryTest, TypingBuildsTheNumberInTheSelectedField) {
    struct Case {
        std::string typed;
        int value;
        std::string shown;
    };
    for (const Case& c : {Case{"1234567", 123456, "123456"}, Case{"0", 0, "0"}, Case{"05", 5, "5"},
                          Case{"000", 0, "0"}, Case{"900009", 900009, "900009"}}) {
        OperandEntry panel;
        typeAll(panel, c.typed);
        EXPECT_EQ(panel.firstValue, c.value) << c.typed;
        EXPECT_EQ(panel.firstLabel.text, c.shown) << c.typed;
        EXPECT_EQ(panel.secondValue, 0);

        // The same input goes into the second field while the first still holds its number, so the
        // digit limit must count for each field separately.
        panel.toggleOperand();
        typeAll(panel, c.typed);
        EXPECT_EQ(panel.secondValue, c.value) << c.typed;
        EXPECT_EQ(panel.secondLabel.text, c.shown) << c.typed;
    }
}

// Each deletion drops the last decimal digit, 305 to 30 to 3 to 0. One more on 0 changes nothing,
// and the label shows "0" instead of becoming empty.
TEST(OperandEntryTest, DeletingRemovesTheLastDigit) {
    OperandEntry panel;
    panel.toggleOperand();
    typeAll(panel, "305");
    for (const int expected : {30, 3, 0, 0}) {
        panel.deleteDigit();
        EXPECT_EQ(panel.secondValue, expected);
        EXPECT_EQ(panel.secondLabel.text, std::to_string(expected));
    }
    EXPECT_EQ(panel.firstValue, 0);
}

TEST(OperandEntryTest, ToggleSwitchesBetweenTheFields) {
    OperandEntry panel;
    panel.toggleOperand();
    EXPECT_FALSE(panel.firstSelected);
    panel.toggleOperand();
    EXPECT_TRUE(panel.firstSelected);
}

// The fields are as wide as their texts; the sign and the second field follow the first,
// the go button follows the second.
TEST(OperandEntryTest, LayoutFollowsTheTexts) {
    OperandEntry panel;
    typeAll(panel, "4711");
    panel.toggleOperand();
    typeAll(panel, "23");

    const sf::FloatRect first = labelBounds(panel.firstLabel);
    // Without a font the measured widths could be zero, and the comparisons below would then say
    // nothing about following the text.
    ASSERT_GT(first.width, 0) << "the font should be loaded";
    EXPECT_FLOAT_EQ(panel.firstBox.left, first.left);
    EXPECT_FLOAT_EQ(panel.firstBox.width, first.width);
    EXPECT_FLOAT_EQ(panel.firstBox.height, 36);
    EXPECT_FLOAT_EQ(panel.timesLabel.x, first.left + first.width + 10);
    EXPECT_FLOAT_EQ(panel.secondLabel.x, first.left + first.width + 45);
    EXPECT_FLOAT_EQ(panel.secondLabel.y, panel.firstLabel.y);

    const sf::FloatRect second = labelBounds(panel.secondLabel);
    EXPECT_FLOAT_EQ(panel.secondBox.left, second.left);
    EXPECT_FLOAT_EQ(panel.secondBox.height, 36);
    EXPECT_EQ(panel.goButton.getPosition(),
              sf::Vector2f(second.left + second.width + 20, second.top - 10));
    EXPECT_EQ(panel.goButton.getWidth(), 76);
    EXPECT_EQ(panel.goButton.getHeight(), 50);
}

// Return is tried in the second field because in the first it would merely move on, whatever had
// been typed. A second value of 0 counts as no number.
TEST_F(CreateQuestionTest, GoButtonIsOfferedOnlyWithTwoNumbers) {
    typeAll(panel(), "12");
    const sf::Vector2f go = panel().goButton.getPosition();
    const sf::Vector2i onGo(int(go.x) + 38, int(go.y) + 25);

    calc->update(onGo);
    EXPECT_FALSE(panel().goVisible);
    // A click where the button would be does nothing, and neither does Return in the
    // second field.
    calc->mousePressed(onGo);
    calc->mouseReleased(onGo);
    EXPECT_EQ(calc->mode, Calculation::Entry);
    panel().toggleOperand();
    calc->returnPressed();
    EXPECT_EQ(calc->mode, Calculation::Entry);
    EXPECT_FALSE(panel().firstSelected);

    typeAll(panel(), "3");
    // The button's visibility is read after an update, which brings it in line with the typed
    // values.
    calc->update(onGo);
    EXPECT_TRUE(panel().goVisible);
}

// Both numbers are ready here, yet Return goes by the selected field and not by whether the
// question is complete.
TEST_F(CreateQuestionTest, ReturnInTheFirstFieldOnlyMovesToTheSecond) {
    typeAll(panel(), "12");
    panel().toggleOperand();
    typeAll(panel(), "345");
    panel().toggleOperand();
    calc->returnPressed();
    EXPECT_EQ(calc->mode, Calculation::Entry);
    EXPECT_FALSE(panel().firstSelected);
    EXPECT_EQ(panel().firstValue, 12);
    EXPECT_EQ(panel().secondValue, 345);
}

// The press alone selects the field; no release is needed.
TEST_F(CreateQuestionTest, ClickingAFieldSelectsIt) {
    typeAll(panel(), "12");
    calc->mousePressed(centreOf(panel().secondBox));
    EXPECT_FALSE(panel().firstSelected);
    calc->mousePressed(centreOf(panel().firstBox));
    EXPECT_TRUE(panel().firstSelected);
    // The field edges count as inside.
    calc->mousePressed(sf::Vector2i(int(panel().secondBox.left + panel().secondBox.width),
                                    int(panel().secondBox.top)));
    EXPECT_FALSE(panel().firstSelected);
}

// The first Return switches fields, so 345 lands in the second one, and the second Return accepts.
// The smaller number stays first: accepting does not sort the factors.
TEST_F(CreateQuestionTest, ReturnAcceptsTheTypedQuestionInTypedOrder) {
    typeAll(panel(), "12");
    calc->returnPressed();
    typeAll(panel(), "345");
    calc->returnPressed();

    EXPECT_EQ(calc->mode, Calculation::Setup);
    EXPECT_EQ(calc->firstNumber, 12);
    EXPECT_EQ(calc->secondNumber, 345);
    EXPECT_EQ(calc->firstNumberLabel.text, "12");
    EXPECT_EQ(calc->secondNumberLabel.text, "345");
    EXPECT_LT(calc->firstNumberLabel.x, calc->secondNumberLabel.x);
    EXPECT_FALSE(calc->firstPlaced);

    // The next Create Question starts with two empty fields, the first selected.
    EXPECT_EQ(panel().firstValue, 0);
    EXPECT_EQ(panel().secondValue, 0);
    EXPECT_TRUE(panel().firstSelected);
    EXPECT_EQ(panel().firstLabel.text, "0");
    EXPECT_EQ(panel().secondLabel.text, "0");
}

// The first factor has the full six digits and the second just one, so the set-up is also tried
// with very unequal lengths.
TEST_F(CreateQuestionTest, GoButtonClickAccepts) {
    settings.autosetup = 1;
    typeAll(panel(), "987654");
    panel().toggleOperand();
    typeAll(panel(), "3");
    const sf::Vector2f go = panel().goButton.getPosition();
    const sf::Vector2i onGo(int(go.x) + 76, int(go.y) + 50); // corner: edges count

    calc->update(onGo);
    calc->mousePressed(onGo);
    calc->mouseReleased(onGo);
    EXPECT_EQ(calc->mode, Calculation::Setup);
    EXPECT_EQ(calc->firstNumber, 987654);
    EXPECT_EQ(calc->secondNumber, 3);
    EXPECT_TRUE(calc->setupValid()); // Autosetup places the typed question too
}

// Both numbers are present and the release is on the button, so the press made elsewhere is the
// one thing that prevents acceptance.
TEST_F(CreateQuestionTest, PressOffTheGoButtonDoesNotAccept) {
    typeAll(panel(), "12");
    panel().toggleOperand();
    typeAll(panel(), "34");
    const sf::Vector2f go = panel().goButton.getPosition();
    const sf::Vector2i onGo(int(go.x) + 38, int(go.y) + 25);
    calc->update(onGo);
    calc->mousePressed(sf::Vector2i(600, 700));
    calc->mouseReleased(onGo);
    EXPECT_EQ(calc->mode, Calculation::Entry);
}
