#include "progress/FinishCard.hpp"
#include "progress/Charts.hpp"
#include "support/Offscreen.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

const sf::Color kBandBlue(44, 47, 140);

WorkStarted started(int first, int second) {
    WorkStarted work;
    work.first = first;
    work.second = second;
    work.product = static_cast<long long>(first) * second;
    return work;
}

class FinishCardTest : public ::testing::Test {
protected:
    FinishCardTest() { settings.hints = 1; }

    void finish(int first, int second) {
        card.workStarted(started(first, second));
        card.workFinished(WorkFinished{static_cast<long long>(first) * second});
    }

    /// Draws the card over magenta (so everything it paints shows) and captures it.
    void drawn() {
        screen.texture.clear(sf::Color::Magenta);
        card.draw(screen.context);
        screen.capture();
    }

    unsigned paintedOutsideTheArea() {
        const sf::IntRect inside(
            static_cast<int>(FinishCard::area.left), static_cast<int>(FinishCard::area.top),
            static_cast<int>(FinishCard::area.width), static_cast<int>(FinishCard::area.height));
        const unsigned all =
            1024u * 768u - screen.count(sf::IntRect(0, 0, 1024, 768), sf::Color::Magenta, 0);
        const unsigned in = static_cast<unsigned>(inside.width * inside.height) -
                            screen.count(inside, sf::Color::Magenta, 0);
        return all - in;
    }

    Settings settings;
    FinishCard card{&settings};
    testsupport::Offscreen screen;
};

TEST_F(FinishCardTest, AFinishedQuestionShowsWellDoneWithItsProductInTheFreeColumn) {
    EXPECT_FALSE(card.shown());
    finish(347, 86);
    ASSERT_TRUE(card.shown());
    EXPECT_EQ(card.sum(), "347 \u00D7 86 = 29842");
    EXPECT_EQ(card.chimes(), 1);

    // It stands in the hint card's place, right of the worksheet, and opens downwards.
    EXPECT_GE(FinishCard::area.left, 750);
    EXPECT_LE(FinishCard::area.left + FinishCard::area.width, 1010);
    EXPECT_GE(FinishCard::area.top, 340);
    EXPECT_LE(FinishCard::area.top + FinishCard::area.height, 660);
    EXPECT_LT(card.openShare(), 0.5f);
    card.update(FinishCard::openSeconds * 0.5f);
    EXPECT_LT(card.openShare(), 1.0f);
    card.update(FinishCard::openSeconds);
    EXPECT_FLOAT_EQ(card.openShare(), 1.0f);

    drawn();
    EXPECT_EQ(paintedOutsideTheArea(), 0u);
    const sf::IntRect band(static_cast<int>(FinishCard::area.left) + 4,
                           static_cast<int>(FinishCard::area.top) + 4,
                           static_cast<int>(FinishCard::area.width) - 8, 30);
    EXPECT_GT(screen.count(band, kBandBlue, 10), 2000u) << "the heading's band";
    // The bottom of the opened card is its white inside, with the sum written on it.
    const sf::IntRect below(static_cast<int>(FinishCard::area.left) + 8,
                            static_cast<int>(FinishCard::area.top) + 60,
                            static_cast<int>(FinishCard::area.width) - 16, 60);
    EXPECT_GT(screen.count(below, sf::Color(30, 30, 30), 60), 30u);
    EXPECT_EQ(screen.count(below, sf::Color::Magenta, 0), 0u);
}

TEST_F(FinishCardTest, TheCardGoesWithTheNextCommandOrQuestion) {
    using Leave = void (*)(FinishCard&);
    const std::pair<const char*, Leave> ways[] = {
        {"command", [](FinishCard& c) { c.hide(); }},
        {"question changed", [](FinishCard& c) { c.questionChanged(); }},
        {"restart", [](FinishCard& c) { c.workRestarted(); }},
        {"abandoned", [](FinishCard& c) { c.workAbandoned(); }},
        {"new work", [](FinishCard& c) { c.workStarted(started(12, 3)); }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.first);
        finish(23, 45);
        ASSERT_TRUE(card.shown());
        way.second(card);
        EXPECT_FALSE(card.shown());
        drawn();
        EXPECT_EQ(screen.count(sf::IntRect(0, 0, 1024, 768), sf::Color::Magenta, 0), 1024u * 768u);
    }
}

TEST_F(FinishCardTest, WithHintsOffNothingShowsOrSounds) {
    settings.hints = 0;
    finish(23, 45);
    EXPECT_FALSE(card.shown());
    EXPECT_EQ(card.chimes(), 0);
    card.update(1.0f);
    drawn();
    EXPECT_EQ(screen.count(sf::IntRect(0, 0, 1024, 768), sf::Color::Magenta, 0), 1024u * 768u);
}

} // namespace

namespace {

// Columns of the card's inside holding ink of the sum, between its left and right edges.
struct InkSpan {
    int left = 10000;
    int right = -1;
};

InkSpan inkColumns(const testsupport::Offscreen& screen, int top, int height) {
    InkSpan span;
    for (int x = static_cast<int>(FinishCard::area.left);
         x < static_cast<int>(FinishCard::area.left + FinishCard::area.width); ++x) {
        if (screen.count(sf::IntRect(x, top, 1, height), sf::Color(30, 30, 30), 60) > 0) {
            span.left = std::min(span.left, x);
            span.right = std::max(span.right, x);
        }
    }
    return span;
}

} // namespace

// Every product up to six digits by six fits the card, in one line or with the product under
// its question, never smaller than 16 pixels; the longest stays clear of the card's edges.
TEST_F(FinishCardTest, EveryProductUpToSixDigitsBySixFitsTheCard) {
    struct Case {
        int first;
        int second;
    };
    const Case cases[] = {
        {23, 45},         {347, 86},        {4821, 367},      {98765, 4321},
        {100000, 100000}, {987654, 987654}, {999999, 999999},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.first) + " x " + std::to_string(c.second));
        finish(c.first, c.second);
        const FinishCard::SumLines sum = card.sumLines();
        ASSERT_FALSE(sum.lines.empty());
        EXPECT_LE(sum.lines.size(), 2u);
        EXPECT_GE(sum.size, 16u);
        std::string joined;
        for (const std::string& line : sum.lines) {
            EXPECT_LE(charts::textWidth(line, sum.size), FinishCard::sumRoom()) << line;
            joined += (joined.empty() ? "" : " ") + line;
        }
        EXPECT_EQ(joined, card.sum());
    }
    // A short sum keeps its one line at the full size.
    finish(23, 45);
    EXPECT_EQ(card.sumLines().lines.size(), 1u);
    EXPECT_EQ(card.sumLines().size, 24u);

    finish(987654, 987654);
    EXPECT_EQ(card.sum(), "987654 \u00D7 987654 = 975460423716");
    card.update(FinishCard::openSeconds);
    drawn();
    EXPECT_EQ(paintedOutsideTheArea(), 0u);
    // The sum's ink, under the band and above "Every step is done.", keeps off the frame.
    const InkSpan span = inkColumns(screen, static_cast<int>(FinishCard::area.top) + 56, 60);
    ASSERT_GE(span.right, 0) << "the sum is drawn";
    EXPECT_GE(span.left, static_cast<int>(FinishCard::area.left) + 8);
    EXPECT_LE(span.right, static_cast<int>(FinishCard::area.left + FinishCard::area.width) - 8);
}
