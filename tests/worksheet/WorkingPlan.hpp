#pragma once

#include "settings/Settings.hpp"
#include "support/AnswerTyping.hpp"
#include "support/RuntimeTree.hpp"
#include "widgets/RenderContext.hpp"
#include "worksheet/Calculation.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace progresstest {

/// One answer the learner has to give, worked out by the test from the two numbers alone.
struct PlannedStep {
    bool adding = false;    ///< a column of the sum rather than a digit of a partial row
    bool shiftZero = false; ///< a zero that shifts a partial row to the left
    int answer = 0;         ///< the right result of the step (units digit plus ten times carry)
    int carryIn = 0;        ///< the carry that the right result includes
    int row = 0;            ///< grid row of the answer box
    int column = 0;         ///< grid column of the answer box
    bool beside = false;    ///< last step of a row or of the sum: a carry becomes a full digit
};

/// The complete walk through a question, computed in 64-bit arithmetic.
struct Plan {
    std::vector<PlannedStep> steps;
    std::vector<long long> rows; ///< the partial products, in the order they are written
    long long product = 0;
};

/// Plans the written method for `upper` above `lower`, the lower number standing in grid row
/// `lowerRow` with both units digits in `unitsColumn`. Rows follow the lower number's digits
/// from the units (`rightToLeft`) or from the leading digit; with `autozeroes` the shift zeros
/// are written by the worksheet and are no steps of the learner.
Plan planQuestion(long long upper, long long lower, int lowerRow, int unitsColumn, bool rightToLeft,
                  bool autozeroes);

/// The digits of a number, most significant first.
std::string digitsOf(long long n);

using support::typeAnswer;

/// The partial rows as text, most significant digit first, rows separated by '|'.
std::string rowsText(const Calculation& calc);
/// The sum row as text, most significant digit first.
std::string sumText(const Calculation& calc);
/// The carries in order: '_' for a blank one, else its value, with 'x' when crossed.
std::string carriesText(const Calculation& calc);

/// A worksheet in a working directory that holds the program's images, with the given aids.
class WorkingSheet : public ::testing::Test {
protected:
    void SetUp() override;

    /// Writes the question with `upper` in grid row 0 and `lower` in row 1, right-aligned in the
    /// last grid column, and presses Return to start working.
    void start(int upper, int lower);

    /// Answers every step of `plan` in turn and presses Return after each; checks the box's
    /// place, layout and starting cell on the way. Step `wrongAt` is first answered with
    /// `wrongValue` and then put right. Stops at the first failed check.
    void workThrough(const Plan& plan, int wrongAt = -1, int wrongValue = 0);

    /// Submits a wrong answer for the current step, checks that it is marked and that nothing
    /// moves, then submits the right answer.
    void answerWrongly(const PlannedStep& step, int wrong);

    /// The plan for the question as it stands in the grid now.
    Plan planCurrent(long long upper, long long lower) const;

    testsupport::RuntimeTree tree;
    RenderContext context{nullptr};
    Settings settings;
    std::unique_ptr<Calculation> calc;
};

} // namespace progresstest
