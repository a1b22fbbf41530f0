/*
 * Sets up, restarts and drops questions. newQuestion() takes its numbers from the question source
 * or makes them at random within the limits of the level, then has buildWorksheet() lay them out.
 * restart() keeps the numbers and clears the work, while beginTypedQuestion() switches to Entry
 * mode, where accept() later supplies them. Work still under way is reported to the listener as
 * restarted or abandoned before the question change is announced.
 */
#include "worksheet/Calculation.hpp"

#include "worksheet/QuestionShape.hpp"

#include <cstdlib>
#include <utility>
#include <vector>

namespace {

const Colour kMultiplyingColour(30, 30, 100, 255);

// Reads from the leading digit at the back: {4, 0, 3} grows as 3, 30, 304.
int composeNumber(const std::vector<int>& digits) {
    int number = 0;
    for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
        number = number * 10 + *it;
    }
    return number;
}

} // namespace

void Calculation::newQuestion() {
    abandonWork();
    int level = static_cast<int>(settings->difficulty);
    if (level < BEGINNER || level > EXPERT) {
        level = BEGINNER;
    }
    origin = QuestionOrigin{false, level};
    // When the source returns true its question is used and the random part is skipped.
    if (questionSource != nullptr &&
        questionSource->nextQuestion(level, firstNumber, secondNumber)) {
        buildWorksheet();
        if (listener != nullptr) {
            listener->questionChanged();
        }
        return;
    }
    const QuestionShape& row = QuestionShape::ofLevel(level);

    // Both limits are included: 2 to 4 digits means 2 plus a remainder of 0 to 2. The maximum must
    // not be below the minimum.
    const int countA = row.minA + std::rand() % (row.maxA - row.minA + 1);
    const int countB = row.minB + std::rand() % (row.maxB - row.minB + 1);

    // Units digit first.
    std::vector<int> a(static_cast<std::size_t>(countA));
    std::vector<int> b(static_cast<std::size_t>(countB));
    for (int& digit : a) {
        digit = std::rand() % 9 + 1;
    }
    for (int& digit : b) {
        digit = std::rand() % 9 + 1;
    }

    int zeros = 0;
    // About one question in three may get zeros, and even then the count drawn can be 0.
    if (std::rand() % 3 == 0) {
        zeros = std::rand() % (row.zerosInAll + 1);
    }

    // Zeros replace inner digits only, so no number ends in 0 or starts with 0. Both limits
    // can always be reached (every level with zeros has at least three digits per number).
    int placed = 0;
    int zerosA = 0;
    int zerosB = 0;
    while (placed < zeros) {
        // Drawing over all digits favours the longer number. A draw for a full first number falls
        // through to the second, and a hit on an existing zero is drawn again.
        const int r = std::rand() % (countA + countB);
        if (r < countA && zerosA < row.zerosInA) {
            // With four digits this gives index 1 or 2; with two digits it would divide by zero.
            const auto p = static_cast<std::size_t>(std::rand() % (countA - 2) + 1);
            if (a[p] != 0) {
                a[p] = 0;
                ++zerosA;
                ++placed;
            }
        } else if (zerosB < row.zerosInB) {
            const auto p = static_cast<std::size_t>(std::rand() % (countB - 2) + 1);
            if (b[p] != 0) {
                b[p] = 0;
                ++zerosB;
                ++placed;
            }
        }
    }

    firstNumber = composeNumber(a);
    secondNumber = composeNumber(b);
    if (std::rand() % 2 == 0) {
        std::swap(firstNumber, secondNumber);
    }

    buildWorksheet();
    if (listener != nullptr) {
        listener->questionChanged();
    }
}

void Calculation::restart() {
    if (workUnderWay) {
        workUnderWay = false;
        if (listener != nullptr) {
            listener->workRestarted();
        }
    }
    if (listener != nullptr) {
        listener->questionChanged();
    }
    if (settings->autosetup != 0) {
        autoSetup();
    }
    step = settings->direction == RTOL ? 1 : -1;

    // The answer box starts every question in the multiplying layout and colours.
    entryBox.placeCarryBelow();
    entryBox.unitsCell.showNormal();
    entryBox.carryCell.showNormal();
    entryBox.unitsCell.setNormalColour(kMultiplyingColour);
    entryBox.unitsCell.setColour(kMultiplyingColour);
    entryBox.carryCell.setNormalColour(kMultiplyingColour);
    entryBox.selectUnitsCell();

    mode = Setup;
    // startWorking() appends its first row and takes it as index 0, so old rows have to go before
    // work starts again.
    partialRows.clear();
    carries.clear();
    sumDigits.clear();
    settings->directionChangeable = true;
}

void Calculation::beginTypedQuestion() {
    abandonWork();
    mode = Entry;
    sumDigits.clear();
    partialRows.clear();
    carries.clear();
    if (listener != nullptr) {
        listener->questionChanged();
    }
}

// Does nothing once work is finished, so leaving a completed question is not reported as
// abandoned.
void Calculation::abandonWork() {
    if (!workUnderWay) {
        return;
    }
    workUnderWay = false;
    if (listener != nullptr) {
        listener->workAbandoned();
    }
}
