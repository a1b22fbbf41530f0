/*
 * Sets up the worksheet's starting state and routes pointer and keyboard input by `mode`. Entry
 * and Setup have their own handlers for the pointer; in the working modes the pointer does nothing
 * except that a release may fill in shift zeros. Return is handled in each mode, with all the
 * working modes sharing one handler.
 */
#include "worksheet/Calculation.hpp"

#include "widgets/PreloadedPictures.hpp"

#include <cstdlib>

namespace {

const Colour kInk(30, 30, 30, 255);
const Colour kSignBlue(44, 47, 140, 255);
const Colour kResultPurple(150, 50, 150, 255);
const char* const kTimesSign = "\u00D7";

} // namespace

// Both pointers are kept but not owned, so the context and the settings must outlive the
// worksheet.
Calculation::Calculation(RenderContext* renderContext, Settings* sharedSettings)
    : painter(renderContext), mode(Setup), settings(sharedSettings) {
    operandEntry.maxDigits = 6;
    operandEntry.firstValue = 0;
    operandEntry.secondValue = 0;

    grid = Grid();

    firstNumberLabel = Label("", kInk, 0, 0, 48);
    secondNumberLabel = Label("", kInk, 0, 0, 48);
    dragLabel = Label("", kInk, 0, 0, 48);
    headerTimesLabel = Label(kTimesSign, kSignBlue, 0, 0, 48);
    equalsLabel = Label("=", kSignBlue, 0, 0, 48);
    resultLabel = Label("", kResultPurple, 0, 0, 48);
    sheetTimesLabel = Label(kTimesSign, kInk, 0, 0, 48);
    plusLabel = Label("+", kInk, 0, 0, 48);

    headerBounds.clear();
    grabOffset = sf::Vector2i(0, 0);
    dragging = 0;
    dragLabelVisible = false;
    firstPlaced = false;
    secondPlaced = false;
    firstCell = GridCell();
    secondCell = GridCell();

    productLine = Line();
    productLine.thickness = 3;
    sumLine = Line();
    sumLine.thickness = 3;

    singleRow = false;

    // A missing picture leaves the button without image: the sprite gets no texture at all.
    const bool loaded =
        PreloadedPictures::loadTexture(startTexture, "resources/images/start_button.png");
    // The button gets the address of a member, which stays put because the worksheet cannot be
    // copied.
    startButton =
        Button(0, 0, 100, 50, loaded ? &startTexture : nullptr, 0, 0, Label("", kInk, 0, 0, 48));

    // Comes last, as it builds on the fields set above. `questionSource` is still null here, so
    // the first question comes from the level's generator.
    newQuestion();
}

void Calculation::update(sf::Vector2i mouse) {
    if (mode == Entry) {
        entryUpdate(mouse);
    } else if (mode == Setup) {
        setupUpdate(mouse);
    }
}

void Calculation::mousePressed(sf::Vector2i mouse) {
    if (mode == Entry) {
        entryPressed(mouse);
    } else if (mode == Setup) {
        setupPressed(mouse);
    }
}

void Calculation::mouseReleased(sf::Vector2i mouse) {
    bool fillShiftZeros = true;
    if (mode == Entry) {
        entryReleased(mouse);
    } else if (mode == Setup) {
        fillShiftZeros = setupReleased(mouse);
    }
    // Any release on the worksheet completes the current row's shift zeros (only while
    // multiplying), so switching Autozeroes on takes effect at once.
    if (fillShiftZeros && settings->autozeroes != 0) {
        // Also reached in the working modes, where no handler ran and the flag kept its initial
        // true; only setupReleased can turn it off.
        writeShiftZeros();
    }
}

void Calculation::returnPressed() {
    if (mode == Entry) {
        entryReturn();
    } else if (mode == Setup) {
        setupReturn();
    } else {
        workingReturn();
    }
}

// Either number may be on top: rows 2 and 3 pass in both orders, while rows 2 and 2 or 2 and 4
// fail.
bool Calculation::setupValid() const {
    return firstPlaced && secondPlaced && firstCell.column == secondCell.column &&
           std::abs(firstCell.row - secondCell.row) == 1;
}
