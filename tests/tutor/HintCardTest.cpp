#include "tutor/HintCard.hpp"

#include "support/Offscreen.hpp"
#include "support/StepBuilder.hpp"
#include "tutor/Wording.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using support::Step;

const sf::Color kBackground(200, 200, 200, 255);

WorkStarted question(int first, int second, int direction) {
    WorkStarted started;
    started.first = first;
    started.second = second;
    started.product = static_cast<long long>(first) * second;
    started.direction = direction;
    started.autozeroes = 0;
    return started;
}

std::string joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) {
        text += (text.empty() ? "" : " ") + line;
    }
    return text;
}

class HintCardTest : public ::testing::Test {
protected:
    Settings settings;
    HintCard card{&settings};

    /// Non-background pixels inside and outside the card's rectangle after drawing it alone.
    void drawAndCount(unsigned& inside, unsigned& outside) {
        offscreen.clear();
        card.draw(offscreen.context);
        offscreen.capture();
        const sf::IntRect whole(0, 0, 1024, 768);
        const sf::IntRect column(750, 340, 260, 320);
        const unsigned background = offscreen.count(whole, kBackground, 0);
        const unsigned columnBackground = offscreen.count(column, kBackground, 0);
        inside = static_cast<unsigned>(column.width * column.height) - columnBackground;
        outside = 1024u * 768u - background - inside;
    }

    testsupport::Offscreen offscreen;
};

} // namespace

// A digit left from the try before is no wrong try: the card says how to clear it, and the
// next real slip at that box still gets the worked step.
TEST_F(HintCardTest, ALeftoverDigitSaysHowToClearItAndIsNoWrongTry) {
    card.workStarted(question(54, 1, 0));
    // 5 + 4 = 9 typed as 32, then the 9 typed into the ones with the 3 still in the carry.
    card.stepChecked(Step::add({5, 4}).typed(2, 3).at(6, 9));
    ASSERT_EQ(card.stage(), HintCard::Stage::Nudge);
    card.stepChecked(Step::add({5, 4}).typed(9, 3).leftOver(false, true).at(6, 9));
    EXPECT_TRUE(card.shown());
    EXPECT_EQ(card.stage(), HintCard::Stage::Nudge);
    EXPECT_EQ(card.mistake(), MistakeKind::LeftoverDigit);
    EXPECT_EQ(card.sentence(), "The ones are right! But the 3 from your last try is still in the "
                               "carry box. Press the left arrow key, then Delete to clear it.");
    // Twice left over: still the same words, no worked step.
    card.stepChecked(Step::add({5, 4}).typed(9, 3).leftOver(false, true).at(6, 9));
    EXPECT_EQ(card.stage(), HintCard::Stage::Nudge);
    // A real second slip at the box: the worked step.
    card.stepChecked(Step::add({5, 4}).typed(7).at(6, 9));
    EXPECT_EQ(card.stage(), HintCard::Stage::Worked);
    EXPECT_EQ(card.sentence(), "5 + 4 = 9: write 9");
}

TEST_F(HintCardTest, NudgeThenWorkedStepThenGone) {
    card.workStarted(question(78, 4, 0));
    // 7 × 4 + 3 = 31 typed as 28: the carry not added.
    const StepChecked wrong = Step::multiply(7, 4).carryIn(3).typed(8, 2).at(5, 9);
    card.stepChecked(wrong);
    EXPECT_TRUE(card.shown());
    EXPECT_EQ(card.stage(), HintCard::Stage::Nudge);
    EXPECT_EQ(card.mistake(), MistakeKind::CarryNotAdded);
    EXPECT_EQ(card.sentence(), "Did you add the 3 you carried?");

    // Wrong again at the same cell, another way: the worked step with every number.
    card.stepChecked(Step::multiply(7, 4).carryIn(3).typed(1, 4).at(5, 9));
    EXPECT_EQ(card.stage(), HintCard::Stage::Worked);
    EXPECT_EQ(card.sentence(), "7 \u00D7 4 = 28, and 3 carried makes 31: write 1, carry 3");
    EXPECT_EQ(joined(card.lines()), card.sentence());
    EXPECT_GT(card.lines().size(), 1u);

    // A third wrong try keeps the worked step.
    card.stepChecked(wrong);
    EXPECT_EQ(card.stage(), HintCard::Stage::Worked);

    // Accepted: gone.
    card.stepChecked(Step::multiply(7, 4).carryIn(3).typed(1, 3).at(5, 9));
    EXPECT_FALSE(card.shown());
    EXPECT_EQ(card.stage(), HintCard::Stage::Hidden);
    EXPECT_EQ(card.sentence(), "");

    // The next step counts its own tries: one wrong try is a nudge again.
    card.stepChecked(Step::multiply(8, 4).typed(2, 2).at(5, 8));
    EXPECT_EQ(card.stage(), HintCard::Stage::Nudge);
}

TEST_F(HintCardTest, AnotherCellStartsWithANudge) {
    card.workStarted(question(78, 4, 0));
    card.stepChecked(Step::multiply(8, 4).typed(2).at(5, 9));
    card.stepChecked(Step::multiply(8, 4).typed(2).at(5, 9));
    ASSERT_EQ(card.stage(), HintCard::Stage::Worked);
    // A wrong step in another cell (a report the card had not expected) starts over.
    card.stepChecked(Step::multiply(8, 4).typed(2).at(6, 9));
    EXPECT_EQ(card.stage(), HintCard::Stage::Nudge);
    EXPECT_EQ(card.mistake(), MistakeKind::CarryMissing);
}

TEST_F(HintCardTest, GoneWhenTheWorkEndsOrTheQuestionChanges) {
    const std::pair<const char*, std::function<void(HintCard&)>> events[] = {
        {"finished", [](HintCard& c) { c.workFinished(WorkFinished{}); }},
        {"restarted", [](HintCard& c) { c.workRestarted(); }},
        {"abandoned", [](HintCard& c) { c.workAbandoned(); }},
        {"question changed", [](HintCard& c) { c.questionChanged(); }},
        {"started again", [](HintCard& c) { c.workStarted(question(12, 3, 0)); }},
    };
    for (const auto& event : events) {
        SCOPED_TRACE(event.first);
        card.workStarted(question(78, 4, 0));
        card.stepChecked(Step::multiply(8, 4).typed(2).at(5, 9));
        ASSERT_TRUE(card.shown());
        event.second(card);
        EXPECT_FALSE(card.shown());
        // The tries were forgotten too: the next wrong try at the same cell is a nudge.
        card.stepChecked(Step::multiply(8, 4).typed(2).at(5, 9));
        EXPECT_EQ(card.stage(), HintCard::Stage::Nudge);
        card.questionChanged();
    }
}

TEST_F(HintCardTest, ShiftZeroExplainedByTheRowsMultiplier) {
    // 23 x 405 right to left, shift zeros typed: the second row multiplies by 4, the hundreds
    // digit, on grid row 5 and needs two zeros. The units column is grid column 10.
    card.workStarted(question(23, 405, 0));
    card.stepChecked(Step::zero().places(2, 0).typed(7).at(5, 10));
    EXPECT_EQ(card.mistake(), MistakeKind::ShiftZero);
    EXPECT_EQ(card.stage(), HintCard::Stage::Nudge);
    card.stepChecked(Step::zero().places(2, 0).typed(7).at(5, 10));
    EXPECT_EQ(card.sentence(), wording::shiftZeroWorked(2, 0));
    card.stepChecked(Step::zero().places(2, 0).typed(0).at(5, 10));
    EXPECT_FALSE(card.shown());
    card.stepChecked(Step::zero().places(2, 1).typed(3).at(5, 9));
    card.stepChecked(Step::zero().places(2, 1).typed(3).at(5, 9));
    EXPECT_EQ(card.sentence(), wording::shiftZeroWorked(2, 1));

    // A row by the tens digit: one zero in the units column.
    card.stepChecked(Step::zero().places(1, 0).typed(9).at(6, 10));
    card.stepChecked(Step::zero().places(1, 0).typed(9).at(6, 10));
    EXPECT_EQ(card.sentence(), wording::shiftZeroWorked(1, 0));
}

TEST_F(HintCardTest, HintsOffDrawsNothing) {
    settings.hints = 0;
    card.workStarted(question(78, 4, 0));
    card.stepChecked(Step::multiply(8, 4).typed(2).at(5, 9));
    EXPECT_FALSE(card.shown());
    unsigned inside = 0;
    unsigned outside = 0;
    drawAndCount(inside, outside);
    EXPECT_EQ(inside, 0u);
    EXPECT_EQ(outside, 0u);

    // Switched on, the pending hint shows; switched off again, it goes.
    settings.hints = 1;
    drawAndCount(inside, outside);
    EXPECT_GT(inside, 0u);
    settings.hints = 0;
    drawAndCount(inside, outside);
    EXPECT_EQ(inside, 0u);
}

TEST_F(HintCardTest, DrawsOnlyInsideItsColumn) {
    struct Case {
        const char* what;
        std::function<void()> steps;
        sf::Color ink;
    };
    const Case cases[] = {
        {"nudge",
         [this] { card.stepChecked(Step::multiply(7, 8).carryIn(3).typed(6, 5).at(5, 9)); },
         sf::Color(30, 30, 30)},
        {"worked multiplying",
         [this] {
             card.stepChecked(Step::multiply(7, 8).carryIn(3).typed(6, 5).at(5, 9));
             card.stepChecked(Step::multiply(7, 8).carryIn(3).typed(6, 5).at(5, 9));
         },
         sf::Color(30, 30, 100)},
        {"worked adding",
         [this] {
             // 4 + 7 + 9 + 8 + 2 = 30, typed 28.
             const StepChecked step = Step::add({4, 7, 9, 8}).carryIn(2).typed(8, 2).at(7, 8);
             card.stepChecked(step);
             card.stepChecked(step);
         },
         sf::Color(150, 50, 150)},
        {"worked shift zero, the longest sentence",
         [this] {
             card.workStarted(question(23, 405, 0));
             card.stepChecked(Step::zero().places(2, 0).typed(0).at(5, 10));
             card.stepChecked(Step::zero().places(2, 1).typed(4).at(5, 9));
             card.stepChecked(Step::zero().places(2, 1).typed(4).at(5, 9));
         },
         sf::Color(30, 30, 100)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        card.workStarted(question(78, 48, 0));
        c.steps();
        ASSERT_NE(card.sentence().find_first_of("0123456789"), std::string::npos);
        ASSERT_TRUE(card.shown());
        unsigned inside = 0;
        unsigned outside = 0;
        drawAndCount(inside, outside);
        EXPECT_GT(inside, 0u);
        EXPECT_EQ(outside, 0u);
        // The text is there in its colour, on the panel.
        EXPECT_GT(offscreen.count(sf::IntRect(750, 340, 260, 320), c.ink, 12), 20u);
        EXPECT_GT(offscreen.count(sf::IntRect(750, 340, 260, 320), sf::Color(231, 231, 231), 0),
                  1000u);
        // The heading stands apart: light letters on a band of the headings' blue, above the text.
        const sf::IntRect band(750, 340, 260, 40);
        EXPECT_GT(offscreen.count(band, sf::Color(44, 47, 140), 0), 4000u);
        EXPECT_GT(offscreen.count(band, sf::Color(231, 231, 231), 12), 30u);
        EXPECT_EQ(offscreen.count(band, c.ink, 12), 0u);
        // Every line drawn fits the card, and all of the sentence is drawn.
        EXPECT_EQ(joined(card.lines()), card.sentence());
        EXPECT_LE(card.lines().size(), 9u);
        for (const std::string& line : card.lines()) {
            const sf::FloatRect bounds = labelBounds(Label(line, Colour(), 760, 0, 24));
            EXPECT_LE(bounds.left + bounds.width, 1000.f) << line;
        }
    }
}
