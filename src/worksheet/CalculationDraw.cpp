/*
 * Draws the worksheet from the state the other methods leave behind, back to front, since later
 * drawing covers earlier drawing. The panel comes first, then one of three scenes: set-up and
 * question entry each draw their own and return, while the working and finished modes share the
 * rest. There the digits and carries come first, then the answer box, then the signs and lines.
 * Everything goes through the `RenderContext`, so the same calls serve for recording a frame and
 * for drawing at once.
 */
#include "worksheet/Calculation.hpp"

namespace {

const Colour kPanel(231, 231, 231, 255);
const Colour kGridOutline(217, 115, 115, 255);
const Colour kHighlight(255, 209, 71, 255);
const Colour kSelectedField(44, 47, 140, 255);

void drawCells(RenderContext& painter, const std::vector<Digit>& cells) {
    for (const Digit& cell : cells) {
        if (!cell.blank) {
            painter.drawLabel(cell.label);
        }
    }
}

// The digits of one number while working; the digit in use sits on a yellow box when
// highlighting is on.
void drawWorkingNumber(RenderContext& painter, const std::vector<Digit>& cells, int activeIndex,
                       bool highlight) {
    for (std::size_t i = 0; i < cells.size(); ++i) {
        // The box goes under the digit, so it is drawn first. A blank cell in use still gets its
        // box, and an index outside the row highlights nothing.
        if (highlight && static_cast<int>(i) == activeIndex) {
            painter.drawFilledBox(kHighlight, cells[i].bounds);
        }
        if (!cells[i].blank) {
            painter.drawLabel(cells[i].label);
        }
    }
}

// A carry of 0 is not drawn even when its cell is not blank.
void drawCarryIfShown(RenderContext& painter, const CarryDigit& carry) {
    if (carry.value > 0 && !carry.blank) {
        painter.drawLabel(carry.label);
    }
}

} // namespace

void Calculation::draw() {
    RenderContext& paint = *painter;
    // Covers x from 15 to 727 and y from 80 to 664; drawn any later, it would hide the worksheet.
    paint.drawFilledBox(kPanel, sf::FloatRect(15, 80, 712, 584));

    if (mode == Setup) {
        paint.drawLabel(firstNumberLabel);
        paint.drawLabel(headerTimesLabel);
        paint.drawLabel(secondNumberLabel);
        // The frame follows the grid's current size: 8 columns and 5 rows of 50 x 50 cells give a
        // box 400 wide and 250 high.
        paint.drawOutlinedBox(kGridOutline,
                              sf::FloatRect(grid.left, grid.top,
                                            static_cast<float>(grid.columns) * grid.columnWidth,
                                            static_cast<float>(grid.rows) * grid.rowHeight),
                              2);
        if (firstPlaced) {
            drawCells(paint, firstDigits);
        }
        if (secondPlaced) {
            drawCells(paint, secondDigits);
        }
        // Drawn after the placed digits, so that a number being dragged passes over them.
        if (dragLabelVisible) {
            paint.drawLabel(dragLabel);
        }
        // The sign, line and start button appear only while the set-up is valid, so moving a
        // number out of place makes them vanish in the next frame drawn.
        if (setupValid()) {
            paint.drawLabel(sheetTimesLabel);
            paint.drawLine(productLine);
            // A texture that was never loaded has size 0 and is passed as null, matching what the
            // constructor gave the button.
            startWord.follow(startButton, startTexture.getSize().x > 0 ? &startTexture : nullptr);
            paint.drawSprite(startButton.getSprite());
            startWord.draw(paint, startButton);
        }
        return;
    }

    if (mode == Entry) {
        paint.drawFilledBox(kPanel, operandEntry.firstBox);
        paint.drawFilledBox(kPanel, operandEntry.secondBox);
        paint.drawLabel(operandEntry.firstLabel);
        paint.drawLabel(operandEntry.timesLabel);
        paint.drawLabel(operandEntry.secondLabel);
        // Exactly one field is outlined: the second whenever the first is not selected.
        paint.drawOutlinedBox(
            kSelectedField,
            operandEntry.firstSelected ? operandEntry.firstBox : operandEntry.secondBox, 4);
        if (operandEntry.goVisible) {
            operandEntry.goWord.follow(operandEntry.goButton, operandEntry.goTexture.getSize().x > 0
                                                                  ? &operandEntry.goTexture
                                                                  : nullptr);
            paint.drawSprite(operandEntry.goButton.getSprite());
            operandEntry.goWord.draw(paint, operandEntry.goButton);
        }
        return;
    }

    // Working and finished modes.
    const bool highlight = settings->highlight != 0;
    paint.drawLabel(firstNumberLabel);
    paint.drawLabel(headerTimesLabel);
    paint.drawLabel(secondNumberLabel);
    drawWorkingNumber(paint, topDigits, topIndex, highlight);
    drawWorkingNumber(paint, bottomDigits, bottomIndex, highlight);
    for (const std::vector<Digit>& row : partialRows) {
        drawCells(paint, row);
    }
    const bool crossOut = settings->crosscarry != 0;
    // Large carries stand clear of the answer boxes' frames (see EntryBox::largeCarry).
    const bool large = settings->largecarries != 0;
    for (const CarryDigit& kept : carries) {
        // Works on a copy, so the stored carry keeps its normal layout and switching large carries
        // off takes effect in the next frame drawn. The digit and its strike both come from this
        // copy.
        const CarryDigit carry = large ? EntryBox::largeCarry(kept) : kept;
        drawCarryIfShown(paint, carry);
        if (crossOut && carry.crossed) {
            paint.drawLine(carry.strike);
        }
    }
    drawCells(paint, sumDigits);

    // The answer box stays while a step is marked wrong and goes only once the question is
    // finished.
    if (mode != Finished) {
        const CarryDigit carryCell =
            large ? EntryBox::largeCarry(entryBox.carryCell) : entryBox.carryCell;
        const sf::FloatRect carryFrame = large ? entryBox.largeCarryFrame() : entryBox.carryFrame;
        // The cell under the cursor is framed last, on top of the other.
        if (entryBox.cursor == 1) {
            // In both branches the two frames come before the two digits, so neither frame can
            // cover a digit in the neighbouring cell.
            paint.drawOutlinedBox(entryBox.unitsFrameColour, entryBox.unitsFrame, 3);
            paint.drawOutlinedBox(entryBox.carryFrameColour, carryFrame, 3);
            drawCarryIfShown(paint, carryCell);
            if (!entryBox.unitsCell.blank) {
                paint.drawLabel(entryBox.unitsCell.label);
            }
        } else {
            paint.drawOutlinedBox(entryBox.carryFrameColour, carryFrame, 3);
            paint.drawOutlinedBox(entryBox.unitsFrameColour, entryBox.unitsFrame, 3);
            if (!entryBox.unitsCell.blank) {
                paint.drawLabel(entryBox.unitsCell.label);
            }
            drawCarryIfShown(paint, carryCell);
        }
    }

    paint.drawLabel(sheetTimesLabel);
    paint.drawLine(productLine);

    // The plus sign and the second line belong to the sum, so they are left out while the rows are
    // still being multiplied, and altogether for a single-row question, which has no sum.
    if ((mode == Adding || mode == Finished || mode == AddingWrong) && !singleRow) {
        paint.drawLabel(plusLabel);
        paint.drawLine(sumLine);
    }
    if (mode == Finished) {
        // The result is held back until the end, when the equals sign and the product complete the
        // question line.
        paint.drawLabel(equalsLabel);
        paint.drawLabel(resultLabel);
    }
}
