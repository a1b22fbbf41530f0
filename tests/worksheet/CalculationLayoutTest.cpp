#include "WorksheetFixture.hpp"

#include <gtest/gtest.h>

using worksheettest::WorksheetFixture;

using LayoutTest = WorksheetFixture;

TEST(DigitCountTest, CountsAllAndNonZeroDigits) {
    struct Case {
        int n, digits, nonZero;
    };
    for (const Case& c : {Case{407, 3, 2}, Case{7, 1, 1}, Case{100000, 6, 1}, Case{999999, 6, 6},
                          Case{0, 0, 0}, Case{-35, 0, 0}}) {
        EXPECT_EQ(countDigits(c.n), c.digits) << c.n;
        EXPECT_EQ(countNonZeroDigits(c.n), c.nonZero) << c.n;
    }
}

// The grid leaves a row per partial product and the sum below the lower number, and room on
// the left for the product; its right edge stays at x = 671.
TEST_F(LayoutTest, GridSizeFollowsTheDigitCounts) {
    struct Case {
        int first, second;
        unsigned rows, columns;
        float left;
    };
    for (const Case& c :
         {Case{7, 345, 6, 10, 171}, Case{12345, 67891, 4, 7, 321}, Case{407, 35, 7, 10, 171},
          Case{123456, 654321, 3, 6, 371}, Case{100001, 200002, 7, 6, 371}}) {
        question(c.first, c.second);
        EXPECT_EQ(calc->grid.rows, c.rows) << c.first << " x " << c.second;
        EXPECT_EQ(calc->grid.columns, c.columns) << c.first << " x " << c.second;
        EXPECT_FLOAT_EQ(calc->grid.left, c.left) << c.first << " x " << c.second;
        EXPECT_FLOAT_EQ(calc->grid.top, 100);
        EXPECT_FLOAT_EQ(calc->grid.left + float(calc->grid.columns) * calc->grid.columnWidth, 671);
    }
}

TEST_F(LayoutTest, QuestionLineSetsTheSignsAfterTheDrawnNumbers) {
    question(87, 345);
    EXPECT_EQ(calc->firstNumberLabel.text, "87");
    EXPECT_EQ(calc->headerTimesLabel.text, "\u00D7");
    EXPECT_EQ(calc->secondNumberLabel.text, "345");
    EXPECT_FLOAT_EQ(calc->firstNumberLabel.x, 15);
    EXPECT_FLOAT_EQ(calc->firstNumberLabel.y, 0);

    ASSERT_EQ(calc->headerBounds.size(), 2u);
    const sf::FloatRect first = labelBounds(calc->firstNumberLabel);
    EXPECT_EQ(calc->headerBounds[0], first);
    ASSERT_GT(first.width, 0) << "the font should be loaded";
    const float firstRight = first.left + first.width;
    EXPECT_FLOAT_EQ(calc->headerTimesLabel.x, firstRight + 10);
    EXPECT_FLOAT_EQ(calc->secondNumberLabel.x, firstRight + 45);

    const sf::FloatRect second = labelBounds(calc->secondNumberLabel);
    EXPECT_EQ(calc->headerBounds[1], second);
    const float secondRight = second.left + second.width;
    EXPECT_FLOAT_EQ(calc->equalsLabel.x, secondRight + 10);
    EXPECT_FLOAT_EQ(calc->resultLabel.x, secondRight + 45);
    EXPECT_TRUE(calc->resultLabel.text.empty());
}

TEST_F(LayoutTest, BuildingForgetsThePlacementButNotTheWork) {
    question(23, 45);
    calc->autoSetup();
    calc->partialRows.assign(1, std::vector<Digit>());
    calc->resultLabel.text = "1035";
    question(12, 34);
    EXPECT_FALSE(calc->firstPlaced);
    EXPECT_FALSE(calc->secondPlaced);
    EXPECT_EQ(calc->mode, Calculation::Setup);
    EXPECT_TRUE(calc->resultLabel.text.empty());
    // Emptying the work is the callers' business.
    EXPECT_EQ(calc->partialRows.size(), 1u);
}

TEST_F(LayoutTest, DigitRowRunsLeftwardsFromTheUnitsCell) {
    question(23, 45);
    std::vector<Digit> cells(3, Digit(9, Colour(1, 2, 3, 255), true));
    calc->buildDigitRow(cells, 407, 2, 5);
    ASSERT_EQ(cells.size(), 3u);
    const unsigned short values[] = {7, 0, 4};
    for (std::size_t k = 0; k < 3; ++k) {
        const float x = float(5 - int(k)) * 50 + calc->grid.left;
        EXPECT_EQ(cells[k].value, values[k]);
        EXPECT_FALSE(cells[k].blank);
        EXPECT_EQ(cells[k].colour, Colour(30, 30, 30, 255));
        EXPECT_FLOAT_EQ(cells[k].x, x);
        EXPECT_FLOAT_EQ(cells[k].y, 200);
        EXPECT_FLOAT_EQ(cells[k].label.x, x);
        const sf::FloatRect glyph = digitTextBounds(values[k], false);
        EXPECT_FLOAT_EQ(cells[k].bounds.left, x + glyph.left);
        EXPECT_FLOAT_EQ(cells[k].bounds.top, 200 + glyph.top);
        EXPECT_FLOAT_EQ(cells[k].bounds.width, glyph.width);
        EXPECT_FLOAT_EQ(cells[k].bounds.height, glyph.height);
    }

    calc->buildDigitRow(cells, 0, 0, 0);
    EXPECT_TRUE(cells.empty());
}

// Grid lines belong to the cell right of or below them; beyond the grid's far edges the
// result stays one past the last index for a whole cell before it becomes -1.
TEST_F(LayoutTest, CellAtOnTheEdgesAndJustOutside) {
    question(7, 345); // rows 6, columns 10, left 171
    struct Case {
        float x, y;
        int row, column;
    };
    for (const Case& c : {Case{171, 100, 0, 0}, Case{170, 100, 0, -1}, Case{171, 99, -1, 0},
                          Case{220.9f, 149.9f, 0, 0}, Case{221, 150, 1, 1}, Case{670, 399, 5, 9},
                          Case{671, 400, 6, 10}, Case{720, 449, 6, 10}, Case{721, 450, -1, -1},
                          Case{-5000, -5000, -1, -1}, Case{1e7f, 1e7f, -1, -1}}) {
        int row = 42;
        int column = 42;
        calc->grid.cellAt(sf::Vector2f(c.x, c.y), row, column);
        EXPECT_EQ(row, c.row) << c.x << ", " << c.y;
        EXPECT_EQ(column, c.column) << c.x << ", " << c.y;
    }
}

TEST_F(LayoutTest, SignsStandBesideTheLowerNumber) {
    question(123, 45); // left 171
    calc->firstPlaced = calc->secondPlaced = true;
    calc->firstCell = GridCell{2, 8};
    calc->secondCell = GridCell{3, 8};
    calc->placeSigns(sf::Vector2f(0, 0));

    const float signX = 9 * 50 + 171.f;
    EXPECT_FLOAT_EQ(calc->sheetTimesLabel.x, signX);
    EXPECT_FLOAT_EQ(calc->sheetTimesLabel.y, 250);
    // Product line under the lower number, as wide as the wider number.
    EXPECT_FLOAT_EQ(calc->productLine.x1, signX - 150);
    EXPECT_FLOAT_EQ(calc->productLine.x2, signX);
    EXPECT_FLOAT_EQ(calc->productLine.y1, 300);
    EXPECT_FLOAT_EQ(calc->productLine.y2, 300);
    EXPECT_EQ(calc->startButton.getPosition(), sf::Vector2f(signX - 120, 310));
    // Two non-zero digits below: the plus sign in row 5, the sum line at its bottom.
    EXPECT_FLOAT_EQ(calc->plusLabel.x, signX);
    EXPECT_FLOAT_EQ(calc->plusLabel.y, 5 * 50 + 100);
    EXPECT_FLOAT_EQ(calc->sumLine.x1, signX - 250);
    EXPECT_FLOAT_EQ(calc->sumLine.x2, signX);
    EXPECT_FLOAT_EQ(calc->sumLine.y1, 400);
    EXPECT_FLOAT_EQ(calc->sumLine.y2, 400);

    // With the first number below, its non-zero digits decide the plus row.
    calc->firstCell = GridCell{3, 8};
    calc->secondCell = GridCell{2, 8};
    calc->placeSigns(sf::Vector2f(0, 0));
    EXPECT_FLOAT_EQ(calc->plusLabel.y, 6 * 50 + 100);
    EXPECT_FLOAT_EQ(calc->sumLine.y1, 450);
}

TEST_F(LayoutTest, StartButtonOffsetIsTruncated) {
    // One digit each: 0.8 x 50 = 40 exactly; three digits: 120; five: 200. A 1 x 1 grid
    // also checks the units column on the far left.
    question(7, 8);
    calc->firstPlaced = calc->secondPlaced = true;
    calc->firstCell = GridCell{0, 0};
    calc->secondCell = GridCell{1, 0};
    calc->placeSigns(sf::Vector2f(0, 0));
    const float signX = 50 + calc->grid.left;
    EXPECT_EQ(calc->startButton.getPosition(), sf::Vector2f(signX - 40, 210));
    EXPECT_FLOAT_EQ(calc->productLine.x1, signX - 50);
    EXPECT_FLOAT_EQ(calc->sumLine.x1, signX - 100);
}
