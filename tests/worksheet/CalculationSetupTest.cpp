#include "WorksheetFixture.hpp"

#include <gtest/gtest.h>

using worksheettest::WorksheetFixture;

namespace {

const Colour kInk(30, 30, 30, 255);
const Colour kGrey(180, 180, 180, 255);

class SetupTest : public WorksheetFixture {
protected:
    // The grid cell of a number's units digit, from where its cells are.
    GridCell unitsCellOf(const std::vector<Digit>& cells) const {
        GridCell cell;
        calc->grid.cellAt(sf::Vector2f(cells[0].x, cells[0].y), cell.row, cell.column);
        return cell;
    }

    // Puts both numbers right-aligned in rows 0 and 1 of the given column.
    void validSetUp(int column) {
        dropNumber(0, 0, column);
        dropNumber(1, 1, column);
        ASSERT_TRUE(calc->setupValid());
    }
};

} // namespace

// The pointer holds the middle digit of the number (right of the middle for an even count),
// and the leading digit never leaves the grid on the left.
TEST_F(SetupTest, DraggedNumberSnapsWithItsMiddleDigitUnderThePointer) {
    struct Case {
        int number, overColumn, unitsColumn;
    };
    for (const Case& c : {Case{345, 5, 6}, Case{3456, 5, 6}, Case{34567, 0, 4}, Case{34, 3, 3},
                          Case{7, 2, 2}, Case{345, 0, 2}}) {
        question(c.number, 12); // ten columns, left 171
        calc->mousePressed(headerCentre(0));
        EXPECT_EQ(calc->dragging, 1);
        calc->update(cellCentre(2, c.overColumn));
        EXPECT_TRUE(calc->firstPlaced);
        EXPECT_FALSE(calc->dragLabelVisible);
        EXPECT_EQ(calc->firstCell.row, 2);
        EXPECT_EQ(calc->firstCell.column, c.unitsColumn) << c.number;
        calc->mouseReleased(cellCentre(2, c.overColumn));
        EXPECT_TRUE(calc->firstPlaced);
        EXPECT_EQ(calc->dragging, 0);

        // The cells stand in the grid, units digit in the column found, the others leftwards.
        for (std::size_t k = 0; k < calc->firstDigits.size(); ++k) {
            EXPECT_FLOAT_EQ(calc->firstDigits[k].x,
                            calc->grid.left + float(c.unitsColumn - int(k)) * 50);
            EXPECT_FLOAT_EQ(calc->firstDigits[k].y, 200);
            EXPECT_FLOAT_EQ(calc->firstDigits[k].label.x, calc->firstDigits[k].x);
        }
        EXPECT_EQ(unitsCellOf(calc->firstDigits).column, c.unitsColumn);
    }
}

TEST_F(SetupTest, DraggingOverTheFarEdgesKeepsTheNumberInTheGrid) {
    question(345, 12);
    const float right = calc->grid.left + float(calc->grid.columns) * 50;
    const float bottom = calc->grid.top + float(calc->grid.rows) * 50;
    struct Case {
        sf::Vector2i at;
        int row, column;
    };
    for (const Case& c : {Case{{int(right), 120}, 0, 9}, Case{{int(right) - 1, 120}, 0, 9},
                          Case{{300, int(bottom)}, int(calc->grid.rows) - 1, 3},
                          Case{{int(right), int(bottom)}, int(calc->grid.rows) - 1, 9}}) {
        question(345, 12);
        drag(headerCentre(0), c.at);
        EXPECT_TRUE(calc->firstPlaced);
        EXPECT_EQ(calc->firstCell.row, c.row) << c.at.x << ", " << c.at.y;
        EXPECT_EQ(calc->firstCell.column, c.column) << c.at.x << ", " << c.at.y;
    }
}

TEST_F(SetupTest, PressingOnTheQuestionLineGreysTheNumberAndCopiesItToTheDragLabel) {
    question(87, 345);
    const sf::Vector2i at = headerCentre(1);
    calc->mousePressed(at);
    EXPECT_EQ(calc->dragging, 2);
    EXPECT_EQ(calc->secondNumberLabel.colour, kGrey);
    EXPECT_EQ(calc->firstNumberLabel.colour, kInk);
    EXPECT_EQ(calc->dragLabel.text, "345");
    EXPECT_EQ(calc->dragLabel.colour, kInk);
    EXPECT_EQ(calc->grabOffset, sf::Vector2i(at.x - int(calc->secondNumberLabel.x), at.y));

    // Outside the grid the drag label follows the pointer, keeping the grab offset.
    calc->update(sf::Vector2i(900, 600));
    EXPECT_TRUE(calc->dragLabelVisible);
    EXPECT_FALSE(calc->secondPlaced);
    EXPECT_EQ(calc->secondCell.row, -1);
    EXPECT_FLOAT_EQ(calc->dragLabel.x, float(900 - calc->grabOffset.x));
    EXPECT_FLOAT_EQ(calc->dragLabel.y, float(600 - calc->grabOffset.y));

    // Released outside the grid it goes back to the question line.
    calc->mouseReleased(sf::Vector2i(900, 600));
    EXPECT_FALSE(calc->secondPlaced);
    EXPECT_EQ(calc->secondNumberLabel.colour, kInk);
    EXPECT_TRUE(calc->dragLabel.text.empty());
    EXPECT_EQ(calc->dragging, 0);
}

TEST_F(SetupTest, APlacedNumberStaysGreyInTheQuestionLineAndCannotBePickedThereAgain) {
    question(87, 345);
    dropNumber(0, 0, 9);
    EXPECT_EQ(calc->firstNumberLabel.colour, kGrey);
    calc->mousePressed(headerCentre(0));
    EXPECT_EQ(calc->dragging, 0);
}

TEST_F(SetupTest, APlacedNumberIsPickedUpByAnyDigitButNotFromAnEmptyCell) {
    question(345, 12);
    dropNumber(0, 2, 5); // units in column 6: digits in columns 4 to 6
    ASSERT_EQ(calc->firstCell.column, 6);
    for (int column : {4, 5, 6}) {
        calc->mousePressed(cellCentre(2, column));
        EXPECT_EQ(calc->dragging, 1) << column;
        calc->mouseReleased(cellCentre(2, column));
    }
    for (const auto& cell : {std::make_pair(2, 3), std::make_pair(2, 7), std::make_pair(1, 5)}) {
        calc->mousePressed(cellCentre(cell.first, cell.second));
        EXPECT_EQ(calc->dragging, 0) << cell.first << ", " << cell.second;
        calc->mouseReleased(cellCentre(cell.first, cell.second));
    }

    // Moved by its leading digit, it snaps anew around the pointer.
    drag(cellCentre(2, 4), cellCentre(0, 8));
    EXPECT_EQ(calc->firstCell.row, 0);
    EXPECT_EQ(calc->firstCell.column, 9);
}

TEST_F(SetupTest, DroppingOntoTheOtherNumberSendsItBack) {
    question(87, 345);
    dropNumber(0, 1, 9);
    ASSERT_TRUE(calc->firstPlaced);

    // 345 over column 8 of the same row would cover columns 7 to 9, where 87 stands.
    calc->mousePressed(headerCentre(1));
    calc->update(cellCentre(1, 8));
    EXPECT_TRUE(calc->secondPlaced); // counts as placed until the drop is tested
    calc->mouseReleased(cellCentre(1, 8));
    EXPECT_FALSE(calc->secondPlaced);
    EXPECT_TRUE(calc->firstPlaced);
    EXPECT_EQ(calc->secondNumberLabel.colour, kInk);
    EXPECT_TRUE(calc->dragLabel.text.empty());
    EXPECT_FALSE(calc->setupValid());

    // Far enough left in the same row it may stay; one row below it completes the set-up.
    dropNumber(1, 1, 3);
    EXPECT_TRUE(calc->secondPlaced);
    EXPECT_FALSE(calc->setupValid());
    drag(cellCentre(1, 3), cellCentre(2, 8));
    EXPECT_TRUE(calc->setupValid());
}

TEST_F(SetupTest, OnlyAdjacentRowsInOneColumnAreValid) {
    question(87, 345);
    struct Case {
        GridCell first, second;
        bool valid;
    };
    for (const Case& c :
         {Case{{0, 9}, {1, 9}, true}, Case{{3, 9}, {2, 9}, true}, Case{{0, 9}, {2, 9}, false},
          Case{{0, 9}, {1, 8}, false}, Case{{1, 9}, {1, 9}, false}}) {
        calc->firstPlaced = calc->secondPlaced = true;
        calc->firstCell = c.first;
        calc->secondCell = c.second;
        EXPECT_EQ(calc->setupValid(), c.valid) << c.first.row << "," << c.first.column << " / "
                                               << c.second.row << "," << c.second.column;
        calc->secondPlaced = false;
        EXPECT_FALSE(calc->setupValid());
    }
}

TEST_F(SetupTest, ReturnDoesNothingWhenTheNumbersAreTwoRowsApart) {
    question(87, 345);
    dropNumber(0, 0, 9);
    dropNumber(1, 2, 8); // 3 digits over column 8: units column 9
    ASSERT_EQ(calc->secondCell.column, 9);
    ASSERT_FALSE(calc->setupValid());
    calc->returnPressed();
    EXPECT_EQ(calc->mode, Calculation::Setup);
}

TEST_F(SetupTest, ReturnOnAValidSetUpStartsWorking) {
    question(87, 345);
    validSetUp(9);
    calc->returnPressed();
    EXPECT_EQ(calc->mode, Calculation::Multiplying);
    EXPECT_FALSE(settings.directionChangeable);
}

TEST_F(SetupTest, StartButtonClickStartsWorkingOnlyWhenPressedAndReleasedOnIt) {
    question(87, 345);
    validSetUp(9);
    calc->update(sf::Vector2i(0, 0));
    const sf::Vector2f corner = calc->startButton.getPosition();
    const sf::Vector2i onButton(int(corner.x) + 50, int(corner.y) + 25);

    // Pressed on the button, released elsewhere: no start.
    calc->update(onButton);
    calc->mousePressed(onButton);
    calc->mouseReleased(sf::Vector2i(20, 700));
    EXPECT_EQ(calc->mode, Calculation::Setup);

    calc->update(onButton);
    calc->mousePressed(onButton);
    calc->update(onButton);
    calc->mouseReleased(onButton);
    EXPECT_EQ(calc->mode, Calculation::Multiplying);
}

// The upper number is the one with more non-zero digits; on a tie the one with more digits 1
// goes below, then the larger goes on top.
TEST_F(SetupTest, AutoSetupOrdersTheNumbers) {
    struct Case {
        int first, second;
        bool firstOnTop;
    };
    for (const Case& c :
         {Case{111, 23, true}, Case{23, 111, false}, Case{21, 34, false}, Case{34, 21, true},
          Case{407, 35, true}, Case{35, 407, false}, Case{7, 7, true}}) {
        question(c.first, c.second);
        calc->autoSetup();
        const int lastColumn = int(calc->grid.columns) - 1;
        EXPECT_TRUE(calc->firstPlaced);
        EXPECT_TRUE(calc->secondPlaced);
        EXPECT_EQ(calc->firstCell.row, c.firstOnTop ? 0 : 1) << c.first << " / " << c.second;
        EXPECT_EQ(calc->secondCell.row, c.firstOnTop ? 1 : 0) << c.first << " / " << c.second;
        EXPECT_EQ(calc->firstCell.column, lastColumn);
        EXPECT_EQ(calc->secondCell.column, lastColumn);
        EXPECT_FLOAT_EQ(calc->firstDigits[0].x, calc->grid.left + float(lastColumn) * 50);
        EXPECT_FLOAT_EQ(calc->secondDigits[0].y, c.firstOnTop ? 150.f : 100.f);
        EXPECT_TRUE(calc->setupValid());
    }
}

TEST_F(SetupTest, AutosetupPlacesBothNumbersAtBuild) {
    settings.autosetup = 1;
    build();
    EXPECT_EQ(calc->mode, Calculation::Setup);
    EXPECT_TRUE(calc->setupValid());
    question(87, 345);
    EXPECT_TRUE(calc->setupValid());
}

TEST_F(SetupTest, AutosetupArrangesTheNumbersOnAnyReleaseWhileInvalid) {
    question(87, 345);
    dropNumber(0, 3, 2);
    settings.autosetup = 1;
    calc->mousePressed(headerCentre(1));
    calc->update(sf::Vector2i(900, 600));
    ASSERT_TRUE(calc->dragLabelVisible);
    calc->mouseReleased(sf::Vector2i(900, 600));
    EXPECT_TRUE(calc->setupValid());
    EXPECT_EQ(calc->dragging, 0);
    EXPECT_FALSE(calc->dragLabelVisible);
    EXPECT_EQ(calc->secondCell.row, 0); // 345 has more non-zero digits
}

// Mouse handling belongs to set-up; once working, presses and frames move nothing, while a
// release completes the shift zeros of the current row when Autozeroes is on.
TEST_F(SetupTest, WhileWorkingOnlyTheReleaseActsAndFillsShiftZeros) {
    settings.autozeroes = 0;
    settings.direction = LTOR;
    question(23, 45);
    calc->autoSetup();
    calc->restart();
    calc->startWorking();
    ASSERT_EQ(calc->mode, Calculation::Multiplying);
    const float unitsX = calc->firstDigits[0].x;

    calc->mousePressed(cellCentre(0, 9));
    calc->update(cellCentre(4, 2));
    EXPECT_EQ(calc->dragging, 0);
    EXPECT_FLOAT_EQ(calc->firstDigits[0].x, unitsX);

    // Working from the tens digit of the lower number, the first row starts with one shift zero.
    ASSERT_FALSE(calc->partialRows.empty());
    calc->mouseReleased(cellCentre(4, 2));
    EXPECT_TRUE(calc->partialRows[0].empty());
    settings.autozeroes = 1;
    calc->mouseReleased(cellCentre(4, 2));
    EXPECT_EQ(calc->partialRows[0].size(), 1u);
}
