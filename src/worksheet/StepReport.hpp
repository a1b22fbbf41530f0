#pragma once

#include <vector>

/// Where a question came from: a generated level (0 BEGINNER … 4 EXPERT) or typed by the learner.
struct QuestionOrigin {
    bool typed = false;
    /// The difficulty level it was generated at; meaningless when typed.
    int level = 0;
};

/// The work on a question has begun (Start or Return in set-up).
struct WorkStarted {
    /// The two numbers as they stand in the question line.
    int first = 0;
    int second = 0;
    /// The right product, first × second.
    long long product = 0;
    QuestionOrigin origin;
    /// 0 right to left, 1 left to right.
    int direction = 0;
    /// The aids as set when the work started (0/1).
    int autozeroes = 0;
    int highlight = 0;
    int crosscarry = 0;
    int inputhint = 0;
    int hints = 0;
};

/// What kind of step the answer box was on.
enum class StepPhase {
    /// One digit of the upper number times the lower number's current digit.
    Multiply,
    /// One column of the sum of the partial rows.
    Add,
    /// A shift zero at the right end of a partial row (typed by the learner).
    Zero,
};

/// One Return while working: the step as it stood and what the learner typed.
struct StepChecked {
    StepPhase phase = StepPhase::Multiply;
    /// The grid cell of the answer box's units digit.
    int gridRow = 0;
    int gridColumn = 0;
    /// Multiplying: the upper number's digit and the lower number's digit; -1 otherwise.
    int upperDigit = -1;
    int lowerDigit = -1;
    /// Multiplying and shift zeros: the place of the lower number's digit that the row
    /// multiplies by (0 units, 1 tens, …); -1 when adding.
    int multiplierPlace = -1;
    /// The place of the box's units cell in its partial row or in the sum (0 units, 1 tens, …).
    int place = 0;
    /// Adding: the digits of the column, top row first (rows too short to reach it left out).
    std::vector<int> columnDigits;
    /// Adding: for each of `columnDigits`, whether it is one of its row's shift zeros.
    std::vector<bool> columnShiftZeros;
    /// The question's numbers as digits, ones first: the number multiplied (upper) and the one
    /// whose digits it is multiplied by (lower). Empty when not known.
    std::vector<int> upperNumberDigits;
    std::vector<int> lowerNumberDigits;
    /// The carry flowing into this step (0 at the first digit of a row or of the sum).
    int carryIn = 0;
    /// The carry that flowed into the step before this one in the same row or sum, added there
    /// already (0 at the first two digits of a row or of the sum).
    int usedCarry = 0;
    /// The right result of the step, carry included (0 for a shift zero).
    int expected = 0;
    /// The units cell's digit.
    int unitsTyped = 0;
    /// The carry cell's digit, or -1 when the carry cell was blank.
    int carryTyped = -1;
    /// The carry is written beside the units as a full digit (the last step of a row or the sum).
    bool carryBeside = false;
    /// The units cell, or the carry cell, holds a digit left over from the try before at this
    /// box: not typed into since the last Return here.
    bool unitsLeftOver = false;
    bool carryLeftOver = false;
    /// The step was accepted.
    bool correct = false;

    /// What was checked: units + 10 × carry, a blank carry counting as 0.
    int typed() const { return unitsTyped + 10 * (carryTyped < 0 ? 0 : carryTyped); }
};

/// The question's product has been written into the question line.
struct WorkFinished {
    long long product = 0;
};

/// Hears what happens on the worksheet. The worksheet reports; it does not know who listens.
class StepListener {
public:
    virtual ~StepListener() = default;
    /// The work on a question has begun.
    virtual void workStarted(const WorkStarted&) {}
    /// A Return while working was checked (right or wrong).
    virtual void stepChecked(const StepChecked&) {}
    /// The last step was accepted and the product shown.
    virtual void workFinished(const WorkFinished&) {}
    /// Restart Question while the work was under way.
    virtual void workRestarted() {}
    /// The question was left unfinished: New Question, Create Question, Exit or the window closed.
    virtual void workAbandoned() {}
    /// The question on the worksheet changed (new, typed, or restarted), worked or not.
    virtual void questionChanged() {}
};
