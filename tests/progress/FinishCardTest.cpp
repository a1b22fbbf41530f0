#include "progress/FinishCard.hpp"
#include "support/Offscreen.hpp"

#include <gtest/gtest.h>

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
    EXPECT_EQ(card.sum(), "347 \xD7 86 = 29842");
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
