#include "progress/ProgressView.hpp"
#include "progress/PlanBlock.hpp"
#include "record/RecordFile.hpp"
#include "record/RecordNoticeLog.hpp"
#include "support/Offscreen.hpp"
#include "support/RuntimeTree.hpp"
#include "tutor/Wording.hpp"
#include "widgets/FocusRing.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

const sf::Color kPanel(231, 231, 231);
const sf::Color kBarBlue(44, 47, 140);
const sf::Color kPurple(150, 50, 150);

/// Two weeks of practice with most mistakes on 7 x 8, as a learner might leave them.
ProgressFigures practisedFigures() {
    ProgressFigures f;
    const int finished[14] = {0, 2, 3, 0, 5, 1, 4, 0, 0, 6, 3, 2, 8, 3};
    const int tries[14] = {0, 14, 20, 0, 41, 6, 30, 0, 0, 52, 22, 16, 70, 25};
    const int right[14] = {0, 11, 17, 0, 33, 6, 27, 0, 0, 45, 20, 15, 66, 24};
    for (int i = 0; i < 14; ++i) {
        DayFigures day;
        day.date = "2024-12-" + std::string(i + 2 < 10 ? "0" : "") + std::to_string(i + 2);
        day.finished = finished[i];
        day.firstTries = tries[i];
        day.rightFirstTime = right[i];
        f.days.push_back(day);
    }
    for (int upper = 1; upper <= 9; ++upper) {
        for (int lower = 1; lower <= 9; ++lower) {
            if ((upper * lower) % 3 != 0) {
                f.facts[upper - 1][lower - 1] = {upper + lower, (upper * lower) % 7 == 0 ? 1 : 0};
            }
        }
    }
    f.facts[6][7] = {12, 7};
    f.facts[7][6] = {9, 0};
    f.facts[8][8] = {0, 0};
    f.mistakes = {{"carry_missing", 4},
                  {"table_slip", 11},
                  {"adding_slip", 2},
                  {"shift_zero", 6},
                  {"carry_not_added", 1}};
    f.totalFinished = 57;
    f.secondsPractised = 5123;
    f.finishedBySource = {{"BEGINNER", 20}, {"NOVICE", 14}, {"INTERMEDIATE", 12},
                          {"ADVANCED", 4},  {"EXPERT", 2},  {"TYPED", 5}};
    return f;
}

/// Nothing practised: fourteen empty days and nothing else.
ProgressFigures emptyFigures() {
    ProgressFigures f;
    for (int i = 0; i < 14; ++i) {
        DayFigures day;
        day.date = "2024-12-" + std::to_string(10 + i);
        f.days.push_back(day);
    }
    return f;
}

class ProgressViewTest : public ::testing::Test {
protected:
    testsupport::Offscreen screen;
    ProgressView view;

    /// Draws the view over a magenta target (so any spot left uncovered shows) and captures
    /// it; with POMMAVEL_SHOTS set the picture is also saved there, named after the test.
    void drawn() {
        screen.texture.clear(sf::Color::Magenta);
        view.draw(screen.context);
        screen.capture();
        if (const char* folder = std::getenv("POMMAVEL_SHOTS")) {
            const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
            screen.texture.getTexture().copyToImage().saveToFile(
                std::string(folder) + "/progress-" + test->name() + ".png");
        }
    }

    int click(sf::Vector2f press, sf::Vector2f release) {
        view.pressAt(press);
        return view.releaseAt(release);
    }
};

TEST_F(ProgressViewTest, CoversTheWholeWindowWhileOpenAndNothingWhenClosed) {
    view.open(practisedFigures());
    ASSERT_TRUE(view.isOpen());
    drawn();
    EXPECT_EQ(screen.count(sf::IntRect(0, 0, 1024, 768), sf::Color::Magenta, 0), 0u);

    view.close();
    EXPECT_FALSE(view.isOpen());
    drawn();
    EXPECT_EQ(screen.count(sf::IntRect(0, 0, 1024, 768), sf::Color::Magenta, 0), 1024u * 768u);
}

TEST_F(ProgressViewTest, DayBarsFollowTheCountsWithNoBarOnAnEmptyDay) {
    const ProgressFigures figures = practisedFigures();
    view.open(figures);
    drawn();
    const charts::BarChart& bars = view.dayBars();
    ASSERT_EQ(bars.values.size(), 14u);
    const float tallest = bars.barRect(12).height; // 8 finished, the most
    const float bottom = bars.plot.top + bars.plot.height;
    for (std::size_t i = 0; i < 14; ++i) {
        SCOPED_TRACE(i);
        const sf::FloatRect rect = bars.barRect(i);
        const int count = figures.days[i].finished;
        EXPECT_NEAR(rect.height, tallest * static_cast<float>(count) / 8.0f, 1.0f);
        const unsigned middle = static_cast<unsigned>(bars.slotCentre(i));
        if (count == 0) {
            const sf::IntRect column(static_cast<int>(middle) - 10, static_cast<int>(bars.plot.top),
                                     20, static_cast<int>(bars.plot.height) - 1);
            EXPECT_EQ(screen.count(column, kBarBlue, 10), 0u);
            continue;
        }
        EXPECT_FLOAT_EQ(rect.top + rect.height, bottom);
        // The bar's colour reaches its top and stops there (the edge beside the written count).
        const unsigned left = static_cast<unsigned>(rect.left) + 1;
        const unsigned top = static_cast<unsigned>(rect.top);
        EXPECT_TRUE(testsupport::near(screen.pixel(left, top), kBarBlue, 10));
        EXPECT_TRUE(
            testsupport::near(screen.pixel(left, static_cast<unsigned>(bottom) - 1), kBarBlue, 10));
        EXPECT_FALSE(testsupport::near(screen.pixel(left, top - 2), kBarBlue, 60));
    }
}

// Bars are read against a count axis that starts at 0 under them, the dots against their own
// 0-100 % scale above; the month is named on the first day and where a new one begins.
TEST_F(ProgressViewTest, DaysHaveACountAxisAPercentScaleAndTheirMonths) {
    ProgressFigures figures = practisedFigures();
    for (int i = 0; i < 14; ++i) {
        const int day = 24 + i; // 24 November to 7 December
        figures.days[static_cast<std::size_t>(i)].date =
            day <= 30 ? "2024-11-" + std::to_string(day) : "2024-12-0" + std::to_string(day - 30);
    }
    view.open(figures);
    drawn();
    const charts::BarChart& bars = view.dayBars();
    const charts::ValueAxis& counts = view.dayCountAxis();
    const charts::ValueAxis& percents = view.dayPercentAxis();
    EXPECT_EQ(counts.ticks, (std::vector<int>{0, 2, 4, 6, 8}));
    EXPECT_FLOAT_EQ(counts.yOf(0), bars.plot.top + bars.plot.height);
    // The day with 4 finished reaches the 4's line.
    EXPECT_FLOAT_EQ(bars.barRect(6).top, counts.yOf(4));
    EXPECT_EQ(percents.top, 100);
    EXPECT_EQ(percents.names.front(), "0%");
    EXPECT_EQ(percents.names.back(), "100%");
    EXPECT_LT(percents.yOf(0), counts.yOf(counts.top)) << "the scales do not share a band";
    EXPECT_EQ(view.dayDots().valueTexts[4], "80%") << "33 of 41";
    EXPECT_TRUE(view.dayDots().valueTexts[0].empty()) << "no tries, no share";

    using Start = std::pair<std::size_t, std::string>;
    EXPECT_EQ(view.monthStarts(), (std::vector<Start>{{0, "Nov"}, {7, "Dec"}}));

    // The axis names stand left of the plot: ink beside the 8's line and the 100 % line.
    const sf::Color ink(30, 30, 30);
    for (float y : {counts.yOf(8), percents.yOf(100)}) {
        EXPECT_GT(screen.count(sf::IntRect(40, static_cast<int>(y) - 8, 45, 16), ink, 60), 5u) << y;
    }
    // "Dec" in the headings' blue under the first slot of December, with a rule before it.
    const int decLeft = static_cast<int>(bars.plot.left + bars.slotWidth() * 7);
    EXPECT_GT(screen.count(sf::IntRect(decLeft + 2, 332, 50, 20), kBarBlue, 40), 10u);
    EXPECT_GT(screen.count(sf::IntRect(decLeft - 1, 300, 3, 30), sf::Color(180, 180, 180), 10),
              10u);
}

TEST_F(ProgressViewTest, DotsShowTheShareRightFirstTimeOnlyOnDaysWithTries) {
    const ProgressFigures figures = practisedFigures();
    view.open(figures);
    drawn();
    const charts::DotChart& dots = view.dayDots();
    ASSERT_EQ(dots.percents.size(), 14u);
    for (std::size_t i = 0; i < 14; ++i) {
        SCOPED_TRACE(i);
        const DayFigures& day = figures.days[i];
        const sf::Vector2f centre = dots.dotCentre(i);
        const bool gold = testsupport::near(
            screen.pixel(static_cast<unsigned>(centre.x), static_cast<unsigned>(centre.y)),
            sf::Color(255, 209, 71), 10);
        EXPECT_EQ(dots.hasDot(i), day.firstTries > 0);
        EXPECT_EQ(gold, day.firstTries > 0);
        if (day.firstTries > 0) {
            const float share =
                static_cast<float>(day.rightFirstTime) / static_cast<float>(day.firstTries);
            EXPECT_NEAR(centre.y, dots.plot.top + dots.plot.height * (1 - share), 1.0f);
        }
    }
}

TEST_F(ProgressViewTest, SevenTimesEightIsColouredApartFromAnUntriedFact) {
    view.open(practisedFigures());
    drawn();
    const charts::GridChart& grid = view.factGrid();
    const auto cellColour = [&](int upper, int lower) {
        const sf::FloatRect r = grid.cellRect(upper - 1, lower - 1);
        return screen.pixel(static_cast<unsigned>(r.left) + 2, static_cast<unsigned>(r.top) + 2);
    };
    const sf::Color untried = cellColour(9, 9);
    const sf::Color sevenEight = cellColour(7, 8);
    const sf::Color alwaysRight = cellColour(1, 1);
    EXPECT_FALSE(testsupport::near(sevenEight, untried, 30));
    EXPECT_FALSE(testsupport::near(sevenEight, alwaysRight, 30));
    EXPECT_FALSE(testsupport::near(untried, alwaysRight, 30));
    EXPECT_FALSE(testsupport::near(untried, kPanel, 10)) << "untried squares vanish";
    EXPECT_EQ(grid.texts[6 * 9 + 7], "12");
    EXPECT_EQ(grid.texts[8 * 9 + 8], "");
    // Row is the upper digit: 8 x 7 is another square, tried without a mistake.
    EXPECT_TRUE(testsupport::near(cellColour(8, 7), alwaysRight, 5));
}

TEST(ProgressViewColours, MoreWrongTriesMoveAlongTheScaleAndUntriedStandsApart) {
    const FactFigures facts[] = {{0, 0}, {10, 0}, {20, 1}, {10, 2}, {10, 4}, {10, 8}};
    for (std::size_t i = 0; i < std::size(facts); ++i) {
        for (std::size_t j = i + 1; j < std::size(facts); ++j) {
            SCOPED_TRACE(std::to_string(i) + " against " + std::to_string(j));
            EXPECT_NE(ProgressView::factColour(facts[i]), ProgressView::factColour(facts[j]));
        }
    }
    // The share decides, not the count.
    EXPECT_EQ(ProgressView::factColour({40, 16}), ProgressView::factColour({10, 4}));
    EXPECT_EQ(ProgressView::factColour({3, 3}), ProgressView::factColour({10, 8}));
}

TEST_F(ProgressViewTest, KindsOfMistakeAreBarsInOrderOfCount) {
    view.open(practisedFigures());
    drawn();
    const charts::RowChart& rows = view.mistakeRows();
    const std::vector<std::string> names = {"Times-table slip", "Place-value zero missed",
                                            "Carry not written", "Adding slip",
                                            "Forgot to add the carry"};
    const std::vector<int> counts = {11, 6, 4, 2, 1};
    EXPECT_EQ(rows.names, names);
    EXPECT_EQ(rows.values, counts);
    for (std::size_t i = 0; i < counts.size(); ++i) {
        SCOPED_TRACE(i);
        const sf::FloatRect bar = rows.barRect(i);
        if (i > 0) {
            EXPECT_LT(bar.width, rows.barRect(i - 1).width);
            EXPECT_NEAR(bar.width / rows.barRect(0).width, static_cast<float>(counts[i]) / 11.0f,
                        0.02f);
        }
        const unsigned middle = static_cast<unsigned>(bar.top + bar.height / 2);
        EXPECT_TRUE(testsupport::near(
            screen.pixel(static_cast<unsigned>(bar.left + bar.width) - 1, middle), kPurple, 10));
        EXPECT_FALSE(testsupport::near(
            screen.pixel(static_cast<unsigned>(bar.left + bar.width) + 1, middle), kPurple, 60));
    }
}

// Unknown names read as "Something else" and share its bar, which comes last however tall.
TEST_F(ProgressViewTest, KindsReadingAlikeShareOneBarAndSomethingElseComesLast) {
    ProgressFigures figures = practisedFigures();
    figures.mistakes = {{"other", 3},
                        {"table_slip", 5},
                        {"something_new", 4},
                        {"adding_slip", 0},
                        {"carry_wrong", 1}};
    view.open(figures);
    EXPECT_EQ(view.mistakeRows().names,
              (std::vector<std::string>{"Times-table slip", "Wrong carry", "Something else"}));
    EXPECT_EQ(view.mistakeRows().values, (std::vector<int>{5, 1, 7}));
}

TEST_F(ProgressViewTest, EveryKindOfMistakeHasItsOwnBar) {
    ProgressFigures figures = practisedFigures();
    figures.mistakes = {{"wrong_digit", 6},          {"carry_as_tens", 5},
                        {"zero_dropped", 4},         {"carry_before_multiply", 3},
                        {"added_not_multiplied", 2}, {"multiplied_in_sum", 1}};
    view.open(figures);
    const charts::RowChart& rows = view.mistakeRows();
    EXPECT_EQ(rows.names,
              (std::vector<std::string>{"Used the wrong digit", "Carry added as tens",
                                        "Dropped the 0 (60 as 6)", "Carry added too soon",
                                        "Added instead of times", "Multiplied in the sum"}));
    // Every kind's words fit left of the bars.
    for (const char* kind :
         {"shift_zero", "carry_not_added", "units_carry_swapped", "zero_dropped", "carry_as_tens",
          "carry_before_multiply", "carry_multiplied", "zero_fact", "added_not_multiplied",
          "wrong_digit", "table_slip", "multiplied_in_sum", "adding_slip", "carry_missing",
          "carry_wrong", "carry_used_again", "leftover_digit", "other"}) {
        EXPECT_LE(charts::textWidth(wording::mistakeWords(kind), rows.characterSize), 220.0f)
            << kind;
    }
}

TEST_F(ProgressViewTest, TheCoachsPlanTakesRoomFromTheKindsAboveTheTotals) {
    ProgressFigures figures = practisedFigures();
    figures.mistakes = {{"wrong_digit", 9},       {"carry_as_tens", 8}, {"zero_dropped", 7},
                        {"carry_multiplied", 6},  {"table_slip", 5},    {"adding_slip", 4},
                        {"multiplied_in_sum", 3}, {"shift_zero", 2}};
    view.open(figures);
    const std::size_t allRows = view.mistakeRows().names.size();

    CoachPlan plan;
    plan.active = true;
    plan.nextFacts = {{7, 8}, {6, 9}};
    plan.secureFacts = 30;
    view.open(figures, plan);
    EXPECT_EQ(view.plan().secureFacts, 30);
    EXPECT_EQ(view.planShown(), 3u) << "the whole plan";
    EXPECT_LT(view.mistakeRows().names.size(), allRows);
    EXPECT_GE(view.mistakeRows().names.size(), 2u);
    const float planTop = view.mistakeRows().area.top + view.mistakeRows().area.height + 8;
    drawn();
    EXPECT_EQ(screen.count(sf::IntRect(0, 0, 1024, 768), sf::Color::Magenta, 0), 0u);
    // The plan's heading in the headings' blue, its three lines in ink under it, all above the
    // totals' heading.
    const sf::Color headingBlue(44, 47, 140);
    EXPECT_GT(screen.count(sf::IntRect(580, static_cast<int>(planTop), 300, 30), headingBlue, 40),
              200u);
    EXPECT_GT(screen.count(sf::IntRect(580, static_cast<int>(planTop) + 34, 424, 78),
                           sf::Color(30, 30, 30), 60),
              300u);
    EXPECT_LE(planTop + 34 + 3 * 26, 612.0f);

    // Opened without a plan, the view forgets the earlier one.
    view.open(figures);
    EXPECT_FALSE(view.plan().active);
    EXPECT_EQ(view.mistakeRows().names.size(), allRows);
}

TEST_F(ProgressViewTest, NothingPractisedSaysSoAndDrawsNoChart) {
    const ProgressFigures nothing = emptyFigures();
    EXPECT_TRUE(ProgressView::nothingPractised(nothing));
    view.open(nothing);
    ASSERT_TRUE(view.isOpen());
    drawn();
    EXPECT_TRUE(view.dayBars().values.empty());
    EXPECT_TRUE(view.mistakeRows().values.empty());
    // The words in the middle, and nothing of the charts' colours below the header.
    EXPECT_GT(screen.count(sf::IntRect(212, 330, 600, 90), sf::Color(30, 30, 30), 60), 100u);
    EXPECT_EQ(screen.count(sf::IntRect(0, 60, 1024, 260), kBarBlue, 10), 0u);
    EXPECT_EQ(screen.count(sf::IntRect(0, 360, 1024, 408), sf::Color(0, 114, 178), 10), 0u);
    EXPECT_EQ(screen.count(sf::IntRect(0, 360, 1024, 408), kPurple, 10), 0u);
    // The buttons are there all the same.
    EXPECT_EQ(click({940, 28}, {940, 28}), ProgressView::CloseClicked);
}

TEST(ProgressViewFigures, AnyTraceOfPracticeCountsAsSomething) {
    ProgressFigures tried = emptyFigures();
    tried.days[3].firstTries = 2;
    ProgressFigures fact = emptyFigures();
    fact.facts[2][4].tries = 1;
    ProgressFigures mistakes = emptyFigures();
    mistakes.mistakes = {{"other", 1}};
    ProgressFigures totals = emptyFigures();
    totals.totalFinished = 1;
    for (const ProgressFigures* f : {&tried, &fact, &mistakes, &totals}) {
        EXPECT_FALSE(ProgressView::nothingPractised(*f));
    }
}

TEST_F(ProgressViewTest, EverySourceWithQuestionsIsCountedAboveTheBottomEdge) {
    ProgressFigures figures = practisedFigures();
    figures.finishedBySource = {{"BEGINNER", 12345}, {"NOVICE", 23456}, {"INTERMEDIATE", 3456},
                                {"ADVANCED", 4567},  {"EXPERT", 5678},  {"TYPED", 6789}};
    view.open(figures);
    const ProgressView::SourceLines shown = view.sourceLines();
    std::string all;
    for (const std::string& line : shown.lines) {
        EXPECT_LE(charts::textWidth(line, shown.size), 1004.0f - 580.0f) << line;
        all += line + " ";
    }
    for (const char* count : {"12345", "23456", "3456", "4567", "5678", "6789"}) {
        EXPECT_NE(all.find(count), std::string::npos) << all;
    }
    EXPECT_LE(shown.top + shown.pitch * static_cast<float>(shown.lines.size()), 768.0f);
    EXPECT_GE(shown.pitch, static_cast<float>(shown.size));
    drawn();
    EXPECT_EQ(screen.count(sf::IntRect(0, 0, 1024, 768), sf::Color::Magenta, 0), 0u);

    // Fewer sources keep the full size.
    figures.finishedBySource = {{"BEGINNER", 3}, {"TYPED", 0}};
    view.open(figures);
    EXPECT_EQ(view.sourceLines().size, 20u);
    ASSERT_EQ(view.sourceLines().lines.size(), 1u);
}

TEST_F(ProgressViewTest, CloseAndExportAnswerAClickBegunAndEndedOnThem) {
    view.open(practisedFigures());
    const sf::Vector2f onClose(ProgressView::closeArea.left + 10, ProgressView::closeArea.top + 10);
    const sf::Vector2f onExport(ProgressView::exportArea.left + 10,
                                ProgressView::exportArea.top + 10);
    const sf::Vector2f onShowMeHow(ProgressView::showMeHowArea.left + 10,
                                   ProgressView::showMeHowArea.top + 10);
    const sf::Vector2f onEveryone(ProgressView::everyoneArea.left + 10,
                                  ProgressView::everyoneArea.top + 10);
    const sf::Vector2f elsewhere(500, 500);
    struct Case {
        sf::Vector2f press;
        sf::Vector2f release;
        int expected;
    };
    const Case cases[] = {
        {onClose, onClose, ProgressView::CloseClicked},
        {onExport, onExport, ProgressView::ExportClicked},
        {onClose, elsewhere, ProgressView::None},
        {elsewhere, onClose, ProgressView::None},
        {onExport, onClose, ProgressView::None},
        {onShowMeHow, onShowMeHow, ProgressView::ShowMeHowClicked},
        {onShowMeHow, elsewhere, ProgressView::None},
        {onEveryone, onEveryone, ProgressView::EveryoneClicked},
        {onEveryone, onShowMeHow, ProgressView::None},
        {elsewhere, elsewhere, ProgressView::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.press.x) + " -> " + std::to_string(c.release.x));
        EXPECT_EQ(click(c.press, c.release), c.expected);
    }
    // A release without its press clicks nothing.
    EXPECT_EQ(view.releaseAt(onClose), ProgressView::None);
    view.close();
    EXPECT_EQ(click(onClose, onClose), ProgressView::None);
}

// "Everyone at a glance" stands where nothing else of the view is drawn, with the most the
// view can show: a long export message, a mistake of every kind, the coach's plan and every
// source in the totals.
TEST_F(ProgressViewTest, EveryoneAtAGlanceCoversNothing) {
    ProgressFigures figures = practisedFigures();
    figures.mistakes = {{"carry_missing", 4},   {"table_slip", 11},
                        {"adding_slip", 2},     {"shift_zero", 6},
                        {"other", 3},           {"carry_not_added", 1},
                        {"misplaced_digit", 5}, {"multiplied_in_sum", 2}};
    CoachPlan plan;
    plan.active = true;
    plan.nextFacts = {{7, 8}, {6, 9}};
    plan.secureFacts = 30;
    const sf::IntRect button(static_cast<int>(ProgressView::everyoneArea.left) - 4,
                             static_cast<int>(ProgressView::everyoneArea.top) - 4,
                             static_cast<int>(ProgressView::everyoneArea.width) + 8,
                             static_cast<int>(ProgressView::everyoneArea.height) + 8);
    const unsigned whole = static_cast<unsigned>(button.width * button.height);

    // Without the button (another learner's figures) its place is bare panel.
    view.openForLearner(figures, "Mia");
    drawn();
    EXPECT_EQ(screen.count(button, sf::Color(231, 231, 231), 0), whole);
    const sf::Vector2f onEveryone(ProgressView::everyoneArea.left + 10,
                                  ProgressView::everyoneArea.top + 10);
    EXPECT_EQ(click(onEveryone, onEveryone), ProgressView::None);

    view.open(figures, plan);
    view.showExportResult("Saved questions.csv and steps.csv in /home/someone/Documents/Pommavel");
    drawn();
    EXPECT_GT(screen.count(button, kBarBlue, 10), 200u) << "the button is drawn there";
    const sf::IntRect below(button.left, button.top + button.height, button.width,
                            768 - button.top - button.height);
    EXPECT_EQ(screen.count(below, sf::Color(231, 231, 231), 0),
              static_cast<unsigned>(below.width * below.height));
}

// Another learner's figures, opened from the overview, are only looked at: the title names
// them as typed and Close (back to the overview) is the only button.
TEST_F(ProgressViewTest, AnotherLearnersViewNamesThemAndOnlyCloses) {
    view.openForLearner(practisedFigures(), "\xC5\x81ukasz");
    EXPECT_EQ(view.otherLearner(), "\xC5\x81ukasz");
    const sf::Vector2f onExport(ProgressView::exportArea.left + 10,
                                ProgressView::exportArea.top + 10);
    const sf::Vector2f onShowMeHow(ProgressView::showMeHowArea.left + 10,
                                   ProgressView::showMeHowArea.top + 10);
    const sf::Vector2f onClose(ProgressView::closeArea.left + 10, ProgressView::closeArea.top + 10);
    EXPECT_EQ(click(onExport, onExport), ProgressView::None);
    EXPECT_EQ(click(onShowMeHow, onShowMeHow), ProgressView::None);
    EXPECT_EQ(click(onClose, onClose), ProgressView::CloseClicked);
    drawn();
    Label title("Progress of \xC5\x81ukasz", Colour(44, 47, 140, 255), 20, 8, 28);
    title.utf8 = true;
    const sf::FloatRect b = labelBounds(title);
    EXPECT_GT(
        screen.count(sf::IntRect(static_cast<int>(b.left), static_cast<int>(b.top),
                                 static_cast<int>(b.width) + 1, static_cast<int>(b.height) + 1),
                     kBarBlue, 30),
        150u);
    EXPECT_EQ(screen.count(sf::IntRect(static_cast<int>(ProgressView::exportArea.left),
                                       static_cast<int>(ProgressView::exportArea.top),
                                       static_cast<int>(ProgressView::exportArea.width),
                                       static_cast<int>(ProgressView::exportArea.height)),
                           kBarBlue, 10),
              0u)
        << "no Export button";

    // Opening on the learner's own figures again brings every button back.
    view.open(practisedFigures());
    EXPECT_TRUE(view.otherLearner().empty());
    EXPECT_EQ(click(onExport, onExport), ProgressView::ExportClicked);
}

TEST_F(ProgressViewTest, ExportMessageShowsUntilTheViewOpensAgain) {
    view.open(practisedFigures());
    const sf::IntRect messageArea(236, 0, 500, 54);
    drawn();
    EXPECT_EQ(screen.count(messageArea, sf::Color(30, 30, 30), 60), 0u);

    view.showExportResult("Saved to /home/learner/Documents/Pommavel progress (days.csv, "
                          "facts.csv, mistakes.csv)");
    drawn();
    EXPECT_GT(screen.count(messageArea, sf::Color(30, 30, 30), 60), 100u);
    // Wrapped inside its place, clear of the Export button.
    EXPECT_EQ(screen.count(sf::IntRect(730, 0, 10, 54), sf::Color(30, 30, 30), 60), 0u);

    view.open(practisedFigures());
    EXPECT_EQ(view.exportMessage(), "");
}

// An export under way shows a bar filled as far as it has come, in the message's place; the
// result takes its place.
TEST_F(ProgressViewTest, AnExportUnderWayShowsABarUntilItsResult) {
    view.open(practisedFigures());
    const sf::Color blue(44, 47, 140);
    const sf::IntRect leftHalf(242, 22, 240, 12);
    const sf::IntRect rightHalf(490, 22, 240, 12);
    drawn();
    EXPECT_EQ(screen.count(leftHalf, blue, 10), 0u);

    view.showExportProgress(0.4);
    drawn();
    EXPECT_GT(screen.count(leftHalf, blue, 10), 1000u);
    EXPECT_LT(screen.count(rightHalf, blue, 10), 100u);
    view.showExportProgress(1.0);
    drawn();
    EXPECT_GT(screen.count(rightHalf, blue, 10), 1000u);

    view.showExportResult("The files could not be written.");
    EXPECT_LT(view.exportProgress(), 0);
    drawn();
    EXPECT_LT(screen.count(rightHalf, blue, 10), 100u);

    view.showExportProgress(0.5);
    view.open(practisedFigures());
    EXPECT_LT(view.exportProgress(), 0);
}

// Opened before the all-time totals are counted, the view shows the rest at once and the
// totals when they come; it is not taken for a view of nothing practised meanwhile.
TEST_F(ProgressViewTest, TheTotalsComeAfterTheViewOpened) {
    ProgressFigures waiting = emptyFigures();
    waiting.totalsReady = false;
    view.open(waiting);
    EXPECT_TRUE(view.totalsPending());
    EXPECT_FALSE(ProgressView::nothingPractised(waiting));
    ProgressFigures counted = practisedFigures();
    view.showTotals(counted);
    EXPECT_FALSE(view.totalsPending());
    EXPECT_FALSE(view.sourceLines().lines.empty());
}

} // namespace

// The notices of the last 30 days, from a log written by hand in its format, listed newest
// first with their local day and time behind a button of their own; with nothing to tell the
// view is drawn as it was, pixel for pixel.
TEST_F(ProgressViewTest, TheNoticesOfTheLast30DaysAreListedBehindAButton) {
    const recordtest::TimeZone zone("UTC0");
    testsupport::RuntimeTree tree;
    tree.write("progress.db.notices",
               "pommavel notices 1\n"
               "2026-12-14T09:30:00.000Z salvaged 3 5 progress.db.damaged-20261214T093000Z\n"
               "not a line at all\n"
               "2026-11-01T09:30:00.000Z mended 0 0\n"
               "2026-12-16T08:05:00.000Z not-record 0 0 progress.db.foreign-20261216T080500Z\n");
    const RecordNoticeLog log(tree.file("progress.db"));
    // 2026-12-16 10:00 UTC.
    const auto now = recordtest::Clock::from_time_t(1797415200);

    view.open(practisedFigures());
    drawn();
    const sf::Image before = screen.texture.getTexture().copyToImage();
    view.showNotices({}, "2026-12-16");
    drawn();
    EXPECT_EQ(std::memcmp(before.getPixelsPtr(),
                          screen.texture.getTexture().copyToImage().getPixelsPtr(),
                          std::size_t{1024} * 768 * 4),
              0)
        << "nothing to tell changed the view";

    view.showNotices(log.recent(now), "2026-12-16");
    ASSERT_EQ(view.notices().size(), 2u);
    EXPECT_EQ(view.notices()[0].when, "today, 08:05");
    EXPECT_NE(view.notices()[0].words.find("is not a Pommavel record"), std::string::npos);
    EXPECT_NE(view.notices()[0].words.find("progress.db.foreign-20261216T080500Z"),
              std::string::npos);
    EXPECT_EQ(view.notices()[1].when, "14 December, 09:30");
    EXPECT_NE(view.notices()[1].words.find("3 of 5"), std::string::npos);
    drawn();
    // The button stands left of Export; the rest of the header and the charts are as they were.
    const sf::IntRect button(static_cast<int>(ProgressView::noticesArea.left), 8,
                             static_cast<int>(ProgressView::noticesArea.width), 40);
    EXPECT_GT(screen.count(button, kBarBlue, 40), 100u);
    const sf::Image withButton = screen.texture.getTexture().copyToImage();
    unsigned changed = 0;
    for (unsigned y = 0; y < 768; ++y) {
        for (unsigned x = 0; x < 1024; ++x) {
            const bool inButton = button.contains(static_cast<int>(x), static_cast<int>(y));
            changed += !inButton && before.getPixel(x, y) != withButton.getPixel(x, y) ? 1 : 0;
        }
    }
    EXPECT_EQ(changed, 0u) << "the button changed more than its own place";

    // A click on the button opens the list over the view; one on the list closes it.
    const sf::Vector2f onButton(ProgressView::noticesArea.left + 10,
                                ProgressView::noticesArea.top + 10);
    EXPECT_EQ(click(onButton, onButton), ProgressView::NoticesClicked);
    EXPECT_TRUE(view.noticeListOpen());
    drawn();
    const sf::FloatRect& list = ProgressView::noticeListArea;
    EXPECT_GT(screen.count(sf::IntRect(static_cast<int>(list.left) + 10, 130, 900, 200),
                           sf::Color::White, 0),
              100000u)
        << "the list does not cover the charts";
    EXPECT_GT(screen.count(sf::IntRect(36, 110, 600, 110), kBarBlue, 60), 100u);
    const sf::Vector2f onCloseButton(ProgressView::closeArea.left + 10,
                                     ProgressView::closeArea.top + 10);
    const sf::Vector2f onList(500, 500);
    EXPECT_EQ(click(onList, onList), ProgressView::NoticesClicked);
    EXPECT_FALSE(view.noticeListOpen());
    // Close still closes the view with the list open.
    click(onButton, onButton);
    EXPECT_EQ(click(onCloseButton, onCloseButton), ProgressView::CloseClicked);

    // An export message takes the button's place; opening again forgets the notices.
    view.showExportResult("The files could not be written.");
    EXPECT_EQ(click(onButton, onButton), ProgressView::None);
    view.open(practisedFigures());
    EXPECT_TRUE(view.notices().empty());
}

namespace {

/// Every kind of mistake the tutor names, and a plan with a reason for each fact and two aids.
ProgressFigures everyKindFigures() {
    ProgressFigures figures = practisedFigures();
    figures.mistakes = {{"wrong_digit", 12},        {"carry_as_tens", 11},  {"zero_dropped", 10},
                        {"carry_multiplied", 9},    {"table_slip", 8},      {"adding_slip", 7},
                        {"multiplied_in_sum", 6},   {"shift_zero", 5},      {"carry_missing", 4},
                        {"units_carry_swapped", 3}, {"carry_not_added", 2}, {"misplaced_digit", 1}};
    return figures;
}

CoachPlan longPlan() {
    CoachPlan plan;
    plan.active = true;
    plan.nextFacts = {{7, 8}, {6, 9}, {4, 8}, {3, 7}, {8, 9}};
    FactReason wrong;
    wrong.kind = FactReason::WrongThisWeek;
    wrong.wrongThisWeek = 2;
    FactReason slow;
    slow.kind = FactReason::Slow;
    plan.reasons = {wrong, slow, wrong, slow, wrong};
    plan.secureFacts = 30;
    plan.fadedAids = {{"You find the digits to multiply yourself", "2024-12-10"},
                      {"You choose the tens box or the ones box yourself", "2024-12-12"}};
    return plan;
}

std::size_t kindLines(const std::vector<std::string>& lines) {
    std::size_t count = 0;
    for (std::size_t i = 1; i < lines.size() && lines[i] != "The coach's plan"; ++i) {
        ++count;
    }
    return count;
}

} // namespace

// More kinds and plan than the column holds: what shows is whole, the rest is counted on
// "and N more", which opens a list of every kind and the whole plan, scrolled by keys.
TEST_F(ProgressViewTest, WhatDoesNotFitIsBehindAndMoreWhichListsEverything) {
    view.open(everyKindFigures(), longPlan());
    const std::size_t planAll = PlanBlock::lines(longPlan()).size();
    const std::size_t kinds = kindLines(view.moreLines());
    EXPECT_GE(kinds, 10u) << "every kind has its line in the list";
    EXPECT_GE(view.mistakesShown(), 2u);
    ASSERT_GT(view.moreCount(), 0);
    EXPECT_EQ(static_cast<std::size_t>(view.moreCount()),
              kinds - view.mistakesShown() + planAll - view.planShown());

    // Nothing the view draws covers the button, and the button covers no line: the plan's
    // and the kinds' lines end above the totals' heading, where the button stands.
    const float planTop = view.mistakeRows().area.top + view.mistakeRows().area.height + 8;
    const float planBottom = planTop + PlanBlock::heightOf(longPlan(), 424, view.planShown());
    EXPECT_LE(planBottom, ProgressView::moreArea.top - 4);
    EXPECT_LE(planBottom, ProgressView::showMeHowArea.top - 4);
    drawn();
    EXPECT_GT(screen.count(sf::IntRect(static_cast<int>(ProgressView::moreArea.left),
                                       static_cast<int>(ProgressView::moreArea.top),
                                       static_cast<int>(ProgressView::moreArea.width),
                                       static_cast<int>(ProgressView::moreArea.height)),
                           kBarBlue, 10),
              200u);

    // Clicked, the list opens over the view; a click on it closes it.
    const sf::Vector2f onMore(ProgressView::moreArea.left + 10, ProgressView::moreArea.top + 10);
    EXPECT_EQ(click(onMore, onMore), ProgressView::MoreClicked);
    EXPECT_TRUE(view.moreListOpen());
    EXPECT_TRUE(view.noticeListOpen()) << "Escape in the application closes it first";
    const sf::Vector2f onList(500, 400);
    EXPECT_EQ(click(onList, onList), ProgressView::MoreClicked);
    EXPECT_FALSE(view.moreListOpen());

    // By keys: Down and PageDown scroll to the list's end and no further, Up and PageUp back.
    view.open(everyKindFigures(), longPlan());
    while (view.focused() != ProgressView::MoreClicked) {
        ASSERT_EQ(view.key(sf::Keyboard::Tab, false), ProgressView::None);
    }
    EXPECT_EQ(view.key(sf::Keyboard::Return, false), ProgressView::MoreClicked);
    ASSERT_TRUE(view.moreListOpen());
    const std::size_t lines = view.moreLines().size();
    EXPECT_EQ(lines, 1 + kinds + 1 + PlanBlock::wrapped(longPlan(), 984 - 32).size());
    for (int i = 0; i < 40; ++i) {
        view.key(sf::Keyboard::PageDown, false);
    }
    const std::size_t end = view.moreScroll();
    drawn();
    view.key(sf::Keyboard::Down, false);
    EXPECT_EQ(view.moreScroll(), end);
    view.key(sf::Keyboard::Up, false);
    EXPECT_EQ(view.moreScroll(), end > 0 ? end - 1 : 0);
    view.key(sf::Keyboard::PageUp, false);
    view.key(sf::Keyboard::PageUp, false);
    EXPECT_EQ(view.moreScroll(), 0u);
    // Escape closes the list, then the view.
    EXPECT_EQ(view.key(sf::Keyboard::Escape, false), ProgressView::MoreClicked);
    EXPECT_FALSE(view.moreListOpen());
    EXPECT_EQ(view.key(sf::Keyboard::Escape, false), ProgressView::CloseClicked);
}

// Tab and Shift+Tab walk the buttons in the order they stand, with the ring drawn round the
// one Return presses; another learner's view has only Close.
TEST_F(ProgressViewTest, TabWalksTheButtonsWithTheRingAndReturnPressesThem) {
    view.open(everyKindFigures(), longPlan());
    EXPECT_EQ(view.focused(), ProgressView::CloseClicked);
    const std::vector<int> forward = {ProgressView::MoreClicked, ProgressView::ShowMeHowClicked,
                                      ProgressView::EveryoneClicked, ProgressView::ExportClicked,
                                      ProgressView::CloseClicked};
    for (const int expected : forward) {
        view.key(sf::Keyboard::Tab, false);
        EXPECT_EQ(view.focused(), expected);
    }
    view.key(sf::Keyboard::Tab, true);
    EXPECT_EQ(view.focused(), ProgressView::ExportClicked);
    EXPECT_EQ(view.key(sf::Keyboard::Return, false), ProgressView::ExportClicked);

    // The ring stands round the focused button, clear of it.
    view.key(sf::Keyboard::Tab, true);
    ASSERT_EQ(view.focused(), ProgressView::EveryoneClicked);
    drawn();
    const sf::FloatRect ring = FocusRing::outerBounds(ProgressView::everyoneArea);
    const sf::Color ringColour(static_cast<sf::Uint8>(FocusRing::colour.r),
                               static_cast<sf::Uint8>(FocusRing::colour.g),
                               static_cast<sf::Uint8>(FocusRing::colour.b));
    EXPECT_GT(screen.count(sf::IntRect(static_cast<int>(ring.left), static_cast<int>(ring.top),
                                       static_cast<int>(ring.width), 3),
                           ringColour, 10),
              100u);
    EXPECT_EQ(view.key(sf::Keyboard::Return, false), ProgressView::EveryoneClicked);

    view.openForLearner(practisedFigures(), "Mia");
    view.key(sf::Keyboard::Tab, false);
    EXPECT_EQ(view.focused(), ProgressView::CloseClicked);
    EXPECT_EQ(view.key(sf::Keyboard::Return, false), ProgressView::CloseClicked);
}
