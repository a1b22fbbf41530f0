/*
 * Takes the learner through the written multiplication, one checked digit at a time.
 * startWorking() fixes the multiplier and the first cell. Each workingReturn() then compares the
 * typed number with expectedProduct() or expectedSum(), and a right answer goes through
 * acceptStep(), which stores it, and advance(), which moves the answer box. A full row leads to
 * nextRow(), which opens another row, switches to adding, or calls finish() when one row is the
 * whole product. Digit lists keep the units at index 0, so an index is also a place, while grid
 * columns count the other way.
 */
#include "worksheet/Calculation.hpp"

#include "worksheet/Stringify.hpp"

#include <cstddef>
#include <string>

namespace {

const Colour kMultiplyingColour(30, 30, 100, 255);
const Colour kAddingColour(150, 50, 150, 255);
const Colour kWorkedHeaderColour(44, 47, 140, 255);

int sizeOf(const std::vector<Digit>& cells) {
    return static_cast<int>(cells.size());
}

// The value is zeroed along with the flag because a blank carry cell is still stored in `carries`,
// where carryIn() reads its value without looking at `blank`.
void blankCell(Digit& cell) {
    cell.blank = true;
    cell.value = 0;
}

} // namespace

void Calculation::startWorking() {
    mode = Multiplying;
    // Index 0 of bottomDigits is the units digit, so +1 works from the units upwards and -1 from
    // the leading digit down.
    step = settings->direction == RTOL ? 1 : -1;
    settings->directionChangeable = false;

    firstNumberLabel.colour = kWorkedHeaderColour;
    secondNumberLabel.colour = kWorkedHeaderColour;

    // The number in the higher grid row is multiplied by the digits of the one below it.
    int lowerNumber = secondNumber;
    int lowerRow = secondCell.row;
    // A smaller row index is higher on the grid. Building the rows again as topDigits and
    // bottomDigits frees the later steps from asking which number lies on top.
    if (firstCell.row <= secondCell.row) {
        buildDigitRow(topDigits, static_cast<unsigned>(firstNumber), firstCell.row,
                      firstCell.column);
        buildDigitRow(bottomDigits, static_cast<unsigned>(secondNumber), secondCell.row,
                      secondCell.column);
    } else {
        buildDigitRow(topDigits, static_cast<unsigned>(secondNumber), secondCell.row,
                      secondCell.column);
        buildDigitRow(bottomDigits, static_cast<unsigned>(firstNumber), firstCell.row,
                      firstCell.column);
        lowerNumber = firstNumber;
        lowerRow = firstCell.row;
    }

    firstProductRow = lowerRow + 1;
    // One non-zero multiplier digit gives one partial row, which already is the product: 23 x 40
    // is finished with the row 920 and needs no adding.
    singleRow = countNonZeroDigits(lowerNumber) == 1;
    unitsColumn = firstCell.column;
    bottomIndex = step == 1 ? 0 : sizeOf(bottomDigits) - 1;

    currentRow = firstProductRow;
    currentColumn = unitsColumn;
    // Index 0 is the row added here only if partialRows was empty before; restart() and
    // beginTypedQuestion() clear it.
    partialRows.emplace_back();
    partialIndex = 0;

    skipZeroDigits();
    // A negative topIndex counts the shift zeros still due. For a multiplier digit at place 2 it
    // starts at -2, and two zero steps bring it to 0, the units digit of the upper number.
    topIndex = -bottomIndex;

    placeEntryBox();
    blankCell(entryBox.unitsCell);
    blankCell(entryBox.carryCell);

    // This has to follow the setting of topIndex and currentColumn, since advance() moves both for
    // each zero written.
    if (settings->autozeroes) {
        writeShiftZeros();
    }
    // An answer of two digits, such as 7 x 8 = 56, starts in the carry cell. While shift zeros are
    // due expectedProduct() is 0, so the hint does not apply.
    if (settings->inputhint && expectedProduct() > 9) {
        entryBox.selectCarryCell();
    }
    // topIndex is at most 0 here, so this holds only for an upper number of one digit; advance()
    // makes the same switch for longer ones.
    if (topIndex == sizeOf(topDigits) - 1) {
        entryBox.placeCarryBeside();
    }

    // finish(), restart() and abandonWork() each lower this flag before they report, so work once
    // started gets a single closing report.
    workUnderWay = true;
    if (listener != nullptr) {
        WorkStarted started;
        started.first = firstNumber;
        started.second = secondNumber;
        // The cast comes before the multiplication because the product of two int values can
        // exceed the int range.
        started.product = static_cast<long long>(firstNumber) * secondNumber;
        started.origin = origin;
        started.direction = static_cast<int>(settings->direction);
        started.autozeroes = settings->autozeroes;
        started.highlight = settings->highlight;
        started.crosscarry = settings->crosscarry;
        started.inputhint = settings->inputhint;
        started.hints = settings->hints;
        listener->workStarted(started);
    }
}

// Zero multiplier digits get no row of their own. The index may run off either end of
// bottomDigits, which nextRow() takes to mean that all digits are used.
void Calculation::skipZeroDigits() {
    while (bottomIndex >= 0 && bottomIndex < sizeOf(bottomDigits) &&
           bottomDigits[static_cast<std::size_t>(bottomIndex)].value == 0) {
        bottomIndex += step;
    }
}

// Each advance() raises topIndex by one, so the loop ends with topIndex at 0. It therefore cannot
// reach nextRow() from here, even though nextRow() itself calls this method.
void Calculation::writeShiftZeros() {
    if (mode != Multiplying && mode != MultiplyingWrong) {
        return;
    }
    if (partialIndex < 0 || partialIndex >= static_cast<int>(partialRows.size())) {
        return;
    }
    // A row is shifted left by one zero for every place of its multiplier digit.
    while (sizeOf(partialRows[static_cast<std::size_t>(partialIndex)]) < bottomIndex) {
        Digit zero(0, kMultiplyingColour, false);
        zero.setPosition(static_cast<float>(currentColumn) * grid.columnWidth + grid.left,
                         static_cast<float>(currentRow) * grid.rowHeight + grid.top);
        partialRows[static_cast<std::size_t>(partialIndex)].push_back(zero);
        // A typed shift zero leaves a (blank) carry behind; a written one does the same.
        carries.emplace_back(kMultiplyingColour);
        advance();
    }
}

void Calculation::workingReturn() {
    const bool multiplying = mode == Multiplying || mode == MultiplyingWrong;
    const bool adding = mode == Adding || mode == AddingWrong;
    if (!multiplying && !adding) {
        return;
    }
    // A retry first leaves the wrong state, because acceptStep() acts only in the plain
    // Multiplying and Adding modes.
    mode = multiplying ? Multiplying : Adding;

    // The carry alone cannot be submitted.
    if (entryBox.unitsCell.blank) {
        return;
    }
    const int typed = entryBox.typedNumber();
    // For a shift place expectedProduct() returns 0, so any other typed number fails the
    // comparison below and is marked wrong.
    const bool shiftZero = multiplying && topIndex < 0 && typed == 0;
    const int expected = multiplying ? expectedProduct() : expectedSum();
    // The report is made before the step is stored and the box moves on, while the indices and
    // cells still describe what was typed.
    if (listener != nullptr) {
        listener->stepChecked(describeStep(expected, shiftZero || typed == expected));
    }
    entryBox.markChecked();
    if (!shiftZero) {
        if (typed != expected) {
            mode = multiplying ? MultiplyingWrong : AddingWrong;
            entryBox.unitsCell.showWrong();
            entryBox.carryCell.showWrong();
            // The right result without the carry: the learner forgot to add it in.
            const int carry = carryIn();
            // With 7 x 8 and a carry of 3 the expected number is 59; typing 56 marks the carry as
            // well as the answer.
            if (carry > 0 && typed == expected - carry && !carries.empty()) {
                carries.back().showWrong();
            }
            return;
        }
        if (!carries.empty()) {
            carries.back().showNormal();
        }
    }
    acceptStep();
    advance();
}

// The first digit of a row and the first sum column take no carry. `carries` is not emptied
// between rows, so without these tests the last carry of the previous row would leak in.
int Calculation::carryIn() const {
    if (carries.empty()) {
        return 0;
    }
    if ((mode == Multiplying || mode == MultiplyingWrong) && topIndex == 0) {
        return 0;
    }
    if ((mode == Adding || mode == AddingWrong) && sumColumn <= unitsColumn) {
        return 0;
    }
    return carries.back().value;
}

int Calculation::expectedProduct() const {
    if (topIndex < 0 || topIndex >= sizeOf(topDigits) || bottomIndex < 0 ||
        bottomIndex >= sizeOf(bottomDigits)) {
        return 0;
    }
    return topDigits[static_cast<std::size_t>(topIndex)].value *
               bottomDigits[static_cast<std::size_t>(bottomIndex)].value +
           carryIn();
}

// Adds the digits at one place over all rows; a row too short for that place adds nothing. For 12
// x 34 the rows are 48 and 360, so the tens column gives 4 + 6 = 10 and passes on a carry of 1.
int Calculation::expectedSum() const {
    const int k = sumColumn - unitsColumn;
    int sum = carryIn();
    for (const std::vector<Digit>& row : partialRows) {
        if (k >= 0 && k < sizeOf(row)) {
            sum += row[static_cast<std::size_t>(k)].value;
        }
    }
    return sum;
}

bool Calculation::lastSumColumn() const {
    if (partialRows.empty()) {
        return true;
    }
    // The row of the highest multiplier digit has the most shift zeros and is the widest.
    const std::vector<Digit>& widest = step == 1 ? partialRows.back() : partialRows.front();
    return sumColumn - unitsColumn >= sizeOf(widest) - 1;
}

void Calculation::acceptStep() {
    entryBox.unitsCell.showNormal();
    entryBox.carryCell.showNormal();

    // The used carry is crossed out before the new one is pushed, as carries.back() means the used
    // one only until then.
    if (mode == Multiplying) {
        std::vector<Digit>& row = partialRows[static_cast<std::size_t>(partialIndex)];
        row.push_back(entryBox.unitsCell);
        // The carry of the previous digit has just been added in.
        if (topIndex > 0 && !carries.empty() && carries.back().value > 0) {
            carries.back().crossed = true;
        }
        // At the row's last digit a carry becomes the row's leading full-size digit.
        if (entryBox.carryBeside && entryBox.carryCell.value > 0) {
            row.push_back(entryBox.carryCell);
        } else {
            // A blank or zero carry is pushed too, so that the next digit does not pick up an
            // older carry a second time.
            carries.push_back(entryBox.carryCell);
        }
    } else if (mode == Adding) {
        if (sumColumn > unitsColumn && !carries.empty() && carries.back().value > 0) {
            carries.back().crossed = true;
        }
        Digit written = entryBox.unitsCell;
        written.setNormalColour(kAddingColour);
        sumDigits.push_back(written);
        if (entryBox.carryBeside && entryBox.carryCell.value > 0) {
            sumDigits.push_back(entryBox.carryCell);
        } else {
            CarryDigit carry = entryBox.carryCell;
            carry.setColourAndStrike(kAddingColour);
            carries.push_back(carry);
        }
        // finish() changes the mode, so the advance() that follows in workingReturn() blanks the
        // cells but moves no column.
        if (lastSumColumn()) {
            finish();
        }
    }
}

void Calculation::advance() {
    blankCell(entryBox.unitsCell);
    blankCell(entryBox.carryCell);

    if (mode == Multiplying || mode == MultiplyingWrong) {
        currentColumn -= 1;
        topIndex += 1;
        if (topIndex == sizeOf(topDigits) - 1) {
            entryBox.placeCarryBeside();
        } else if (topIndex == sizeOf(topDigits)) {
            nextRow();
        }
    } else if (mode == Adding || mode == AddingWrong) {
        // sumColumn counts up while the box moves left; only its distance from unitsColumn is
        // used, as the place being added.
        sumColumn += 1;
        currentColumn -= 1;
        if (lastSumColumn()) {
            entryBox.placeCarryBeside();
        }
    }

    // The units cell is the default and the hint may override it. The mode is tested again because
    // nextRow() may have switched to adding or finished the work.
    entryBox.selectUnitsCell();
    if (settings->inputhint) {
        if (mode == Multiplying && expectedProduct() > 9) {
            entryBox.selectCarryCell();
        } else if (mode == Adding && expectedSum() > 9) {
            entryBox.selectCarryCell();
        }
    }
    placeEntryBox();
}

void Calculation::nextRow() {
    bottomIndex += step;
    skipZeroDigits();

    const bool allUsed = step == 1 ? bottomIndex >= sizeOf(bottomDigits) : bottomIndex < 0;
    if (allUsed) {
        if (singleRow) {
            sumDigits = partialRows.front();
            finish();
        } else {
            currentRow += 1;
            mode = Adding;
            currentColumn = unitsColumn;
            sumColumn = unitsColumn;
            entryBox.placeCarryBelow();
            entryBox.unitsCell.setNormalColour(kAddingColour);
            entryBox.unitsCell.setColour(kAddingColour);
            entryBox.carryCell.setNormalColour(kAddingColour);
        }
        return;
    }

    currentRow += 1;
    partialIndex += 1;
    currentColumn = unitsColumn;
    partialRows.emplace_back();
    topIndex = -bottomIndex;
    if (settings->autozeroes) {
        writeShiftZeros();
    }
    // An upper number of one digit can already be at its last digit here, and then the carry has
    // to stay beside the units.
    if (topIndex != sizeOf(topDigits) - 1) {
        entryBox.placeCarryBelow();
    }
}

// Reached from the last sum column or from nextRow() with a single row. sumDigits starts with the
// units, so it is read backwards: 8, 0, 4 becomes "408".
void Calculation::finish() {
    mode = Finished;
    std::string product;
    for (auto cell = sumDigits.rbegin(); cell != sumDigits.rend(); ++cell) {
        product += stringify(cell->value);
    }
    resultLabel.text = product;
    if (workUnderWay) {
        workUnderWay = false;
        if (listener != nullptr) {
            listener->workFinished(
                WorkFinished{static_cast<long long>(firstNumber) * secondNumber});
        }
    }
}

void Calculation::placeEntryBox() {
    entryBox.setPosition({static_cast<float>(currentColumn) * grid.columnWidth + grid.left,
                          static_cast<float>(currentRow) * grid.rowHeight + grid.top});
}

StepChecked Calculation::describeStep(int expected, bool correct) const {
    StepChecked report;
    const bool multiplying = mode == Multiplying || mode == MultiplyingWrong;
    report.phase = !multiplying   ? StepPhase::Add
                   : topIndex < 0 ? StepPhase::Zero
                                  : StepPhase::Multiply;
    report.gridRow = currentRow;
    report.gridColumn = currentColumn;
    if (report.phase == StepPhase::Multiply && topIndex < sizeOf(topDigits) && bottomIndex >= 0 &&
        bottomIndex < sizeOf(bottomDigits)) {
        report.upperDigit = topDigits[static_cast<std::size_t>(topIndex)].value;
        report.lowerDigit = bottomDigits[static_cast<std::size_t>(bottomIndex)].value;
    }
    if (report.phase != StepPhase::Add) {
        report.multiplierPlace = bottomIndex;
        // Column and topIndex move together, so this equals topIndex + bottomIndex: tens times
        // hundreds (1 + 2) lands at place 3.
        report.place = unitsColumn - currentColumn;
    } else {
        report.place = sumColumn - unitsColumn;
    }
    for (const Digit& digit : topDigits) {
        report.upperNumberDigits.push_back(digit.value);
    }
    for (const Digit& digit : bottomDigits) {
        report.lowerNumberDigits.push_back(digit.value);
    }
    if (report.phase == StepPhase::Add) {
        // Each partial row belongs to one non-zero lower digit, in the order they are worked,
        // and starts with as many shift zeros as that digit's place.
        std::vector<int> rowShifts;
        // For the lower number 304 worked from the units the shifts are 0 and 2, so places 0 and 1
        // of the second row are reported as shift zeros.
        for (int place = step == 1 ? 0 : sizeOf(bottomDigits) - 1;
             place >= 0 && place < sizeOf(bottomDigits); place += step) {
            if (bottomDigits[static_cast<std::size_t>(place)].value != 0) {
                rowShifts.push_back(place);
            }
        }
        const int k = sumColumn - unitsColumn;
        for (std::size_t r = 0; r < partialRows.size(); ++r) {
            const std::vector<Digit>& row = partialRows[r];
            if (k >= 0 && k < sizeOf(row)) {
                report.columnDigits.push_back(row[static_cast<std::size_t>(k)].value);
                report.columnShiftZeros.push_back(r < rowShifts.size() && k < rowShifts[r]);
            }
        }
    }
    report.carryIn = report.phase == StepPhase::Zero ? 0 : carryIn();
    // The carry before the last one in `carries` flowed into the step before this one, when
    // that step was in the same row or sum and was not its first.
    const int stepsBefore = report.phase == StepPhase::Add ? sumColumn - unitsColumn : topIndex;
    // At the third digit the last carry comes from the second digit and the one before it from the
    // first. At the second digit the earlier entry may belong to another row, hence the limit of
    // 2.
    if (report.phase != StepPhase::Zero && stepsBefore >= 2 && carries.size() >= 2) {
        report.usedCarry = carries[carries.size() - 2].value;
    }
    report.expected = expected;
    report.unitsTyped = entryBox.unitsCell.value;
    // -1 tells an empty carry cell from a typed 0.
    report.carryTyped = entryBox.carryCell.blank ? -1 : entryBox.carryCell.value;
    report.carryBeside = entryBox.carryBeside;
    report.unitsLeftOver = entryBox.unitsLeftOver();
    report.carryLeftOver = entryBox.carryLeftOver();
    report.correct = correct;
    return report;
}
