#include "worksheet/Calculation.hpp"

#include <algorithm>

namespace {

const Colour kInk(30, 30, 30, 255);
const Colour kGrey(180, 180, 180, 255);

sf::Vector2f toFloat(sf::Vector2i mouse) {
    return sf::Vector2f(static_cast<float>(mouse.x), static_cast<float>(mouse.y));
}

bool insideRect(const sf::FloatRect& rect, const sf::Vector2f& p) {
    return p.x >= rect.left && p.x <= rect.left + rect.width && p.y >= rect.top &&
           p.y <= rect.top + rect.height;
}

bool insideGrid(const Grid& grid, const sf::Vector2f& p) {
    return p.x >= grid.left && p.y >= grid.top &&
           p.x <= grid.left + static_cast<float>(grid.columns) * grid.columnWidth &&
           p.y <= grid.top + static_cast<float>(grid.rows) * grid.rowHeight;
}

// A number whose units digit is in column `units` covers the columns (units - count, units].
bool inSpan(int column, int units, std::size_t count) {
    return column <= units && column > units - static_cast<int>(count);
}

bool spansOverlap(int unitsA, std::size_t countA, int unitsB, std::size_t countB) {
    return unitsA - static_cast<int>(countA) < unitsB && unitsB - static_cast<int>(countB) < unitsA;
}

GridCell cellOf(const Grid& grid, const Digit& cell) {
    GridCell result;
    grid.cellAt(sf::Vector2f(cell.x, cell.y), result.row, result.column);
    return result;
}

} // namespace

void Calculation::setupPressed(sf::Vector2i mouse) {
    const sf::Vector2f point = toFloat(mouse);

    // Pick a number up from the question line.
    if (headerBounds.size() == 2) {
        if (insideRect(headerBounds[0], point) && !firstPlaced) {
            grabOffset = sf::Vector2i(static_cast<int>(point.x - firstNumberLabel.x),
                                      static_cast<int>(point.y - firstNumberLabel.y));
            dragging = 1;
            firstNumberLabel.colour = kGrey;
        } else if (insideRect(headerBounds[1], point) && !secondPlaced) {
            grabOffset = sf::Vector2i(static_cast<int>(point.x - secondNumberLabel.x),
                                      static_cast<int>(point.y - secondNumberLabel.y));
            dragging = 2;
            secondNumberLabel.colour = kGrey;
        }
    }

    // Pick a placed number up again by any of its digits.
    if (insideGrid(grid, point) && (firstPlaced || secondPlaced)) {
        int row = -1;
        int column = -1;
        grid.cellAt(point, row, column);
        if (firstPlaced && row == firstCell.row &&
            inSpan(column, firstCell.column, firstDigits.size())) {
            dragging = 1;
        } else if (secondPlaced && row == secondCell.row &&
                   inSpan(column, secondCell.column, secondDigits.size())) {
            dragging = 2;
        } else {
            dragging = 0;
        }
    }

    if (setupValid()) {
        startButton.press(point);
    }

    if (dragging == 1) {
        dragLabel = firstNumberLabel;
        dragLabel.colour = kInk;
    } else if (dragging == 2) {
        dragLabel = secondNumberLabel;
        dragLabel.colour = kInk;
    } else {
        dragLabel = Label("", kInk, 0, 0, 48);
    }
}

void Calculation::setupUpdate(sf::Vector2i mouse) {
    const sf::Vector2f point = toFloat(mouse);

    if (dragging == 1 || dragging == 2) {
        std::vector<Digit>& cells = dragging == 1 ? firstDigits : secondDigits;
        bool& placed = dragging == 1 ? firstPlaced : secondPlaced;
        GridCell& cell = dragging == 1 ? firstCell : secondCell;
        if (insideGrid(grid, point) && !cells.empty()) {
            // Over the grid the cells themselves follow the pointer, snapped to the cells.
            moveDigitsTo(point, cells, true);
            cell = cellOf(grid, cells[0]);
            placed = true;
            dragLabelVisible = false;
        } else {
            dragLabelVisible = true;
            placed = false;
            cell = GridCell();
            dragLabel.x = static_cast<float>(mouse.x - grabOffset.x);
            dragLabel.y = static_cast<float>(mouse.y - grabOffset.y);
        }
    }

    if (setupValid()) {
        placeSigns(point);
    }
}

bool Calculation::setupReleased(sf::Vector2i mouse) {
    const sf::Vector2f point = toFloat(mouse);

    if (!setupValid() && settings->autosetup != 0) {
        autoSetup();
        dragging = 0;
        dragLabelVisible = false;
        return false;
    }
    // The button can only have been pressed on a valid set-up; the second test keeps an
    // invalid one from ever being started.
    if (startButton.release(point) && setupValid()) {
        startWorking();
        return false;
    }

    // A number cannot be dropped onto the other one: it goes back to the question line.
    if (dragging == 1) {
        if (secondPlaced && firstCell.row == secondCell.row &&
            spansOverlap(firstCell.column, firstDigits.size(), secondCell.column,
                         secondDigits.size())) {
            firstPlaced = false;
        }
        if (!firstPlaced) {
            firstNumberLabel.colour = kInk;
            dragLabel = Label("", kInk, 0, 0, 48);
        }
    } else if (dragging == 2) {
        if (firstPlaced && secondCell.row == firstCell.row &&
            spansOverlap(secondCell.column, secondDigits.size(), firstCell.column,
                         firstDigits.size())) {
            secondPlaced = false;
        }
        if (!secondPlaced) {
            secondNumberLabel.colour = kInk;
            dragLabel = Label("", kInk, 0, 0, 48);
        }
    }
    dragging = 0;
    return true;
}

void Calculation::setupReturn() {
    if (setupValid()) {
        startWorking();
    }
}

void Calculation::moveDigitsTo(const sf::Vector2f& point, std::vector<Digit>& cells, bool snap) {
    if (cells.empty()) {
        return;
    }
    sf::Vector2f target = point;
    if (snap) {
        int row = -1;
        int column = -1;
        grid.cellAt(point, row, column);
        const int count = static_cast<int>(cells.size());
        // The pointer holds the middle digit (right of the middle for an even count); the
        // leading digit must not leave the grid on the left.
        int units = column - 1 + (count + 1) / 2;
        units = std::max(units, count - 1);
        units = std::clamp(units, 0, static_cast<int>(grid.columns) - 1);
        row = std::clamp(row, 0, static_cast<int>(grid.rows) - 1);
        target = sf::Vector2f(grid.left + static_cast<float>(units) * grid.columnWidth,
                              grid.top + static_cast<float>(row) * grid.rowHeight);
    }
    const float dx = target.x - cells[0].x;
    const float dy = target.y - cells[0].y;
    for (Digit& cell : cells) {
        cell.setPosition(cell.x + dx, cell.y + dy);
    }
}

void Calculation::autoSetup() {
    if (firstDigits.empty() || secondDigits.empty()) {
        return;
    }
    const int nonZeroFirst = countNonZeroDigits(firstNumber);
    const int nonZeroSecond = countNonZeroDigits(secondNumber);
    const auto isOne = [](const Digit& cell) { return cell.value == 1; };
    const auto onesFirst = std::count_if(firstDigits.begin(), firstDigits.end(), isOne);
    const auto onesSecond = std::count_if(secondDigits.begin(), secondDigits.end(), isOne);

    // The number with more non-zero digits goes on top, so the lower one makes fewer rows;
    // on a tie the one with more digits 1 goes below, then the larger one goes on top.
    bool firstOnTop = true;
    if (nonZeroFirst < nonZeroSecond) {
        firstOnTop = false;
    } else if (nonZeroFirst == nonZeroSecond) {
        if (onesFirst > onesSecond) {
            firstOnTop = false;
        } else if (onesFirst == onesSecond && firstNumber < secondNumber) {
            firstOnTop = false;
        }
    }

    // Both units digits go to the last column, in the two top rows.
    const float x = static_cast<float>(grid.columns - 1) * grid.columnWidth + grid.left;
    const sf::Vector2f upper(x, grid.top);
    const sf::Vector2f lower(x, grid.top + grid.rowHeight);
    moveDigitsTo(firstOnTop ? upper : lower, firstDigits, false);
    moveDigitsTo(firstOnTop ? lower : upper, secondDigits, false);

    firstCell = cellOf(grid, firstDigits[0]);
    secondCell = cellOf(grid, secondDigits[0]);
    firstPlaced = true;
    secondPlaced = true;
}
