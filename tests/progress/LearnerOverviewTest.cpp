#include "progress/LearnerOverview.hpp"
#include "support/Offscreen.hpp"

#include "tutor/Wording.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

const sf::Color kInk(30, 30, 30);
const sf::Color kSignBlue(44, 47, 140);
const std::string kToday = "2026-12-15";
// "Zoë" and "Łukasz" as typed (UTF-8).
const std::string kZoe = "Zo\xC3\xAB";
const std::string kLukasz = "\xC5\x81ukasz";

/// `count` learners with ids from 1: Zoë and Łukasz first, then "Learner 3" and on, each with a
/// week of practice of their own.
std::vector<LearnerOverview::Row> learners(int count) {
    std::vector<LearnerOverview::Row> rows;
    for (int i = 1; i <= count; ++i) {
        LearnerOverview::Row row;
        row.activity.id = i;
        row.activity.name = i == 1 ? kZoe : i == 2 ? kLukasz : "Learner " + std::to_string(i);
        row.activity.lastPractised = i % 3 == 0 ? "" : "2026-12-1" + std::to_string(i % 6);
        row.activity.finishedThisWeek = i;
        row.activity.firstTriesThisWeek = 4 * i;
        row.activity.rightFirstTimeThisWeek = 3 * i;
        row.activity.weakFacts = {{7, 8}, {6, 9}};
        // This week i questions, 30 days twice as many, all time three times.
        for (std::size_t p = 0; p < kOverviewPeriods; ++p) {
            PeriodActivity& period = row.activity.periods[p];
            period.questions = i * static_cast<int>(p + 1);
            period.rightFirstTime = period.questions - 1;
            period.mistakes = {{"carry_not_added", 2, 1}, {"units_carry_swapped", 1, 1}};
        }
        row.level = i % 2 == 0 ? "Intermediate" : "Beginner";
        row.secureFacts = i;
        rows.push_back(row);
    }
    return rows;
}

class LearnerOverviewTest : public ::testing::Test {
protected:
    testsupport::Offscreen screen;
    LearnerOverview overview;

    /// Draws the page over a magenta target and captures it; with POMMAVEL_SHOTS set the
    /// picture is also saved there, named after the test.
    void drawn() {
        screen.texture.clear(sf::Color::Magenta);
        overview.draw(screen.context);
        screen.capture();
        if (const char* folder = std::getenv("POMMAVEL_SHOTS")) {
            const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
            screen.texture.getTexture().copyToImage().saveToFile(
                std::string(folder) + "/overview-" + test->name() + ".png");
        }
    }

    int click(sf::Vector2f press, sf::Vector2f release) {
        overview.pressAt(press);
        return overview.releaseAt(release);
    }

    static sf::Vector2f middleOf(const sf::FloatRect& area) {
        return {area.left + area.width * 0.5f, area.top + area.height * 0.5f};
    }

    /// Pixels of text ink in one cell of a drawn row.
    unsigned inkIn(std::size_t row, LearnerOverview::Column column) const {
        const sf::FloatRect area = overview.rowRect(row);
        const sf::FloatRect span = LearnerOverview::columnSpan(column);
        return screen.count(sf::IntRect(static_cast<int>(span.left), static_cast<int>(area.top),
                                        static_cast<int>(span.width),
                                        static_cast<int>(area.height)),
                            kInk, 60);
    }
};

TEST_F(LearnerOverviewTest, ClicksOpenTheRowReleasedOnOrClose) {
    overview.open(learners(3), kToday);
    const sf::Vector2f first = middleOf(overview.rowRect(0));
    const sf::Vector2f third = middleOf(overview.rowRect(2));
    const sf::Vector2f close = middleOf(LearnerOverview::closeArea);
    const sf::Vector2f belowRows(500, overview.rowRect(2).top + overview.rowRect(2).height + 5);
    const struct {
        const char* what;
        sf::Vector2f press;
        sf::Vector2f release;
        int click;
        long long learner;
    } cases[] = {
        {"a row", third, third, LearnerOverview::RowClicked, 3},
        {"the first row", first, first, LearnerOverview::RowClicked, 1},
        {"pressed on one row, released on another", first, third, LearnerOverview::None, 0},
        {"Close", close, close, LearnerOverview::CloseClicked, 0},
        {"pressed on Close, released on a row", close, first, LearnerOverview::None, 0},
        {"under the last row", belowRows, belowRows, LearnerOverview::None, 0},
        {"the headings", sf::Vector2f(300, 80), sf::Vector2f(300, 80), LearnerOverview::None, 0},
    };
    for (const auto& c : cases) {
        overview.open(learners(3), kToday);
        EXPECT_EQ(click(c.press, c.release), c.click) << c.what;
        if (c.click == LearnerOverview::RowClicked) {
            EXPECT_EQ(overview.chosenLearner(), c.learner) << c.what;
        }
    }
    overview.close();
    EXPECT_EQ(click(close, close), LearnerOverview::None) << "a closed page takes no click";
}

TEST_F(LearnerOverviewTest, ACellSaysWhatTheRecordAndTheCoachSay) {
    LearnerOverview::Row busy;
    busy.activity.id = 7;
    busy.activity.name = kZoe;
    busy.activity.lastPractised = "2026-12-14";
    busy.activity.periods[0] = {12, 10, {{"carry_not_added", 3, 2}, {"shift_zero", 1, 1}}};
    busy.level = "Advanced";
    busy.secureFacts = 17;
    LearnerOverview::Row idle;
    idle.activity.id = 8;
    idle.activity.name = kLukasz;
    LearnerOverview::Row struggling;
    struggling.activity.id = 9;
    struggling.activity.name = "Mia";
    struggling.activity.lastPractised = "2026-12-01";
    struggling.activity.periods[0] = {5, 2, {{"table_slip", 4, 2}}};
    struggling.secureFacts = 0;
    overview.open({busy, idle, struggling}, kToday);

    using Cells = std::array<std::string, LearnerOverview::kColumns>;
    const Cells expected[] = {
        {kZoe, "yesterday", "12", "10 of 12", "Advanced", "17 of 45",
         "Forgot to add the carry (3), Place-value zero missed (1)", ""},
        {kLukasz, "never", "0", "-", "-", "-", "none", ""},
        {"Mia", "1 December", "5", "2 of 5", "-", "0 of 45",
         wording::mistakeWords("table_slip") + " (4)", "needs help"},
    };
    for (std::size_t i = 0; i < 3; ++i) {
        const Cells texts = overview.cells(i);
        for (std::size_t column = 0; column < LearnerOverview::kColumns; ++column) {
            // A list of mistakes too long for its column shows its first kinds whole (" ..."
            // after them when there is room), or the first kind's name cut before its count.
            const std::string& want = expected[i][column];
            std::string got = texts[column];
            if (column == LearnerOverview::Mistakes && got != want) {
                if (got.size() > 4 && got.compare(got.size() - 4, 4, " ...") == 0) {
                    got.erase(got.size() - 4);
                }
                const std::size_t cut = got.find("... (");
                if (cut != std::string::npos) {
                    const std::string count = got.substr(cut + 3);
                    EXPECT_EQ(want.compare(0, cut, got, 0, cut), 0) << "row " << i << ": " << got;
                    EXPECT_NE(want.find(count), std::string::npos) << "row " << i << ": " << got;
                } else {
                    EXPECT_EQ(want.compare(0, got.size(), got), 0) << "row " << i << ": " << got;
                    EXPECT_EQ(got.back(), ')') << "row " << i << ": " << got;
                }
            } else {
                EXPECT_EQ(got, want) << "row " << i << " column " << column;
            }
        }
    }
}

// The period chosen on the page changes the figures and the needs-help mark: a learner fine
// this week but with one slip in three questions over 30 days needs help over 30 days.
TEST_F(LearnerOverviewTest, ThePeriodChangesTheFiguresAndTheMark) {
    LearnerOverview::Row row;
    row.activity.id = 1;
    row.activity.name = "Ava";
    row.activity.periods[0] = {2, 2, {}};
    row.activity.periods[1] = {9, 6, {{"carry_not_added", 3, 3}}};
    row.activity.periods[2] = {40, 20, {{"carry_not_added", 5, 5}}};
    overview.open({row}, kToday);
    const struct {
        OverviewPeriod period;
        const char* questions;
        const char* help;
    } periods[] = {
        {OverviewPeriod::ThisWeek, "2", ""},
        {OverviewPeriod::ThirtyDays, "9", "needs help"},
        {OverviewPeriod::AllTime, "40", "needs help"},
        {OverviewPeriod::ThisWeek, "2", ""},
    };
    for (std::size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(overview.period(), periods[i].period);
        EXPECT_EQ(overview.cells(0)[LearnerOverview::Questions], periods[i].questions);
        EXPECT_EQ(overview.cells(0)[LearnerOverview::Help], periods[i].help);
        // P steps the period, as a click on its button does.
        if (i % 2 == 0) {
            EXPECT_TRUE(overview.key(sf::Keyboard::P));
        } else {
            const sf::Vector2f button = middleOf(LearnerOverview::periodArea);
            EXPECT_EQ(click(button, button), LearnerOverview::None);
        }
    }
}

// A click on a heading sorts by its column, a second click reverses; the keys do the same
// from the headings (Left and Right choose, Return sorts).
TEST_F(LearnerOverviewTest, HeadingsSortAndReverse) {
    std::vector<LearnerOverview::Row> rows = learners(4);
    rows[0].activity.name = "dora";
    rows[1].activity.name = "Ben";
    rows[2].activity.name = "Carla";
    rows[3].activity.name = "Anna";
    rows[1].activity.periods[0].questions = 50;
    const auto order = [this] {
        std::vector<std::string> names;
        for (const LearnerOverview::Row& row : overview.rows()) {
            names.push_back(row.activity.name);
        }
        return names;
    };
    overview.open(rows, kToday);
    const auto heading = [](LearnerOverview::Column column) {
        const sf::FloatRect span = LearnerOverview::columnSpan(column);
        return sf::Vector2f(span.left + 10, LearnerOverview::headingsArea.top + 30);
    };
    click(heading(LearnerOverview::Name), heading(LearnerOverview::Name));
    EXPECT_EQ(order(), (std::vector<std::string>{"Anna", "Ben", "Carla", "dora"}));
    click(heading(LearnerOverview::Name), heading(LearnerOverview::Name));
    EXPECT_EQ(order(), (std::vector<std::string>{"dora", "Carla", "Ben", "Anna"}));
    EXPECT_TRUE(overview.sortFalling());
    // Questions this week: dora 1, Carla 3, Anna 4, Ben 50.
    click(heading(LearnerOverview::Questions), heading(LearnerOverview::Questions));
    EXPECT_EQ(order(), (std::vector<std::string>{"dora", "Carla", "Anna", "Ben"}));
    EXPECT_FALSE(overview.sortFalling());

    // By keys: Right reaches the headings, then moves along them; Return sorts.
    overview.open(rows, kToday);
    overview.key(sf::Keyboard::Right);
    overview.key(sf::Keyboard::Right);
    overview.key(sf::Keyboard::Right);
    overview.key(sf::Keyboard::Return);
    EXPECT_EQ(overview.sortColumn(), LearnerOverview::Questions);
    overview.key(sf::Keyboard::Return);
    EXPECT_EQ(order(), (std::vector<std::string>{"Ben", "Anna", "Carla", "dora"}));
    EXPECT_EQ(overview.takeKeyAction(), LearnerOverview::None);
}

// The keys of the page: Down and Return open the learner focused; Tab goes round the rows
// and the three buttons, Return presses the one focused; Escape closes.
TEST_F(LearnerOverviewTest, KeysOpenARowPressButtonsAndClose) {
    overview.open(learners(5), kToday);
    overview.key(sf::Keyboard::Down);
    overview.key(sf::Keyboard::Down);
    overview.key(sf::Keyboard::Return);
    EXPECT_EQ(overview.takeKeyAction(), LearnerOverview::RowClicked);
    EXPECT_EQ(overview.chosenLearner(), 3);
    EXPECT_EQ(overview.takeKeyAction(), LearnerOverview::None) << "taken once";

    overview.key(sf::Keyboard::Tab); // the period's button
    overview.key(sf::Keyboard::Return);
    EXPECT_EQ(overview.period(), OverviewPeriod::ThirtyDays);
    EXPECT_EQ(overview.takeKeyAction(), LearnerOverview::None);
    overview.key(sf::Keyboard::Tab);
    overview.key(sf::Keyboard::Return);
    EXPECT_EQ(overview.takeKeyAction(), LearnerOverview::ExportClicked);
    overview.key(sf::Keyboard::Right); // Close
    overview.key(sf::Keyboard::Return);
    EXPECT_EQ(overview.takeKeyAction(), LearnerOverview::CloseClicked);
    // Tab from Close comes back to the row focused last; Shift+Tab goes back to Close.
    overview.key(sf::Keyboard::Tab);
    overview.key(sf::Keyboard::Return);
    EXPECT_EQ(overview.takeKeyAction(), LearnerOverview::RowClicked);
    EXPECT_EQ(overview.chosenLearner(), 3);
    overview.key(sf::Keyboard::Tab, true);
    overview.key(sf::Keyboard::Return);
    EXPECT_EQ(overview.takeKeyAction(), LearnerOverview::CloseClicked);
    EXPECT_TRUE(overview.key(sf::Keyboard::Escape));
    EXPECT_EQ(overview.takeKeyAction(), LearnerOverview::CloseClicked);
    const sf::Vector2f save = middleOf(LearnerOverview::exportArea);
    EXPECT_EQ(click(save, save), LearnerOverview::ExportClicked);
}

// The CSV states the period and the day, names its columns in words, quotes a name with a
// comma and quotes, keeps it whole in UTF-8, and lists every mistake of the period.
TEST_F(LearnerOverviewTest, CsvInPlainWords) {
    std::vector<LearnerOverview::Row> rows = learners(2);
    rows[0].activity.name = "Zo\xC3\xAB \"Z\", B.";
    rows[0].activity.periods[1] = {6, 2, {{"carry_not_added", 4, 3}}};
    overview.open(rows, kToday);
    overview.stepPeriod();
    const std::string text = overview.csv();
    const std::string expected =
        "Everyone at a glance\r\n"
        "Period,Last 30 days: 2026-11-16 to 2026-12-15\r\n"
        "Dates are,local time\r\n"
        "\r\n"
        "Learner,Last practised,Questions,Right first time,Level,Secure facts,"
        "Mistakes made most,Needs help\r\n"
        "\"Zo\xC3\xAB \"\"Z\"\", B.\",2026-12-11,6,2 of 6,Beginner,1 of 45,"
        "Forgot to add the carry (4),yes\r\n"
        "\xC5\x81ukasz,2026-12-12,4,3 of 4,Intermediate,2 of 45,"
        "Forgot to add the carry (2); Digits swapped (1),no\r\n";
    EXPECT_EQ(text, expected);
}

// Rows opened while the record is read show their names and wait with the rest; each part read
// fills in its cells, the page staying where it was scrolled.
TEST_F(LearnerOverviewTest, RowsBeingReadShowTheirNamesAndFillInLater) {
    std::vector<LearnerOverview::Row> waiting = learners(40);
    for (LearnerOverview::Row& row : waiting) {
        row.reading = true;
        row.readingSecure = true;
    }
    overview.open(waiting, kToday);
    overview.key(sf::Keyboard::End);
    const int scrolled = overview.firstShown();
    ASSERT_GT(scrolled, 0);
    EXPECT_TRUE(overview.filling());
    using Cells = std::array<std::string, LearnerOverview::kColumns>;
    const Cells unread = {"Learner 3", "...", "...", "...", "...", "...", "...", "..."};
    EXPECT_EQ(overview.cells(2), unread);

    // The lines come first, the secure facts after them.
    std::vector<LearnerOverview::Row> read = learners(40);
    for (LearnerOverview::Row& row : read) {
        row.activity.lastPractised = "2026-12-14";
        row.readingSecure = true;
    }
    overview.fillIn(read);
    EXPECT_TRUE(overview.filling());
    EXPECT_EQ(overview.cells(2)[LearnerOverview::LastPractised], "yesterday");
    EXPECT_EQ(overview.cells(2)[LearnerOverview::Secure], "...");
    for (LearnerOverview::Row& row : read) {
        row.readingSecure = false;
        row.secureFacts = 5;
    }
    overview.fillIn(read);
    EXPECT_FALSE(overview.filling());
    EXPECT_EQ(overview.cells(2)[LearnerOverview::Secure], "5 of 45");
    EXPECT_EQ(overview.firstShown(), scrolled);
    overview.close();
    EXPECT_FALSE(overview.filling()) << "a closed page waits for nothing";
}

// Thirty learners fill the page without scrolling; every row stands whole above the bottom
// edge, with its name and figures drawn in it.
TEST_F(LearnerOverviewTest, ThirtyLearnersAllShowReadably) {
    overview.open(learners(30), kToday);
    drawn();
    EXPECT_EQ(overview.shownRows(), 30);
    EXPECT_EQ(overview.scrollTrack(), sf::FloatRect()) << "no scroll bar when all fit";
    EXPECT_GE(overview.textSize(), 16u);
    EXPECT_GE(overview.rowHeight(), static_cast<float>(overview.textSize()) + 5.0f);
    const sf::FloatRect last = overview.rowRect(29);
    EXPECT_LE(last.top + last.height, 768.0f);
    EXPECT_EQ(screen.count(sf::IntRect(0, 0, 1024, 768), sf::Color::Magenta, 0), 0u);
    for (std::size_t i = 0; i < 30; ++i) {
        SCOPED_TRACE(i);
        EXPECT_GT(inkIn(i, LearnerOverview::Name), 20u);
        EXPECT_GT(inkIn(i, LearnerOverview::Questions), 5u);
        EXPECT_GT(inkIn(i, LearnerOverview::Mistakes), 20u);
        EXPECT_GT(inkIn(i, LearnerOverview::RightFirstTime), 5u);
        // Text stays inside its own row: the line between two rows is free of ink.
        const int between = static_cast<int>(overview.rowRect(i).top);
        EXPECT_EQ(screen.count(sf::IntRect(20, between, 970, 1), kInk, 60), 0u);
    }
}

TEST_F(LearnerOverviewTest, FewLearnersGetLargerRowsAndText) {
    overview.open(learners(3), kToday);
    const unsigned few = overview.textSize();
    const float fewHeight = overview.rowHeight();
    overview.open(learners(30), kToday);
    EXPECT_GT(few, overview.textSize());
    EXPECT_GT(fewHeight, overview.rowHeight());
}

// Beyond thirty the rows scroll: End reaches the last, the wheel and the keys move the list
// within its ends, and the scroll bar's thumb follows.
TEST_F(LearnerOverviewTest, MoreThanThirtyScrollToTheLast) {
    overview.open(learners(45), kToday);
    EXPECT_EQ(overview.shownRows(), LearnerOverview::kRowsAtOnce);
    EXPECT_EQ(overview.rowRect(44), sf::FloatRect()) << "the last is out of sight at first";
    const sf::FloatRect track = overview.scrollTrack();
    ASSERT_GT(track.height, 0.0f);
    EXPECT_EQ(overview.scrollThumb().top, track.top);

    // The keys move the focused row and the list follows it; the wheel scrolls alone.
    const struct {
        const char* what;
        sf::Keyboard::Key key;
        float wheel;
        int first;
        int focused;
    } moves[] = {
        {"Down", sf::Keyboard::Down, 0, 0, 1},
        {"wheel towards the user", sf::Keyboard::Unknown, -1, 3, 1},
        {"Page Down", sf::Keyboard::PageDown, 0, 3, 30},
        {"Page Down, stopped at the end", sf::Keyboard::PageDown, 0, 15, 44},
        {"Page Up", sf::Keyboard::PageUp, 0, 15, 15},
        {"Home", sf::Keyboard::Home, 0, 0, 0},
        {"Up at the top", sf::Keyboard::Up, 0, 0, 0},
        {"End", sf::Keyboard::End, 0, 15, 44},
        {"wheel away from the user", sf::Keyboard::Unknown, 2, 9, 44},
        {"Home again", sf::Keyboard::Home, 0, 0, 0},
    };
    for (const auto& move : moves) {
        if (move.key != sf::Keyboard::Unknown) {
            EXPECT_TRUE(overview.key(move.key)) << move.what;
        } else {
            overview.wheel(move.wheel);
        }
        EXPECT_EQ(overview.firstShown(), move.first) << move.what;
        EXPECT_EQ(overview.rowFocused(), move.focused) << move.what;
    }
    EXPECT_FALSE(overview.key(sf::Keyboard::A));

    overview.key(sf::Keyboard::End);
    const sf::FloatRect last = overview.rowRect(44);
    ASSERT_GT(last.height, 0.0f);
    EXPECT_LE(last.top + last.height, 768.0f);
    const sf::FloatRect thumb = overview.scrollThumb();
    EXPECT_NEAR(thumb.top + thumb.height, track.top + track.height, 1.0f);
    // A click on the last row shown opens the last learner.
    EXPECT_EQ(click(middleOf(last), middleOf(last)), LearnerOverview::RowClicked);
    EXPECT_EQ(overview.chosenLearner(), 45);

    drawn();
    EXPECT_GT(inkIn(44, LearnerOverview::Name), 20u);
    EXPECT_GT(
        screen.count(sf::IntRect(static_cast<int>(thumb.left), static_cast<int>(thumb.top),
                                 static_cast<int>(thumb.width), static_cast<int>(thumb.height)),
                     kSignBlue, 10),
        static_cast<unsigned>(thumb.width * thumb.height * 0.9f));

    // A press on the track above the thumb goes back a page, below it forward a page.
    const sf::Vector2f above(track.left + 4, track.top + 5);
    const sf::Vector2f below(track.left + 4, track.top + track.height - 5);
    EXPECT_EQ(click(above, above), LearnerOverview::None);
    EXPECT_EQ(overview.firstShown(), 0);
    click(below, below);
    EXPECT_EQ(overview.firstShown(), 15);
}

// Names are drawn as typed, in any letters the font has: the ink of "Zoë" and "Łukasz" spans
// just their letters (their UTF-8 bytes read as Latin-1 would draw wider), and a name too wide
// for its column is cut with "..." inside it.
TEST_F(LearnerOverviewTest, NamesAreDrawnAsTypedAndCutToTheirColumn) {
    std::vector<LearnerOverview::Row> rows = learners(3);
    rows[2].activity.name = "Maximilian-Alexander Wolfgang";
    overview.open(rows, kToday);
    drawn();
    const sf::FloatRect span = LearnerOverview::columnSpan(LearnerOverview::Name);
    for (std::size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        Label name(rows[i].activity.name, Colour(30, 30, 30, 255), 0, 0, overview.textSize());
        name.utf8 = true;
        const float width = labelBounds(name).width;
        const sf::FloatRect row = overview.rowRect(i);
        int left = 2000;
        int right = -1;
        for (int x = static_cast<int>(span.left); x < static_cast<int>(span.left + span.width);
             ++x) {
            if (screen.count(
                    sf::IntRect(x, static_cast<int>(row.top), 1, static_cast<int>(row.height)),
                    kInk, 60) > 0) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
        }
        EXPECT_NEAR(static_cast<float>(right - left + 1), width, 2.0f);
    }
    const std::string cut = overview.cells(2)[LearnerOverview::Name];
    EXPECT_EQ(cut.substr(cut.size() - 3), "...");
    EXPECT_EQ(rows[2].activity.name.compare(0, cut.size() - 3, cut, 0, cut.size() - 3), 0);
    Label drawnName(cut, Colour(30, 30, 30, 255), 0, 0, overview.textSize());
    EXPECT_LE(labelBounds(drawnName).width, span.width);
    EXPECT_GT(inkIn(2, LearnerOverview::LastPractised), 0u);
    // Nothing of the name spills into the next column's first pixels.
    const sf::FloatRect row = overview.rowRect(2);
    EXPECT_EQ(screen.count(sf::IntRect(static_cast<int>(span.left + span.width),
                                       static_cast<int>(row.top), 8, static_cast<int>(row.height)),
                           kInk, 60),
              0u);
}

// A name cut in the middle of its letters keeps whole letters: no half of a two-byte letter.
TEST_F(LearnerOverviewTest, ACutNameKeepsWholeLetters) {
    std::vector<LearnerOverview::Row> rows = learners(1);
    std::string name;
    for (int i = 0; i < 30; ++i) {
        name += "\xC5\x81"; // Ł
    }
    rows[0].activity.name = name;
    overview.open(rows, kToday);
    const std::string cut = overview.cells(0)[LearnerOverview::Name];
    ASSERT_GT(cut.size(), 3u);
    const std::string letters = cut.substr(0, cut.size() - 3);
    EXPECT_EQ(letters.size() % 2, 0u);
    EXPECT_EQ(name.compare(0, letters.size(), letters), 0);
}

} // namespace

namespace {

// The kinds of mistake that do not all fit are shown whole, most first: a count is never cut.
TEST_F(LearnerOverviewTest, KindsThatDoNotAllFitAreShownWholeWithTheirCounts) {
    LearnerActivity busy;
    busy.periods[0] = {
        30, 4, {{"table_slip", 16, 9}, {"carry_not_added", 12, 7}, {"shift_zero", 5, 4}}};
    // Few learners have large text, many small: in neither is a count cut.
    for (int learnersShown : {1, 30}) {
        std::vector<LearnerOverview::Row> all = learners(learnersShown);
        busy.id = all[0].activity.id;
        busy.name = all[0].activity.name;
        all[0].activity = busy;
        overview.open(all, kToday);
        const std::string cell = overview.cells(0)[LearnerOverview::Mistakes];
        const std::string name = wording::mistakeWords("table_slip");
        // The top kind's count stands whole, after its name (cut with "..." only if need be).
        const std::size_t count = cell.find(" (16)");
        ASSERT_NE(count, std::string::npos) << cell;
        EXPECT_TRUE(cell.compare(0, count, name) == 0 ||
                    (count > 3 && cell.compare(count - 3, 3, "...") == 0 &&
                     name.compare(0, count - 3, cell, 0, count - 3) == 0))
            << cell;
        // A second kind shows whole with its count, or is marked as left out.
        const std::string rest = cell.substr(count + 5);
        EXPECT_TRUE(rest.empty() || rest == " ..." || rest.find("(12)") != std::string::npos)
            << cell;
        Label drawn(cell, Colour(30, 30, 30, 255), 0, 0, overview.textSize());
        EXPECT_LE(labelBounds(drawn).width,
                  LearnerOverview::columnSpan(LearnerOverview::Mistakes).width)
            << cell;
    }
}

} // namespace

// The class on the school's server is asked for by C or its button, and only when offered:
// otherwise C is no key of the page and nothing stands where the button would.
TEST_F(LearnerOverviewTest, TheClassOnTheServerIsAskedForOnlyWhenOffered) {
    const sf::Vector2f onButton(LearnerOverview::classArea.left + 20,
                                LearnerOverview::classArea.top + 20);
    overview.open(learners(3), kToday);
    drawn();
    // The page's own background, where nothing is drawn.
    const sf::Color background = screen.texture.getTexture().copyToImage().getPixel(4, 52);
    const sf::IntRect button(LearnerOverview::classArea);
    const unsigned plain = screen.count(button, background, 0);
    EXPECT_EQ(plain, static_cast<unsigned>(button.width * button.height));
    EXPECT_FALSE(overview.key(sf::Keyboard::C));
    overview.pressAt(onButton);
    EXPECT_EQ(overview.releaseAt(onButton), LearnerOverview::None);

    overview.offerClassSource(true);
    drawn();
    EXPECT_LT(screen.count(button, background, 0), plain / 2);
    EXPECT_TRUE(overview.key(sf::Keyboard::C));
    EXPECT_EQ(overview.takeKeyAction(), LearnerOverview::ClassClicked);
    overview.pressAt(onButton);
    EXPECT_EQ(overview.releaseAt(onButton), LearnerOverview::ClassClicked);
}
