#include "worksheet/Calculation.hpp"
#include "worksheet/Stringify.hpp"

#include <algorithm>

namespace {

const Colour kInk(30, 30, 30, 255);
const Colour kMultiplyingColour(30, 30, 100, 255);

// Index of the band [start + i * size, start + (i + 1) * size) holding p, counting bands up
// to and including `count` (the far edge belongs to one band past the last); -1 otherwise.
int bandAt(float p, float start, float size, unsigned count) {
    int index = -1;
    for (float edge = start; edge <= p; edge += size) {
        ++index;
        // Any further band is outside as well; stopping here keeps far points cheap.
        if (static_cast<unsigned>(index) > count) {
            break;
        }
    }
    if (static_cast<unsigned>(index) > count) {
        index = -1;
    }
    return index;
}

} // namespace

int countDigits(int n) {
    int count = 0;
    while (n > 0) {
        ++count;
        n /= 10;
    }
    return count;
}

int countNonZeroDigits(int n) {
    int count = 0;
    while (n > 0) {
        if (n % 10 != 0) {
            ++count;
        }
        n /= 10;
    }
    return count;
}

void Grid::cellAt(const sf::Vector2f& point, int& row, int& column) const {
    row = bandAt(point.y, top, rowHeight, rows);
    column = bandAt(point.x, left, columnWidth, columns);
}

void Calculation::buildWorksheet() {
    // The question line: first number, times sign, second number, then room for "= product".
    firstNumberLabel = Label(stringify(firstNumber), kInk, 15, 0, 48);
    headerBounds.clear();
    headerBounds.push_back(labelBounds(firstNumberLabel));
    const float firstRight = headerBounds[0].left + headerBounds[0].width;
    headerTimesLabel.x = firstRight + 10;
    headerTimesLabel.y = 0;

    secondNumberLabel = Label(stringify(secondNumber), kInk, firstRight + 45, 0, 48);
    headerBounds.push_back(labelBounds(secondNumberLabel));
    const float secondRight = headerBounds[1].left + headerBounds[1].width;
    equalsLabel.x = secondRight + 10;
    equalsLabel.y = 0;
    resultLabel.x = secondRight + 45;
    resultLabel.y = 0;
    resultLabel.text.clear();

    // Room below the lower number for one row per non-zero digit and the sum; room on the
    // left for the widest product. The right edge stays at x = 671.
    const int freeRows =
        9 - std::max(countNonZeroDigits(firstNumber), countNonZeroDigits(secondNumber));
    if (freeRows > 0) {
        grid.rows = static_cast<unsigned>(freeRows);
    }
    const int freeColumns = 12 - std::min(countDigits(firstNumber), countDigits(secondNumber));
    if (freeColumns > 0) {
        grid.columns = static_cast<unsigned>(freeColumns);
    }
    grid.columns = std::min(grid.columns, 10u);
    grid.top = 100;
    grid.left = 171 + static_cast<float>(10 - static_cast<int>(grid.columns)) * grid.columnWidth;

    buildDigitRow(firstDigits, static_cast<unsigned>(firstNumber), 0, 0);
    buildDigitRow(secondDigits, static_cast<unsigned>(secondNumber), 1, 0);
    firstPlaced = false;
    secondPlaced = false;
    mode = Setup;

    entryBox.placeCarryBelow();
    entryBox.unitsCell.setNormalColour(kMultiplyingColour);
    entryBox.unitsCell.setColour(kMultiplyingColour);
    entryBox.carryCell.setNormalColour(kMultiplyingColour);

    if (settings->autosetup != 0) {
        autoSetup();
    }
}

void Calculation::buildDigitRow(std::vector<Digit>& cells, unsigned number, int row, int column) {
    cells.clear();
    for (int k = 0; number > 0; ++k) {
        cells.emplace_back(static_cast<unsigned short>(number % 10), kInk, false);
        Digit& cell = cells.back();
        const float x = static_cast<float>(column - k) * grid.columnWidth + grid.left;
        const float y = static_cast<float>(row) * grid.rowHeight + grid.top;
        cell.setPosition(x, y);
        number /= 10;
        const sf::FloatRect glyph = digitTextBounds(cell.value, cell.blank);
        cell.bounds = sf::FloatRect(x + glyph.left, y + glyph.top, glyph.width, glyph.height);
    }
}

void Calculation::placeSigns(const sf::Vector2f& mouse) {
    const int unitsCol = firstCell.column;
    const int lowRow = std::max(firstCell.row, secondCell.row);
    const int lower = firstCell.row > secondCell.row ? firstNumber : secondNumber;

    // The times sign stands right of the units, in the row of the lower number.
    const float signX = static_cast<float>(unitsCol + 1) * grid.columnWidth + grid.left;
    const float signY = static_cast<float>(lowRow) * grid.rowHeight + grid.top;
    sheetTimesLabel.x = signX;
    sheetTimesLabel.y = signY;

    const float lineY = signY + grid.rowHeight;
    const int widest = static_cast<int>(
        static_cast<float>(std::max(countDigits(firstNumber), countDigits(secondNumber))) *
        grid.columnWidth);
    productLine.x1 = signX - static_cast<float>(widest);
    productLine.y1 = lineY;
    productLine.x2 = signX;
    productLine.y2 = lineY;

    const int buttonShift = static_cast<int>(0.8f * static_cast<float>(widest));
    startButton.setPosition(signX - static_cast<float>(buttonShift), lineY + 10);
    startButton.updateHover(mouse);

    // The plus sign goes beside the last partial product; the sum line below it.
    const float plusY =
        static_cast<float>(countNonZeroDigits(lower) + lowRow) * grid.rowHeight + grid.top;
    plusLabel.x = signX;
    plusLabel.y = plusY;

    const int sumWidth =
        static_cast<int>(static_cast<float>(countDigits(firstNumber) + countDigits(secondNumber)) *
                         grid.columnWidth);
    sumLine.x1 = signX - static_cast<float>(sumWidth);
    sumLine.y1 = plusY + grid.rowHeight;
    sumLine.x2 = signX;
    sumLine.y2 = plusY + grid.rowHeight;
}
