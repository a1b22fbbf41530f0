#include "progress/CoachCard.hpp"
#include "progress/ScoreCard.hpp"
#include "support/Offscreen.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const sf::Color kWords(44, 47, 140);
const std::string kLongest =
    "I'll stop showing you which digits to multiply - you can find them yourself now!";

class CoachCardTest : public ::testing::Test {
protected:
    /// Draws the card over magenta (so everything it paints shows) and captures it.
    void drawn() {
        screen.texture.clear(sf::Color::Magenta);
        card.draw(screen.context);
        screen.capture();
    }

    unsigned paintedOutside(const sf::IntRect& inside) const {
        const unsigned all =
            1024u * 768u - screen.count(sf::IntRect(0, 0, 1024, 768), sf::Color::Magenta, 0);
        const unsigned in = static_cast<unsigned>(inside.width * inside.height) -
                            screen.count(inside, sf::Color::Magenta, 0);
        return all - in;
    }

    CoachCard card;
    testsupport::Offscreen screen;
};

// Two changes told at once: the first shows until its question is finished, the second at the
// next question; another learner forgets both.
TEST_F(CoachCardTest, ALineShowsUntilItsQuestionEndsAndASecondWaitsForTheNext) {
    EXPECT_FALSE(card.shown());
    card.tell({"Level up: Novice! Let's try bigger numbers.",
               "I'll stop writing the zeros for you - you can do it now!"});
    EXPECT_EQ(card.line(), "Level up: Novice! Let's try bigger numbers.");
    EXPECT_EQ(card.waiting(), 1u);

    // Steps and a new start of the same question leave it; the question finished ends it.
    card.workStarted(WorkStarted());
    EXPECT_EQ(card.line(), "Level up: Novice! Let's try bigger numbers.");
    card.workFinished(WorkFinished{});
    EXPECT_FALSE(card.shown());
    drawn();
    EXPECT_EQ(paintedOutside(sf::IntRect(0, 0, 0, 0)), 0u) << "nothing drawn";

    // The next question shows the waiting line, whether the coach tells more or not.
    card.tell({});
    EXPECT_EQ(card.line(), "I'll stop writing the zeros for you - you can do it now!");
    EXPECT_EQ(card.waiting(), 0u);
    card.workFinished(WorkFinished{});
    card.workStarted(WorkStarted());
    EXPECT_FALSE(card.shown());

    card.tell({"one", "two"});
    card.clear();
    EXPECT_FALSE(card.shown());
    EXPECT_EQ(card.waiting(), 0u);
}

// The longest line is wrapped inside the card in large letters, below the score card (and its
// "See your progress") and inside the free column.
TEST_F(CoachCardTest, TheLongestLineIsWrappedInLargeLettersInsideTheCard) {
    card.tell({kLongest});
    const std::vector<std::string> lines = card.wrapped();
    ASSERT_GE(lines.size(), 3u);
    std::string joined;
    for (const std::string& line : lines) {
        joined += (joined.empty() ? "" : " ") + line;
    }
    EXPECT_EQ(joined, kLongest) << "every word is drawn";
    drawn();

    const sf::IntRect area(
        static_cast<int>(CoachCard::area.left), static_cast<int>(CoachCard::area.top),
        static_cast<int>(CoachCard::area.width), static_cast<int>(CoachCard::area.height));
    EXPECT_EQ(paintedOutside(area), 0u);
    EXPECT_GE(CoachCard::area.top, ScoreCard::area.top + ScoreCard::area.height);

    // Each line's letters stand at least as tall as a capital I of 18-pixel text, measured
    // with the font drawn; the words' ink reaches down over every line.
    const float capital = labelBounds(Label("I", Colour(), 0, 0, 18)).height;
    for (const std::string& line : lines) {
        EXPECT_GE(labelBounds(Label(line, Colour(), 0, 0, 24)).height, capital + 2) << line;
    }
    int first = -1;
    int last = -1;
    for (int y = area.top + 44; y < area.top + area.height; ++y) {
        if (screen.count(sf::IntRect(area.left + 6, y, area.width - 12, 1), kWords, 60) > 0) {
            first = first < 0 ? y : first;
            last = y;
        }
    }
    ASSERT_GE(first, 0) << "the words are drawn";
    EXPECT_GE(last - first + 1,
              static_cast<int>(lines.size() - 1) * 28 + static_cast<int>(capital));
}

} // namespace
