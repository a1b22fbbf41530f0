/*
 * Works long multiplications through on the sheet the way a learner does: digits are typed into
 * the entry box, Return is pressed, and the partial rows, the sum and the carries are then
 * compared as short texts. The settings go in first, because start() already acts on them: it
 * fixes the order of the rows and may write shift zeros at once. One group of tests follows 23 x
 * 45 step by step against a table, a second compares many questions with known rows and products,
 * and the last types wrong, partial and odd answers. The steps share one sheet, so each accepted
 * answer sets up the next and their order matters.
 */
#include "worksheet/WorkingPlan.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace progresstest {
namespace {

// Marks a rejected answer, and also a waiting carry that the learner forgot to add.
const Colour kRed(250, 50, 50, 255);
// The colour of digits and carries while the partial rows are worked out; finished rows keep it
// during the sum.
const Colour kMultiplying(30, 30, 100, 255);
const Colour kAdding(150, 50, 150, 255);

// One row of the walk through 23 above 45, as the learner sees it after pressing Return.
struct ExampleStep {
    int mode;          // mode while the step is asked
    int row;           // box row, counted from the lower number's row
    int column;        // box column, counted leftwards from the units column
    bool beside;       // the carry is a full digit of the row
    int answer;        // typed: units first, then the carry if any
    // Highest place first, with '|' between rows: "115|" is the finished row 115 followed by a new
    // row that has no digit yet.
    const char* rows;  // partial rows afterwards; a finished row is followed by the next
    const char* sum;   // sum afterwards
    const char* carry; // carries afterwards ('_' blank, 'x' crossed)
};

// Takes 23 x 45 through its eight steps. Both helping settings are off, so the shift zero is a
// typed step of its own and typing begins in the units cell.
class WorkedExample : public WorkingSheet {
protected:
    void SetUp() override {
        WorkingSheet::SetUp();
        // With Autozeroes on the sheet would write the shift zero itself, and the tables below
        // would be one step ahead of it.
        settings.autozeroes = 0;
        // With Inputhint on the cursor would start on the carry cell for 15, and follow() would
        // type the 5 into the wrong cell.
        settings.inputhint = 0;
    }

    // Checks where the box stands before each answer and what has been written after it. The mode
    // is asserted rather than expected, since once the sheet is in another stage the remaining
    // steps mean nothing.
    void follow(const std::vector<ExampleStep>& table) {
        // A fatal failure inside start() only leaves start() itself; the wrapper makes this
        // function stop too.
        ASSERT_NO_FATAL_FAILURE(start(23, 45));
        // start() puts the lower number in grid row 1, so box row 1 of the table is grid row 2.
        const int lowerRow = 1;
        const int units = calc->unitsColumn;
        for (std::size_t i = 0; i < table.size(); ++i) {
            const ExampleStep& s = table[i];
            SCOPED_TRACE("step " + std::to_string(i + 1));
            ASSERT_EQ(calc->mode, s.mode);
            EXPECT_EQ(calc->currentRow, lowerRow + s.row);
            // Grid columns count rightwards and the table counts leftwards, hence the subtraction.
            EXPECT_EQ(calc->currentColumn, units - s.column);
            EXPECT_EQ(calc->entryBox.carryBeside, s.beside);
            EXPECT_EQ(calc->entryBox.cursor, 0);
            // Typing the units digit moves the cursor on to the carry cell, so 15 is entered as 5
            // and then 1.
            calc->entryBox.typeDigit(static_cast<unsigned>(s.answer % 10));
            // A one-digit answer leaves the carry cell blank, and the sheet keeps that as a blank
            // carry, '_' in the table.
            if (s.answer > 9) {
                calc->entryBox.typeDigit(static_cast<unsigned>(s.answer / 10));
            }
            calc->returnPressed();
            EXPECT_EQ(rowsText(*calc), s.rows);
            EXPECT_EQ(sumText(*calc), s.sum);
            EXPECT_EQ(carriesText(*calc), s.carry);
        }
        EXPECT_EQ(calc->mode, Calculation::Finished);
        EXPECT_EQ(calc->resultLabel.text, "1035");
    }
};

TEST_F(WorkedExample, RightToLeftFollowsTheRowsOfFiveThenFour) {
    const int M = Calculation::Multiplying;
    const int A = Calculation::Adding;
    // 3 x 5 = 15 writes 5 and carries 1; 2 x 5 + 1 = 11 crosses that carry and, being the last
    // step of its row, writes both digits: 115. The 4 stands for tens, so its row starts with a 0,
    // then 3 x 4 = 12 and 2 x 4 + 1 = 9 give 920. The columns of the sum are 5, 1 + 2 = 3 and 1 +
    // 9 = 10, which makes 1035. A carry written as a digit of the row adds no entry to the
    // carries.
    follow({
        {M, 1, 0, false, 15, "5", "", "1"},
        {M, 1, 1, true, 11, "115|", "", "1x"},
        {M, 2, 0, false, 0, "115|0", "", "1x _"},
        {M, 2, 1, false, 12, "115|20", "", "1x _ 1"},
        {M, 2, 2, true, 9, "115|920", "", "1x _ 1x _"},
        {A, 3, 0, false, 5, "115|920", "5", "1x _ 1x _ _"},
        {A, 3, 1, false, 3, "115|920", "35", "1x _ 1x _ _ _"},
        {A, 3, 2, true, 10, "115|920", "1035", "1x _ 1x _ _ _"},
    });
}

TEST_F(WorkedExample, LeftToRightFollowsTheRowsOfFourThenFive) {
    settings.direction = LTOR;
    const int M = Calculation::Multiplying;
    const int A = Calculation::Adding;
    // Only the order of the rows changes: the 4 comes first, so the work opens with its shift
    // zero. Within a row the digits still run from the units leftwards, and the sum is asked in
    // the same way.
    follow({
        {M, 1, 0, false, 0, "0", "", "_"},
        {M, 1, 1, false, 12, "20", "", "_ 1"},
        {M, 1, 2, true, 9, "920|", "", "_ 1x _"},
        {M, 2, 0, false, 15, "920|5", "", "_ 1x _ 1"},
        {M, 2, 1, true, 11, "920|115", "", "_ 1x _ 1x"},
        {A, 3, 0, false, 5, "920|115", "5", "_ 1x _ 1x _"},
        {A, 3, 1, false, 3, "920|115", "35", "_ 1x _ 1x _ _"},
        {A, 3, 2, true, 10, "920|115", "1035", "_ 1x _ 1x _ _"},
    });
}

TEST_F(WorkedExample, StartOfWorkFixesTheDirectionAndColoursTheHeader) {
    ASSERT_NO_FATAL_FAILURE(start(23, 45));
    EXPECT_FALSE(settings.directionChangeable);
    EXPECT_EQ(calc->step, 1);
    EXPECT_EQ(calc->firstNumberLabel.colour, Colour(44, 47, 140, 255));
    EXPECT_EQ(calc->secondNumberLabel.colour, Colour(44, 47, 140, 255));
    // The row directly below the lower number, which stands in row 1.
    EXPECT_EQ(calc->firstProductRow, 2);
    // 45 has two non-zero digits, so there are two partial rows and a sum to follow.
    EXPECT_FALSE(calc->singleRow);
    EXPECT_EQ(rowsText(*calc), "");
    // The box stands in the units column of the first partial row.
    EXPECT_FLOAT_EQ(calc->entryBox.unitsCell.x,
                    static_cast<float>(calc->unitsColumn) * 50 + calc->grid.left);
    EXPECT_FLOAT_EQ(calc->entryBox.unitsCell.y, 2 * 50 + calc->grid.top);
}

TEST_F(WorkedExample, SumTurnsTheBoxPurpleAndPutsTheCarryBelowAgain) {
    ASSERT_NO_FATAL_FAILURE(start(23, 45));
    // These five answers finish both partial rows; the fifth one moves the sheet on to the sum.
    for (int answer : {15, 11, 0, 12, 9}) {
        typeAnswer(calc->entryBox, answer);
        calc->returnPressed();
    }
    ASSERT_EQ(calc->mode, Calculation::Adding);
    // The last multiplying step had the carry beside the units digit, so this has to be set back
    // for the first column of the sum.
    EXPECT_FALSE(calc->entryBox.carryBeside);
    // The present colour and the normal colour are checked separately, because a cell marked red
    // during the sum has to come back purple, not blue.
    EXPECT_EQ(calc->entryBox.unitsCell.colour, kAdding);
    EXPECT_EQ(calc->entryBox.unitsCell.normalColour, kAdding);
    EXPECT_EQ(calc->entryBox.carryCell.normalColour, kAdding);
    // The change of stage must not recolour rows that are already written.
    for (const Digit& cell : calc->partialRows[0]) {
        EXPECT_EQ(cell.colour, kMultiplying);
    }
    for (int answer : {5, 3, 10}) {
        typeAnswer(calc->entryBox, answer);
        calc->returnPressed();
    }
    ASSERT_EQ(calc->mode, Calculation::Finished);
    for (const Digit& cell : calc->sumDigits) {
        EXPECT_EQ(cell.colour, kAdding);
        EXPECT_EQ(cell.normalColour, kAdding);
    }
    // Carries of the sum are purple, their strikes too.
    EXPECT_EQ(calc->carries.back().colour, kAdding);
    // The last carry here is the blank one from the second column, because the 1 of the final 10
    // went into the sum as a digit.
    EXPECT_EQ(calc->carries.back().strike.colour, kAdding);
}

TEST_F(WorkedExample, InputhintStartsOnTheCarryCellForResultsOfTenOrMore) {
    settings.inputhint = 1;
    ASSERT_NO_FATAL_FAILURE(start(23, 45));
    const std::vector<int> answers = {15, 11, 0, 12, 9, 5, 3, 10};
    // One entry per answer: 1 is the carry cell, expected where the answer has two digits, and 0
    // is the units cell. The 9 and the final 10 both stand beside the row, yet only the 10 starts
    // on the carry cell.
    const std::vector<int> cursors = {1, 1, 0, 1, 0, 0, 0, 1};
    for (std::size_t i = 0; i < answers.size(); ++i) {
        SCOPED_TRACE("step " + std::to_string(i + 1));
        // Asserted because the cursor decides the order in which the digits are typed next.
        ASSERT_EQ(calc->entryBox.cursor, cursors[i]);
        if (cursors[i] == 1) {
            // Reading order: tens, then units; the cursor ends on the carry cell again.
            calc->entryBox.typeDigit(static_cast<unsigned>(answers[i] / 10));
            calc->entryBox.typeDigit(static_cast<unsigned>(answers[i] % 10));
            EXPECT_EQ(calc->entryBox.cursor, 1);
        } else {
            calc->entryBox.typeDigit(static_cast<unsigned>(answers[i]));
        }
        calc->returnPressed();
    }
    EXPECT_EQ(calc->resultLabel.text, "1035");
}

TEST_F(WorkedExample, AutozeroesWritesTheShiftZeroAndTheBoxMovesOn) {
    settings.autozeroes = 1;
    ASSERT_NO_FATAL_FAILURE(start(23, 45));
    for (int answer : {15, 11}) {
        typeAnswer(calc->entryBox, answer);
        calc->returnPressed();
    }
    // The answer 11 completes the row 115, and the same Return opens the next row with its zero
    // already in place.
    EXPECT_EQ(rowsText(*calc), "115|0");
    EXPECT_EQ(calc->partialRows[1][0].colour, kMultiplying);
    EXPECT_FALSE(calc->partialRows[1][0].blank);
    EXPECT_EQ(calc->currentColumn, calc->unitsColumn - 1);
    // The shift zero is done, so the 3 of 23 is the next digit to multiply.
    EXPECT_EQ(calc->topIndex, 0);

    // Left to right the shift zero is the very first thing written.
    settings.direction = LTOR;
    ASSERT_NO_FATAL_FAILURE(start(23, 45));
    EXPECT_EQ(rowsText(*calc), "0");
    // A zero written by the sheet leaves a blank carry behind, just as a typed one does.
    EXPECT_EQ(carriesText(*calc), "_");
    EXPECT_EQ(calc->currentColumn, calc->unitsColumn - 1);
}

// Questions whose rows and result the test knows by heart; each is worked through with the
// answers the test computes itself.
struct KnownQuestion {
    int upper;
    int lower;
    Direction direction;
    int autozeroes;
    const char* rows;
    const char* result;
};

// The worksheet fixture already brings the test base class, so only the parameter interface is
// added to it.
class KnownQuestions : public WorkingSheet, public ::testing::WithParamInterface<KnownQuestion> {};

TEST_P(KnownQuestions, WorkOutToTheirRowsAndProduct) {
    const KnownQuestion& q = GetParam();
    // These must be set before start(), which fixes the row order and can write the first shift
    // zeros straight away.
    settings.direction = q.direction;
    settings.autozeroes = q.autozeroes;
    settings.inputhint = 0;
    ASSERT_NO_FATAL_FAILURE(start(q.upper, q.lower));
    const Plan plan = planCurrent(q.upper, q.lower);
    ASSERT_NO_FATAL_FAILURE(workThrough(plan));
    EXPECT_EQ(rowsText(*calc), q.rows);
    EXPECT_EQ(calc->resultLabel.text, q.result);
    // Rows without a '|' are a single partial row, such as "161" for 23 x 7; the sheet must then
    // skip the sum.
    EXPECT_EQ(calc->singleRow, std::string(q.rows).find('|') == std::string::npos);
}

// A row ends in as many zeros as the place of its lower digit. For 23 x 302 the 2 gives 46, the 0
// is passed over and the 3 gives 6900, together 6946; left to right swaps the rows but not the
// product. The pairs with 999999 have six rows, the longest of them twelve digits.
INSTANTIATE_TEST_SUITE_P(
    Table, KnownQuestions,
    ::testing::Values(
        // Inner and trailing zeros of the lower number get no row.
        KnownQuestion{23, 302, RTOL, 0, "46|6900", "6946"},
        KnownQuestion{23, 302, LTOR, 0, "6900|46", "6946"},
        KnownQuestion{23, 302, LTOR, 1, "6900|46", "6946"},
        KnownQuestion{23, 320, RTOL, 0, "460|6900", "7360"},
        KnownQuestion{23, 320, LTOR, 1, "6900|460", "7360"},
        KnownQuestion{41, 302, RTOL, 0, "82|12300", "12382"},
        // Zeros of the upper number are multiplied like any digit: 0 plus the carry.
        KnownQuestion{302, 41, RTOL, 0, "302|12080", "12382"},
        KnownQuestion{506, 7, RTOL, 0, "3542", "3542"},
        KnownQuestion{305, 48, LTOR, 0, "12200|2440", "14640"},
        // One non-zero digit: one row and no sum.
        KnownQuestion{23, 7, RTOL, 0, "161", "161"},
        KnownQuestion{23, 500, RTOL, 0, "11500", "11500"},
        KnownQuestion{23, 500, LTOR, 0, "11500", "11500"},
        KnownQuestion{23, 500, LTOR, 1, "11500", "11500"},
        // A one-digit upper number: every multiplying step is the last of its row.
        KnownQuestion{3, 4, RTOL, 0, "12", "12"}, KnownQuestion{3, 4, LTOR, 1, "12", "12"},
        KnownQuestion{9, 19, RTOL, 0, "81|90", "171"},
        KnownQuestion{9, 19, LTOR, 0, "90|81", "171"},
        KnownQuestion{7, 605, LTOR, 0, "4200|35", "4235"},
        KnownQuestion{7, 605, RTOL, 1, "35|4200", "4235"},
        // The sum's last column carries into a new leading digit.
        KnownQuestion{99, 99, RTOL, 0, "891|8910", "9801"},
        KnownQuestion{999999, 999999, RTOL, 0,
                      "8999991|89999910|899999100|8999991000|89999910000|899999100000",
                      "999998000001"},
        KnownQuestion{999999, 999999, LTOR, 1,
                      "899999100000|89999910000|8999991000|899999100|89999910|8999991",
                      "999998000001"}));

// Covers answers that are wrong, incomplete or unusual. Autozeroes and Inputhint start switched
// off so that a test decides for itself when the sheet may help.
class Checking : public WorkingSheet {
protected:
    void SetUp() override {
        WorkingSheet::SetUp();
        settings.autozeroes = 0;
        settings.inputhint = 0;
    }

    // Selects the units cell first, because an earlier attempt may have left the cursor on the
    // carry cell. A carry of -1 types nothing there, which is different from typing a 0.
    void type(int units, int carry = -1) {
        calc->entryBox.selectUnitsCell();
        calc->entryBox.typeDigit(static_cast<unsigned>(units));
        if (carry >= 0) {
            calc->entryBox.typeDigit(static_cast<unsigned>(carry));
        }
    }

    // Empties the carry cell first so that the cursor ends on the units cell, ready for the next
    // answer.
    void clearBox() {
        calc->entryBox.selectCarryCell();
        calc->entryBox.clearCell();
        calc->entryBox.selectUnitsCell();
        calc->entryBox.clearCell();
    }
};

TEST_F(Checking, ShiftZeroTakesZeroAloneOrWithAZeroCarry) {
    settings.direction = LTOR;
    ASSERT_NO_FATAL_FAILURE(start(23, 45));
    // A typed 0 in the carry cell counts the same as a blank one here; the second half of the test
    // leaves it blank.
    type(0, 0);
    calc->returnPressed();
    EXPECT_EQ(calc->mode, Calculation::Multiplying);
    EXPECT_EQ(rowsText(*calc), "0");

    ASSERT_NO_FATAL_FAILURE(start(23, 45));
    type(0);
    calc->returnPressed();
    EXPECT_EQ(calc->mode, Calculation::Multiplying);
    EXPECT_EQ(rowsText(*calc), "0");
}

TEST_F(Checking, ShiftZeroRejectsAnythingElse) {
    settings.direction = LTOR;
    struct Typed {
        int units;
        int carry;
    };
    // The cases are a wrong units digit alone, a right one with a carry too many, a wrong one with
    // a zero carry, and both wrong. Both cells turn red each time, even for 0 with carry 1, where
    // the units digit is right.
    for (Typed typed : {Typed{5, -1}, Typed{0, 1}, Typed{1, 0}, Typed{9, 9}}) {
        SCOPED_TRACE(std::to_string(typed.units) + " carry " + std::to_string(typed.carry));
        // Each case starts afresh, so neither the red cells nor the mode of the one before can
        // carry over.
        ASSERT_NO_FATAL_FAILURE(start(23, 45));
        type(typed.units, typed.carry);
        calc->returnPressed();
        EXPECT_EQ(calc->mode, Calculation::MultiplyingWrong);
        EXPECT_EQ(calc->entryBox.unitsCell.colour, kRed);
        EXPECT_EQ(calc->entryBox.carryCell.colour, kRed);
        EXPECT_EQ(rowsText(*calc), "");
        EXPECT_EQ(calc->currentColumn, calc->unitsColumn);
    }
}

TEST_F(Checking, ReturnWithOnlyTheCarryDoesNothing) {
    ASSERT_NO_FATAL_FAILURE(start(23, 45));
    calc->entryBox.selectCarryCell();
    calc->entryBox.typeDigit(1);
    // A blank units cell means there is no answer to judge yet: nothing is written, nothing turns
    // red, and the typed carry stays in the box.
    calc->returnPressed();
    EXPECT_EQ(calc->mode, Calculation::Multiplying);
    EXPECT_EQ(rowsText(*calc), "");
    EXPECT_TRUE(calc->carries.empty());
    EXPECT_EQ(calc->currentColumn, calc->unitsColumn);
    EXPECT_EQ(calc->entryBox.carryCell.value, 1);

    // After a wrong answer it only turns the mode back; the red cells stay red.
    clearBox();
    // The step asks for 3 x 5 = 15, so 14 is rejected.
    type(4, 1);
    calc->returnPressed();
    ASSERT_EQ(calc->mode, Calculation::MultiplyingWrong);
    calc->entryBox.selectUnitsCell();
    calc->entryBox.clearCell();
    calc->returnPressed();
    EXPECT_EQ(calc->mode, Calculation::Multiplying);
    EXPECT_EQ(calc->entryBox.carryCell.colour, kRed);
    EXPECT_EQ(rowsText(*calc), "");
}

TEST_F(Checking, WrongAnswerMarksBothCellsAndStays) {
    ASSERT_NO_FATAL_FAILURE(start(23, 45));
    // 14 instead of 15: only the units digit is wrong, but the answer is judged as a whole.
    // Nothing is written and the box stays in its column, so the same step can be tried again.
    type(4, 1);
    calc->returnPressed();
    EXPECT_EQ(calc->mode, Calculation::MultiplyingWrong);
    EXPECT_EQ(calc->entryBox.unitsCell.colour, kRed);
    EXPECT_EQ(calc->entryBox.carryCell.colour, kRed);
    EXPECT_EQ(calc->currentColumn, calc->unitsColumn);
    EXPECT_EQ(rowsText(*calc), "");

    // Typing into a red cell restores it; the right answer is then accepted.
    type(5, 1);
    EXPECT_EQ(calc->entryBox.unitsCell.colour, kMultiplying);
    calc->returnPressed();
    EXPECT_EQ(calc->mode, Calculation::Multiplying);
    EXPECT_EQ(rowsText(*calc), "5");
    EXPECT_EQ(carriesText(*calc), "1");
}

TEST_F(Checking, LeftOutCarryMarksTheCarryTooAndTheRightAnswerRestoresIt) {
    ASSERT_NO_FATAL_FAILURE(start(23, 45));
    type(5, 1);
    calc->returnPressed();
    // 2 x 5 + 1 = 11; 10 is right but for the carry.
    type(0, 1);
    calc->returnPressed();
    ASSERT_EQ(calc->mode, Calculation::MultiplyingWrong);
    EXPECT_EQ(calc->entryBox.unitsCell.colour, kRed);
    EXPECT_EQ(calc->entryBox.carryCell.colour, kRed);
    EXPECT_EQ(calc->carries.back().colour, kRed);
    // A carry is crossed only once an answer that includes it has been accepted.
    EXPECT_FALSE(calc->carries.back().crossed);

    // Any other wrong answer leaves the carry alone.
    type(3, 1);
    calc->returnPressed();
    ASSERT_EQ(calc->mode, Calculation::MultiplyingWrong);
    // The mark set by the first attempt outlasts a different mistake; it is the right answer that
    // takes it away.
    EXPECT_EQ(calc->carries.back().colour, kRed);

    type(1, 1);
    calc->returnPressed();
    EXPECT_EQ(calc->mode, Calculation::Multiplying);
    EXPECT_EQ(calc->carries.back().colour, kMultiplying);
    EXPECT_TRUE(calc->carries.back().crossed);
    EXPECT_EQ(calc->entryBox.unitsCell.colour, kMultiplying);
    EXPECT_EQ(calc->entryBox.carryCell.colour, kMultiplying);
    // The row is complete and the next one has begun.
    EXPECT_EQ(rowsText(*calc), "115|");
}

TEST_F(Checking, OtherWrongAnswersLeaveTheCarryAlone) {
    ASSERT_NO_FATAL_FAILURE(start(23, 45));
    type(5, 1);
    calc->returnPressed();
    // 12 is wrong, but it is not the 10 that leaving out the carry would give, so the carry keeps
    // its colour.
    type(2, 1);
    calc->returnPressed();
    ASSERT_EQ(calc->mode, Calculation::MultiplyingWrong);
    EXPECT_EQ(calc->carries.back().colour, kMultiplying);
}

TEST_F(Checking, WrongColumnOfTheSumIsMarkedAndRecoverable) {
    ASSERT_NO_FATAL_FAILURE(start(23, 45));
    // Five multiplying steps and the first two columns of the sum, leaving 1 + 9 = 10 to be
    // answered.
    for (int answer : {15, 11, 0, 12, 9, 5, 3}) {
        typeAnswer(calc->entryBox, answer);
        calc->returnPressed();
    }
    ASSERT_EQ(calc->mode, Calculation::Adding);
    // 11 instead of 10. The sum must stay at the two digits already accepted.
    type(1, 1);
    calc->returnPressed();
    EXPECT_EQ(calc->mode, Calculation::AddingWrong);
    EXPECT_EQ(calc->entryBox.unitsCell.colour, kRed);
    EXPECT_EQ(calc->entryBox.carryCell.colour, kRed);
    EXPECT_EQ(sumText(*calc), "35");
    type(0, 1);
    EXPECT_EQ(calc->entryBox.unitsCell.colour, kAdding);
    calc->returnPressed();
    EXPECT_EQ(calc->mode, Calculation::Finished);
    EXPECT_EQ(calc->resultLabel.text, "1035");
}

TEST_F(Checking, LeftOutCarryInTheSumMarksTheCarry) {
    // 95 x 96 gives rows 570 and 8550, whose columns add up to 0, 7 + 5 = 12,
    // 5 + 5 + 1 = 11 and 8 + 1 = 9.
    ASSERT_NO_FATAL_FAILURE(start(95, 96));
    // 5 x 6 = 30 and 9 x 6 + 3 = 57 give 570; the shift zero, 5 x 9 = 45 and 9 x 9 + 4 = 85 give
    // 8550. The last 0 is the units column of the sum.
    for (int answer : {30, 57, 0, 45, 85, 0}) {
        typeAnswer(calc->entryBox, answer);
        calc->returnPressed();
    }
    ASSERT_EQ(calc->mode, Calculation::Adding);
    typeAnswer(calc->entryBox, 12);
    calc->returnPressed();
    ASSERT_EQ(calc->mode, Calculation::Adding);
    // 5 + 5 without the carry.
    type(0, 1);
    calc->returnPressed();
    ASSERT_EQ(calc->mode, Calculation::AddingWrong);
    EXPECT_EQ(calc->carries.back().colour, kRed);
    type(1, 1);
    calc->returnPressed();
    EXPECT_EQ(calc->mode, Calculation::Adding);
    // Accepting 11 has added a new carry at the end, so the one that was red is now the last but
    // one.
    EXPECT_NE(calc->carries[calc->carries.size() - 2].colour, kRed);
    typeAnswer(calc->entryBox, 9);
    calc->returnPressed();
    EXPECT_EQ(calc->mode, Calculation::Finished);
    EXPECT_EQ(calc->resultLabel.text, "9120");
}

TEST_F(Checking, ZeroCarryIsAcceptedAndNeverCrossed) {
    // 31 x 3: 3 with a typed 0 carry, then 9 with another.
    ASSERT_NO_FATAL_FAILURE(start(31, 3));
    type(3, 0);
    calc->returnPressed();
    ASSERT_EQ(calc->mode, Calculation::Multiplying);
    ASSERT_EQ(calc->carries.size(), 1u);
    // A typed 0 is kept as a value and not as a blank, although neither adds anything to the next
    // step.
    EXPECT_FALSE(calc->carries[0].blank);
    EXPECT_EQ(calc->carries[0].value, 0);
    type(9, 0);
    calc->returnPressed();
    EXPECT_EQ(calc->mode, Calculation::Finished);
    EXPECT_EQ(calc->resultLabel.text, "93");
    // The 0 typed beside the last digit is no digit of the row; it is kept as an invisible carry.
    EXPECT_EQ(rowsText(*calc), "93");
    ASSERT_EQ(calc->carries.size(), 2u);
    EXPECT_FALSE(calc->carries[0].crossed);
    EXPECT_FALSE(calc->carries[1].crossed);
}

TEST_F(Checking, ReturnWhenFinishedChangesNothing) {
    ASSERT_NO_FATAL_FAILURE(start(3, 4));
    typeAnswer(calc->entryBox, 12);
    calc->returnPressed();
    ASSERT_EQ(calc->mode, Calculation::Finished);
    const std::size_t carries = calc->carries.size();
    // A digit typed after the end must not reopen the work when Return follows.
    calc->entryBox.typeDigit(7);
    calc->returnPressed();
    EXPECT_EQ(calc->mode, Calculation::Finished);
    EXPECT_EQ(calc->resultLabel.text, "12");
    EXPECT_EQ(rowsText(*calc), "12");
    EXPECT_EQ(calc->carries.size(), carries);
}

TEST_F(Checking, SwitchingAutozeroesOnMidRowFillsTheMissingZerosOnRelease) {
    ASSERT_NO_FATAL_FAILURE(start(23, 302));
    // 23 x 2 gives 6 and then 4. The tens digit of 302 is 0 and gets no row, so the next row
    // belongs to the 3.
    for (int answer : {6, 4}) {
        typeAnswer(calc->entryBox, answer);
        calc->returnPressed();
    }
    // The row of the hundreds digit needs two shift zeros; the learner types one.
    type(0);
    calc->returnPressed();
    ASSERT_EQ(rowsText(*calc), "46|0");
    calc->mouseReleased({5, 5});
    EXPECT_EQ(rowsText(*calc), "46|0") << "Autozeroes is still off";

    settings.autozeroes = 1;
    // Releasing the mouse is what makes the sheet catch up with the changed setting: it adds the
    // one zero still missing after the typed one.
    calc->mouseReleased({5, 5});
    EXPECT_EQ(rowsText(*calc), "46|00");
    // With both zeros written the work moves on to the units digit of 23, and the box has to move
    // to the hundreds column with it.
    EXPECT_EQ(calc->topIndex, 0);
    EXPECT_EQ(calc->currentColumn, calc->unitsColumn - 2);
    EXPECT_FLOAT_EQ(calc->partialRows[1][1].x,
                    static_cast<float>(calc->unitsColumn - 1) * 50 + calc->grid.left);
    EXPECT_FLOAT_EQ(calc->entryBox.unitsCell.x,
                    static_cast<float>(calc->unitsColumn - 2) * 50 + calc->grid.left);
    calc->mouseReleased({5, 5});
    EXPECT_EQ(rowsText(*calc), "46|00") << "a full row gets no more zeros";

    // 3 x 3 = 9 and 2 x 3 = 6 complete 6900.
    for (int answer : {9, 6}) {
        typeAnswer(calc->entryBox, answer);
        calc->returnPressed();
    }
    ASSERT_EQ(calc->mode, Calculation::Adding);
    // During the sum there are no shift zeros to fill, so a release leaves the rows as they are.
    calc->mouseReleased({5, 5});
    EXPECT_EQ(rowsText(*calc), "46|6900");
}

TEST_F(Checking, AutozeroesFillAlsoWorksAfterAWrongShiftZero) {
    settings.direction = LTOR;
    ASSERT_NO_FATAL_FAILURE(start(25, 302));
    // The hundreds digit 3 comes first and asks for a shift zero, so 7 is rejected and the sheet
    // is in the wrong-answer mode when the mouse is released.
    type(7);
    calc->returnPressed();
    ASSERT_EQ(calc->mode, Calculation::MultiplyingWrong);
    settings.autozeroes = 1;
    settings.inputhint = 1;
    calc->mouseReleased({5, 5});
    EXPECT_EQ(rowsText(*calc), "00");
    EXPECT_EQ(calc->currentColumn, calc->unitsColumn - 2);
    // The rejected 7 must not stay in the box, which now asks for 5 x 3 in another column.
    EXPECT_TRUE(calc->entryBox.unitsCell.blank);
    // 5 x 3 = 15, but Inputhint waits for the next accepted step: the cursor stays on units.
    EXPECT_EQ(calc->entryBox.cursor, 0);
    type(5, 1);
    calc->returnPressed();
    EXPECT_EQ(calc->mode, Calculation::Multiplying);
    EXPECT_EQ(rowsText(*calc), "500");
    EXPECT_EQ(calc->entryBox.cursor, 0) << "2 x 3 + 1 = 7 needs no carry";
}

} // namespace
} // namespace progresstest
