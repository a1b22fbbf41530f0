/*
 * Works out a long multiplication independently, then plays it through a worksheet and compares
 * the two. planQuestion turns two numbers into an ordered list of answers plus the finished rows
 * and product; workThrough types those answers one by one and checks mode, box position and
 * written digits against them. The order of calls matters: start puts the numbers into the grid,
 * planCurrent reads their cells from there, and workThrough expects the box to stand at the first
 * step. The text helpers flatten the worksheet's digits into strings for comparison.
 */
#include "worksheet/WorkingPlan.hpp"

#include <algorithm>
#include <cstddef>

namespace progresstest {

namespace {

const Colour kRed(250, 50, 50, 255);

// Units digit first.
std::vector<int> digitsUnitsFirst(long long n) {
    std::vector<int> digits;
    // Zero yields an empty list here, whereas digitsOf gives "0" for it.
    for (; n > 0; n /= 10) {
        digits.push_back(static_cast<int>(n % 10));
    }
    return digits;
}

// Places beyond the leading digit read as 0, so a short row adds nothing to a far column:
// digitAt(56, 2) is 0.
int digitAt(long long n, int k) {
    for (int i = 0; i < k; ++i) {
        n /= 10;
    }
    return static_cast<int>(n % 10);
}

long long powerOfTen(int e) {
    long long p = 1;
    for (int i = 0; i < e; ++i) {
        p *= 10;
    }
    return p;
}

std::string cellsText(const std::vector<Digit>& cells) {
    std::string text;
    // Cells are stored units first, so they are walked backwards to read like a written number.
    for (auto cell = cells.rbegin(); cell != cells.rend(); ++cell) {
        text += static_cast<char>('0' + cell->value);
    }
    return text;
}

} // namespace

// Builds the rows first and then the sum from their values. For 305 above 46, right to left with
// autozeroes, the answers are 30, 3, 18 for the 6 and 20, 2, 12 for the 4; the rows are 1830 and
// 12200, and five adding steps lead to 14030.
Plan planQuestion(long long upper, long long lower, int lowerRow, int unitsColumn, bool rightToLeft,
                  bool autozeroes) {
    Plan plan;
    const std::vector<int> top = digitsUnitsFirst(upper);
    const std::vector<int> bottom = digitsUnitsFirst(lower);
    const int n = static_cast<int>(top.size());

    std::vector<int> order;
    for (int b = 0; b < static_cast<int>(bottom.size()); ++b) {
        // Holds places, not digits, and skips zeros: 5060 gives places 1 and 3, so it is worked in
        // two rows.
        if (bottom[static_cast<std::size_t>(b)] != 0) {
            order.push_back(b);
        }
    }
    if (!rightToLeft) {
        std::reverse(order.begin(), order.end());
    }

    int row = lowerRow + 1;
    for (int b : order) {
        const int multiplier = bottom[static_cast<std::size_t>(b)];
        if (!autozeroes) {
            // A row for place b needs b zeros, in the columns from the units leftwards; their
            // answer and carry stay at the default 0.
            for (int z = 0; z < b; ++z) {
                PlannedStep zero;
                zero.shiftZero = true;
                zero.row = row;
                zero.column = unitsColumn - z;
                plan.steps.push_back(zero);
            }
        }
        // The carry starts afresh in each row, because the last one was written out as a digit of
        // the row before.
        int carry = 0;
        for (int t = 0; t < n; ++t) {
            PlannedStep product;
            // For 47 x 8 this gives 56, then 4 x 8 + 5 = 37. The largest possible answer is 9 x 9
            // + 8 = 89, so a carry is always one digit.
            product.answer = top[static_cast<std::size_t>(t)] * multiplier + carry;
            product.carryIn = carry;
            product.row = row;
            product.column = unitsColumn - b - t;
            product.beside = t == n - 1;
            plan.steps.push_back(product);
            carry = product.answer / 10;
        }
        // The row's value includes its shift zeros whether or not the learner types them.
        plan.rows.push_back(upper * multiplier * powerOfTen(b));
        ++row;
    }

    // A single row already is the product, so nothing is left to add.
    if (plan.rows.size() > 1) {
        int width = 0;
        for (long long value : plan.rows) {
            width = std::max(width, static_cast<int>(digitsOf(value).size()));
        }
        int carry = 0;
        // The sum may be longer than its longest row; the extra digit is the carry of the last
        // column, written beside it and not given a step.
        for (int k = 0; k < width; ++k) {
            PlannedStep column;
            column.adding = true;
            column.answer = carry;
            for (long long value : plan.rows) {
                column.answer += digitAt(value, k);
            }
            column.carryIn = carry;
            // After the loop above, row is the one just below the last partial row.
            column.row = row;
            column.column = unitsColumn - k;
            column.beside = k == width - 1;
            plan.steps.push_back(column);
            carry = column.answer / 10;
        }
    }
    plan.product = upper * lower;
    return plan;
}

std::string digitsOf(long long n) {
    return std::to_string(n);
}

std::string rowsText(const Calculation& calc) {
    std::string text;
    for (const std::vector<Digit>& row : calc.partialRows) {
        if (!text.empty()) {
            text += '|';
        }
        text += cellsText(row);
    }
    return text;
}

std::string sumText(const Calculation& calc) {
    return cellsText(calc.sumDigits);
}

std::string carriesText(const Calculation& calc) {
    std::string text;
    for (const CarryDigit& carry : calc.carries) {
        if (!text.empty()) {
            text += ' ';
        }
        // A blank carry shows as '_' whatever its value and crossed flag say.
        if (carry.blank) {
            text += '_';
        } else {
            text += static_cast<char>('0' + carry.value);
            if (carry.crossed) {
                text += 'x';
            }
        }
    }
    return text;
}

void WorkingSheet::SetUp() {
    // The worksheet gets pointers to the fixture's own members, which are declared before calc and
    // so outlive it.
    calc = std::make_unique<Calculation>(&context, &settings);
}

void WorkingSheet::start(int upper, int lower) {
    // Build without the automatic set-up, then write the numbers down in the chosen order.
    const int autosetup = settings.autosetup;
    // The caller's autosetup value is put back once the sheet is built, so the switch stays local
    // to this call.
    settings.autosetup = 0;
    calc->firstNumber = upper;
    calc->secondNumber = lower;
    calc->buildWorksheet();
    calc->restart();
    settings.autosetup = autosetup;

    const int last = static_cast<int>(calc->grid.columns) - 1;
    const float x = static_cast<float>(last) * calc->grid.columnWidth + calc->grid.left;
    calc->moveDigitsTo({x, calc->grid.top}, calc->firstDigits, false);
    calc->moveDigitsTo({x, calc->grid.top + calc->grid.rowHeight}, calc->secondDigits, false);
    // The cells are set along with the digit positions, since planCurrent takes its rows and
    // column from them.
    calc->firstCell = {0, last};
    calc->secondCell = {1, last};
    calc->firstPlaced = true;
    calc->secondPlaced = true;
    // Return comes last: both numbers must be placed before the work can start.
    calc->returnPressed();
    ASSERT_EQ(calc->mode, Calculation::Multiplying);
}

Plan WorkingSheet::planCurrent(long long upper, long long lower) const {
    // The lower number is the one in the greater row. Both share a units column, so the first
    // cell's column serves for both. Direction and autozeroes are read now, so they must still be
    // those the work was started with.
    return planQuestion(upper, lower, std::max(calc->firstCell.row, calc->secondCell.row),
                        calc->firstCell.column, settings.direction == RTOL,
                        settings.autozeroes != 0);
}

void WorkingSheet::answerWrongly(const PlannedStep& step, int wrong) {
    EntryBox& box = calc->entryBox;
    // The sizes are taken before typing, to show afterwards that the wrong answer wrote nothing.
    const std::size_t rowCells = calc->partialRows.empty() ? 0 : calc->partialRows.back().size();
    const std::size_t rowCount = calc->partialRows.size();
    const std::size_t carryCount = calc->carries.size();
    const std::size_t sumCount = calc->sumDigits.size();

    typeAnswer(box, wrong);
    calc->returnPressed();
    ASSERT_EQ(calc->mode, step.adding ? Calculation::AddingWrong : Calculation::MultiplyingWrong);
    EXPECT_EQ(box.unitsCell.colour, kRed);
    EXPECT_EQ(box.carryCell.colour, kRed);
    // Nothing is written and the box stays.
    EXPECT_EQ(calc->currentRow, step.row);
    EXPECT_EQ(calc->currentColumn, step.column);
    EXPECT_EQ(calc->partialRows.size(), rowCount);
    EXPECT_EQ(calc->partialRows.empty() ? 0 : calc->partialRows.back().size(), rowCells);
    EXPECT_EQ(calc->carries.size(), carryCount);
    EXPECT_EQ(calc->sumDigits.size(), sumCount);
    // The carry is marked too exactly when the answer is right but for the carry.
    const bool carryLeftOut = step.carryIn > 0 && wrong == step.answer - step.carryIn;
    // A left-out carry needs a carry on the sheet to be marked. With 47 x 8, the second step is 37
    // with 5 carried in, so typing 32 must turn that carry red, while 38 must not.
    ASSERT_FALSE(calc->carries.empty() && carryLeftOut);
    if (!calc->carries.empty()) {
        EXPECT_EQ(calc->carries.back().colour == kRed, carryLeftOut);
    }

    // The learner clears the box and types the right answer; everything turns normal again.
    const std::size_t markedCarry = carryCount - 1;
    // Both cells are emptied because a shorter answer would leave the old tens digit standing: 8
    // typed over 32 would read as 38.
    box.selectCarryCell();
    box.clearCell();
    box.selectUnitsCell();
    box.clearCell();
    typeAnswer(box, step.answer);
    calc->returnPressed();
    ASSERT_NE(calc->mode, Calculation::MultiplyingWrong);
    ASSERT_NE(calc->mode, Calculation::AddingWrong);
    EXPECT_NE(box.unitsCell.colour, kRed);
    EXPECT_NE(box.carryCell.colour, kRed);
    // The carry is looked up by its earlier index, since the right answer may have appended
    // another one behind it.
    if (carryLeftOut) {
        EXPECT_NE(calc->carries[markedCarry].colour, kRed);
    }
}

// With wrongAt at -1 no step matches, and every answer is typed correctly the first time.
void WorkingSheet::workThrough(const Plan& plan, int wrongAt, int wrongValue) {
    EntryBox& box = calc->entryBox;
    for (std::size_t i = 0; i < plan.steps.size(); ++i) {
        const PlannedStep& step = plan.steps[i];
        SCOPED_TRACE("step " + std::to_string(i + 1) + " answer " + std::to_string(step.answer));
        ASSERT_EQ(calc->mode, step.adding ? Calculation::Adding : Calculation::Multiplying);
        ASSERT_EQ(calc->currentRow, step.row);
        ASSERT_EQ(calc->currentColumn, step.column);
        ASSERT_EQ(box.carryBeside, step.beside);
        ASSERT_FLOAT_EQ(box.unitsCell.x, static_cast<float>(step.column) * 50 + calc->grid.left);
        ASSERT_FLOAT_EQ(box.unitsCell.y, static_cast<float>(step.row) * 50 + calc->grid.top);
        ASSERT_TRUE(box.unitsCell.blank);
        ASSERT_TRUE(box.carryCell.blank);
        // With the input hint on, a two-digit answer such as 56 expects cursor 1 and a one-digit
        // answer expects 0.
        ASSERT_EQ(box.cursor, settings.inputhint != 0 && step.answer > 9 ? 1 : 0);

        if (static_cast<int>(i) == wrongAt) {
            answerWrongly(step, wrongValue);
            // A failed ASSERT returns only from answerWrongly, so the failure has to be passed on
            // here.
            if (HasFatalFailure()) {
                return;
            }
            // answerWrongly has already submitted the right answer, so typing it again would
            // answer the next step.
            continue;
        }
        typeAnswer(box, step.answer);
        calc->returnPressed();
        ASSERT_NE(calc->mode, Calculation::MultiplyingWrong);
        ASSERT_NE(calc->mode, Calculation::AddingWrong);
    }
    ASSERT_EQ(calc->mode, Calculation::Finished);
    EXPECT_EQ(calc->resultLabel.text, digitsOf(plan.product));

    std::string rows;
    for (long long value : plan.rows) {
        // Joined in the same form as rowsText: 305 above 46, right to left, gives "1830|12200".
        rows += (rows.empty() ? "" : "|") + digitsOf(value);
    }
    EXPECT_EQ(rowsText(*calc), rows);
    // This holds for a single row too: the sum digits must spell the product even when the plan
    // has no adding steps.
    EXPECT_EQ(sumText(*calc), digitsOf(plan.product));
    // Every written digit stands in its own grid cell, counted leftwards from the units.
    for (std::size_t r = 0; r < calc->partialRows.size(); ++r) {
        const std::vector<Digit>& row = calc->partialRows[r];
        for (std::size_t k = 0; k < row.size(); ++k) {
            EXPECT_FLOAT_EQ(row[k].x,
                            static_cast<float>(calc->unitsColumn - static_cast<int>(k)) * 50 +
                                calc->grid.left)
                << "row " << r << " digit " << k;
            EXPECT_FLOAT_EQ(row[k].y,
                            static_cast<float>(calc->firstProductRow + static_cast<int>(r)) * 50 +
                                calc->grid.top)
                << "row " << r << " digit " << k;
        }
    }
    // Every carry above 0 has been added in at the next step; 0 carries are never crossed.
    for (const CarryDigit& carry : calc->carries) {
        EXPECT_EQ(carry.crossed, carry.value > 0);
        EXPECT_NE(carry.colour, kRed);
    }
}

} // namespace progresstest
