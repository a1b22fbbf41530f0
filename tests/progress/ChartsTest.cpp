/*
 * Checks the geometry and the painting of the bar, dot, grid and row charts and of the count axis.
 * Each test fills a chart's public fields by hand and asks its rectangle, centre or scale methods
 * for positions. The tests that also paint draw into an offscreen target, which must be captured
 * before its pixels are read or counted. The expected positions are worked out from the plot
 * rectangle, so changing a plot or a value list means recomputing the numbers below it.
 */
#include "progress/Charts.hpp"
#include "support/Offscreen.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const sf::Color kInk(30, 30, 30);
const sf::Color kWhite(255, 255, 255);

TEST(Charts, BarsShareThePlotAndStandOnItsBottom) {
    charts::BarChart chart;
    chart.plot = sf::FloatRect(100, 100, 400, 200);
    // Four values split the 400-pixel plot into slots of 100, so slot 2 is centred at 100 + 2.5 *
    // 100 = 350. The largest value, 10, takes the full 200 pixels, and 5 takes half, putting its
    // top at 300 - 100 = 200. Zero, negative and out-of-range entries have no height.
    chart.values = {0, 5, 10, -3};
    EXPECT_FLOAT_EQ(chart.slotWidth(), 100);
    EXPECT_FLOAT_EQ(chart.slotCentre(2), 350);
    EXPECT_EQ(chart.barRect(0).height, 0);
    EXPECT_EQ(chart.barRect(3).height, 0);
    EXPECT_EQ(chart.barRect(4).height, 0) << "past the values";
    EXPECT_FLOAT_EQ(chart.barRect(2).top, 100);
    EXPECT_FLOAT_EQ(chart.barRect(1).top, 200);
    // Only these two bars have a height, so only they can be checked for standing on the plot's
    // bottom at 300.
    for (std::size_t i : {1u, 2u}) {
        const sf::FloatRect bar = chart.barRect(i);
        EXPECT_FLOAT_EQ(bar.top + bar.height, 300);
        EXPECT_NEAR(bar.left + bar.width / 2, chart.slotCentre(i), 0.5f);
        EXPECT_LT(bar.width, chart.slotWidth());
    }
    // With a largest value of 0 there is no scale to divide by, and the bar must still come out
    // with height 0.
    chart.values = {0, 0};
    EXPECT_EQ(chart.barRect(1).height, 0) << "nothing to scale by";
}

TEST(Charts, AValueGoesOnItsBarOrAboveOneTooShortToHoldIt) {
    testsupport::Offscreen screen;
    charts::BarChart chart;
    chart.plot = sf::FloatRect(100, 100, 200, 300);
    // The 300-pixel plot scales to 40, so the value 1 gets a bar of 7.5 pixels, too low for its
    // number, which is looked for in ink above it. The tall bar holds its number in white.
    chart.values = {1, 40};
    chart.draw(screen.context);
    screen.capture();
    const sf::FloatRect shortBar = chart.barRect(0);
    const sf::FloatRect tallBar = chart.barRect(1);
    ASSERT_LT(shortBar.height, 20);
    const sf::IntRect aboveShort(static_cast<int>(shortBar.left),
                                 static_cast<int>(shortBar.top) - 26,
                                 static_cast<int>(shortBar.width), 26);
    EXPECT_GT(screen.count(aboveShort, kInk, 60), 10u);
    const sf::IntRect topOfTall(static_cast<int>(tallBar.left), static_cast<int>(tallBar.top),
                                static_cast<int>(tallBar.width), 30);
    EXPECT_GT(screen.count(topOfTall, kWhite, 60), 10u);
}

// A count axis climbs in steps of 1, 2 or 5 times a power of ten to a whole number of steps.
TEST(Charts, CountAxesClimbInRoundStepsToJustAboveTheLargest) {
    struct Case {
        int largest;
        std::vector<int> ticks;
    };
    // The step is the smallest round one that covers the largest count in at most four steps. For
    // 9, steps of 2 would need five, so the step becomes 5 and the axis ends at 10; for 8, four
    // steps of 2 are enough. Zero still gets one step, so the axis never has an empty range.
    const Case cases[] = {
        {0, {0, 1}},
        {1, {0, 1}},
        {3, {0, 1, 2, 3}},
        {4, {0, 1, 2, 3, 4}},
        {5, {0, 2, 4, 6}},
        {8, {0, 2, 4, 6, 8}},
        {9, {0, 5, 10}},
        {13, {0, 5, 10, 15}},
        {21, {0, 10, 20, 30}},
        {41, {0, 20, 40, 60}},
        {101, {0, 50, 100, 150}},
    };
    for (const Case& c : cases) {
        const charts::ValueAxis axis =
            charts::ValueAxis::forCounts(sf::FloatRect(0, 0, 10, 10), c.largest);
        EXPECT_EQ(axis.ticks, c.ticks) << c.largest;
        EXPECT_EQ(axis.top, c.ticks.back()) << c.largest;
        EXPECT_EQ(axis.names.size(), axis.ticks.size());
        EXPECT_EQ(axis.names.back(), std::to_string(axis.top));
    }
}

// The bars and the axis agree: a bar of 4 on an axis to 8 reaches the 4's line, which is drawn
// across the plot with its name left of it.
TEST(Charts, BarsReachTheLineOfTheirValueOnTheAxis) {
    testsupport::Offscreen screen;
    screen.clear();
    const sf::FloatRect plot(100, 100, 400, 200);
    charts::BarChart chart;
    chart.plot = plot;
    chart.values = {4, 7};
    const charts::ValueAxis axis = charts::ValueAxis::forCounts(plot, 7);
    // Without this the bars would scale to their own largest, 7, and the bar of 4 would top out
    // near 186 instead of on the axis line at 200.
    chart.scaleTop = axis.top;
    ASSERT_EQ(axis.top, 8);
    EXPECT_FLOAT_EQ(chart.barRect(0).top, axis.yOf(4));
    EXPECT_FLOAT_EQ(axis.yOf(0), 300);
    EXPECT_FLOAT_EQ(axis.yOf(8), 100);
    EXPECT_FLOAT_EQ(axis.yOf(20), 100) << "kept on the plot";
    axis.draw(screen.context);
    screen.capture();
    // The line for 6 lies at 300 - 200 * 6 / 8 = 150.
    const unsigned line = static_cast<unsigned>(axis.yOf(6));
    EXPECT_TRUE(testsupport::near(screen.pixel(450, line), sf::Color(200, 200, 200), 5));
    // "6" in ink just left of the plot, on the line's height.
    EXPECT_GT(screen.count(sf::IntRect(70, static_cast<int>(line) - 8, 30, 16), kInk, 60), 5u);
    EXPECT_EQ(screen.count(sf::IntRect(70, 120, 30, 10), kInk, 60), 0u) << "between names";
}

TEST(Charts, DotsSitAtTheirShareAndOnlyWhereThereIsOne) {
    charts::DotChart dots;
    dots.plot = sf::FloatRect(0, 50, 300, 100);
    // Five entries make slots 60 wide, and the plot is 100 high, so each percent is one pixel up
    // from 150. A negative entry means no dot, while 130 is held at the top edge.
    dots.percents = {0, 100, 50, -1, 130};
    EXPECT_EQ(dots.dotCentre(0), sf::Vector2f(30, 150));
    EXPECT_EQ(dots.dotCentre(1), sf::Vector2f(90, 50));
    EXPECT_EQ(dots.dotCentre(2), sf::Vector2f(150, 100));
    EXPECT_FALSE(dots.hasDot(3));
    EXPECT_TRUE(dots.hasDot(4));
    EXPECT_FLOAT_EQ(dots.dotCentre(4).y, 50) << "kept on the plot";

    testsupport::Offscreen screen;
    dots.draw(screen.context);
    screen.capture();
    const auto filled = [&](sf::Vector2f c) {
        return screen.pixel(static_cast<unsigned>(c.x), static_cast<unsigned>(c.y));
    };
    EXPECT_TRUE(testsupport::near(filled(dots.dotCentre(2)), dots.fill.toSf(), 5));
    // This strip surrounds x = 210, where the fourth entry's dot would be, and stays clear of its
    // neighbours at 150 and 270.
    EXPECT_EQ(screen.count(sf::IntRect(200, 40, 50, 120), dots.fill.toSf(), 5), 0u);
}

TEST(Charts, GridCellsTileWithAGapAndCarryTheirText) {
    charts::GridChart grid;
    grid.origin = sf::Vector2f(40, 60);
    grid.cell = 30;
    grid.rows = 2;
    grid.columns = 3;
    grid.fills.assign(6, Colour(0, 114, 178, 255));
    // Cells are stored row by row: index 4 is row 1, column 1, since 1 * 3 + 1 = 4. Its 30-pixel
    // square starts at (70, 90) and is inset by one pixel on each side, giving 28 by 28 from (71,
    // 91).
    grid.fills[4] = Colour(213, 94, 0, 255);
    grid.texts = {"", "", "", "", "88", ""};
    EXPECT_EQ(grid.cellRect(1, 1), sf::FloatRect(71, 91, 28, 28));

    testsupport::Offscreen screen;
    grid.draw(screen.context);
    screen.capture();
    const sf::IntRect cell(71, 91, 28, 28);
    EXPECT_GT(screen.count(cell, sf::Color(213, 94, 0), 5), 300u);
    EXPECT_GT(screen.count(cell, kInk, 60), 15u);
    // The gap between two squares shows what lies under the grid.
    EXPECT_TRUE(testsupport::near(screen.pixel(100, 80), sf::Color(200, 200, 200), 0));
}

TEST(Charts, RowBarsScaleToTheLargestAndLeaveRoomForItsValue) {
    charts::RowChart rows;
    rows.area = sf::FloatRect(500, 100, 400, 200);
    rows.barLeft = 650;
    rows.names = {"a", "b", "c"};
    rows.values = {30, 15, 0};
    const sf::FloatRect longest = rows.barRect(0);
    EXPECT_FLOAT_EQ(longest.left, 650);
    // The longest bar must stop short of the area's right edge at 900 by more than the width of
    // its own number, yet still reach past 850 so the space is used.
    EXPECT_LT(longest.left + longest.width + charts::textWidth("30", 20), 900);
    EXPECT_GT(longest.left + longest.width, 850);
    EXPECT_NEAR(rows.barRect(1).width, longest.width / 2, 1);
    EXPECT_EQ(rows.barRect(2).width, 0);
    EXPECT_FLOAT_EQ(rows.barRect(1).top - longest.top, rows.rowHeight);
}

} // namespace
