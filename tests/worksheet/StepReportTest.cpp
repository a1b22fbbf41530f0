#include "worksheet/StepReport.hpp"
#include "worksheet/WorkingPlan.hpp"

#include <gtest/gtest.h>

#include <iterator>
#include <numeric>
#include <string>
#include <vector>

// The worksheet reports what happens to the work; these tests listen and compare the reports
// with the written method worked out from the two numbers alone.

namespace progresstest {
namespace {

/// A number's digits, ones first.
std::vector<int> digitsOf(int number) {
    std::vector<int> digits;
    for (; number > 0; number /= 10) {
        digits.push_back(number % 10);
    }
    return digits;
}

/// Writes down every report as it comes.
struct Transcript : StepListener {
    std::vector<std::string> events;
    std::vector<StepChecked> steps;
    WorkStarted started;
    long long finishedProduct = -1;

    void workStarted(const WorkStarted& report) override {
        events.push_back("started");
        started = report;
    }
    void stepChecked(const StepChecked& report) override {
        events.push_back(report.correct ? "right" : "wrong");
        steps.push_back(report);
    }
    void workFinished(const WorkFinished& report) override {
        events.push_back("finished");
        finishedProduct = report.product;
    }
    void workRestarted() override { events.push_back("restarted"); }
    void workAbandoned() override { events.push_back("abandoned"); }
};

class StepReports : public WorkingSheet {
protected:
    void SetUp() override {
        WorkingSheet::SetUp();
        calc->listener = &transcript;
    }

    Transcript transcript;
};

TEST_F(StepReports, EveryReturnIsReportedAsTheWrittenMethodHasIt) {
    struct Case {
        int upper;
        int lower;
        Direction direction;
        int autozeroes;
        int wrongAt;
    };
    const Case cases[] = {
        {47, 8, RTOL, 1, 0},      // one row: 7 x 8 = 56, 4 x 8 + 5 = 37 beside
        {305, 46, RTOL, 1, 4},    // a zero digit in the upper number; wrong in the second row
        {305, 46, LTOR, 0, 1},    // typed shift zeros, wrong at the first one
        {999, 999, RTOL, 0, 9},   // carries everywhere, wrong in the sum
        {1234, 5060, LTOR, 1, 2}, // zero digits in the lower number get no row
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.upper) + " above " + std::to_string(c.lower));
        settings.direction = c.direction;
        settings.autozeroes = c.autozeroes;
        transcript = Transcript();
        start(c.upper, c.lower);
        const Plan plan = planCurrent(c.upper, c.lower);
        ASSERT_LT(c.wrongAt, static_cast<int>(plan.steps.size()));
        const PlannedStep& wrongStep = plan.steps[static_cast<std::size_t>(c.wrongAt)];
        const int wrong = (wrongStep.answer + 1) % 100;
        workThrough(plan, c.wrongAt, wrong);
        ASSERT_FALSE(HasFatalFailure());

        ASSERT_EQ(transcript.events.front(), "started");
        EXPECT_EQ(transcript.events.back(), "finished");
        EXPECT_EQ(transcript.started.product, static_cast<long long>(c.upper) * c.lower);
        EXPECT_EQ(transcript.started.direction, static_cast<int>(c.direction));
        EXPECT_EQ(transcript.started.autozeroes, c.autozeroes);
        EXPECT_EQ(transcript.finishedProduct, plan.product);
        // One report per Return: every planned step, and the wrong try before its own step.
        ASSERT_EQ(transcript.steps.size(), plan.steps.size() + 1);

        std::size_t report = 0;
        for (std::size_t i = 0; i < plan.steps.size(); ++i) {
            const PlannedStep& step = plan.steps[i];
            // The carry into the step before in the same row, when that step worked a digit.
            const PlannedStep* before = i > 0 ? &plan.steps[i - 1] : nullptr;
            const int usedCarry = !step.shiftZero && before != nullptr && before->row == step.row &&
                                          !before->shiftZero
                                      ? before->carryIn
                                      : 0;
            const bool triedWrongly = static_cast<int>(i) == c.wrongAt;
            for (int attempt = triedWrongly ? 0 : 1; attempt < 2; ++attempt, ++report) {
                SCOPED_TRACE("step " + std::to_string(i + 1) + " attempt " +
                             std::to_string(attempt));
                const StepChecked& r = transcript.steps[report];
                EXPECT_EQ(r.correct, attempt == 1);
                EXPECT_EQ(r.typed(), attempt == 1 ? step.answer : wrong);
                EXPECT_EQ(r.gridRow, step.row);
                EXPECT_EQ(r.gridColumn, step.column);
                EXPECT_EQ(r.carryBeside, step.beside);
                EXPECT_EQ(r.carryIn, step.carryIn);
                EXPECT_EQ(r.usedCarry, usedCarry);
                EXPECT_EQ(r.expected, step.answer);
                // The right answer is typed in full after the wrong one: nothing is left over.
                EXPECT_FALSE(r.unitsLeftOver);
                EXPECT_FALSE(r.carryLeftOver);
                const StepPhase phase = step.adding      ? StepPhase::Add
                                        : step.shiftZero ? StepPhase::Zero
                                                         : StepPhase::Multiply;
                EXPECT_EQ(r.phase, phase);
                EXPECT_EQ(r.place, calc->unitsColumn - step.column);
                if (phase == StepPhase::Add) {
                    EXPECT_EQ(r.multiplierPlace, -1);
                } else {
                    // The row's shift zeros stand right of its first product digit.
                    EXPECT_GE(r.multiplierPlace, 0);
                    EXPECT_EQ(phase == StepPhase::Zero, r.place < r.multiplierPlace);
                }
                if (phase == StepPhase::Multiply) {
                    EXPECT_EQ(r.upperDigit * r.lowerDigit + r.carryIn, r.expected);
                    long long lowerDigits = c.lower;
                    for (int k = 0; k < r.multiplierPlace; ++k) {
                        lowerDigits /= 10;
                    }
                    EXPECT_EQ(r.lowerDigit, lowerDigits % 10);
                    EXPECT_GE(r.lowerDigit, 1);
                } else {
                    EXPECT_EQ(r.upperDigit, -1);
                    EXPECT_EQ(r.lowerDigit, -1);
                }
                EXPECT_EQ(r.upperNumberDigits, digitsOf(c.upper));
                EXPECT_EQ(r.lowerNumberDigits, digitsOf(c.lower));
                if (phase == StepPhase::Add) {
                    // A row by the lower digit in place p starts with p shift zeros: the column
                    // in place k holds one for every non-zero lower digit left of place k.
                    ASSERT_EQ(r.columnShiftZeros.size(), r.columnDigits.size());
                    int shiftZeros = 0;
                    for (std::size_t p = static_cast<std::size_t>(r.place) + 1;
                         p < r.lowerNumberDigits.size(); ++p) {
                        shiftZeros += r.lowerNumberDigits[p] != 0 ? 1 : 0;
                    }
                    int flagged = 0;
                    for (std::size_t k = 0; k < r.columnDigits.size(); ++k) {
                        if (r.columnShiftZeros[k]) {
                            ++flagged;
                            EXPECT_EQ(r.columnDigits[k], 0);
                        }
                    }
                    EXPECT_EQ(flagged, shiftZeros);
                    EXPECT_GE(r.columnDigits.size(), 1u);
                    EXPECT_EQ(std::accumulate(r.columnDigits.begin(), r.columnDigits.end(), 0) +
                                  r.carryIn,
                              r.expected);
                }
            }
        }
    }
}

// A digit typed at the try before and not typed over since is reported as left over, until the
// next Return; a cell emptied or typed into again is not.
TEST_F(StepReports, ADigitLeftFromTheTryBeforeIsReportedAsLeftOver) {
    start(12, 4);
    EntryBox& box = calc->entryBox;
    // 2 x 4 = 8: the ones 2 and the carry 3 (32), wrong.
    box.typeDigit(2);
    box.typeDigit(3);
    calc->returnPressed();
    // The 8 typed into the ones; the 3 stays in the carry.
    box.typeDigit(8);
    calc->returnPressed();
    // Return again with nothing typed: both digits are the try before's.
    calc->returnPressed();
    // The carry typed over with 3 again and the ones with 5: both new.
    box.selectUnitsCell();
    box.typeDigit(5);
    box.typeDigit(3);
    calc->returnPressed();
    // The carry emptied with Delete and the 8 typed: right.
    box.selectCarryCell();
    box.clearCell();
    box.selectUnitsCell();
    box.typeDigit(8);
    calc->returnPressed();

    struct Report {
        int typed;
        bool correct;
        bool unitsLeftOver;
        bool carryLeftOver;
    };
    const Report expected[] = {
        {32, false, false, false}, {38, false, false, true}, {38, false, true, true},
        {35, false, false, false}, {8, true, false, false},
    };
    ASSERT_EQ(transcript.steps.size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE("Return " + std::to_string(i + 1));
        const StepChecked& r = transcript.steps[i];
        EXPECT_EQ(r.typed(), expected[i].typed);
        EXPECT_EQ(r.correct, expected[i].correct);
        EXPECT_EQ(r.unitsLeftOver, expected[i].unitsLeftOver);
        EXPECT_EQ(r.carryLeftOver, expected[i].carryLeftOver);
    }
    // The next box starts with nothing left over: 1 x 4 typed in its ones.
    box.typeDigit(4);
    calc->returnPressed();
    ASSERT_EQ(transcript.steps.size(), std::size(expected) + 1);
    EXPECT_TRUE(transcript.steps.back().correct);
    EXPECT_FALSE(transcript.steps.back().unitsLeftOver);
    EXPECT_FALSE(transcript.steps.back().carryLeftOver);
}

TEST_F(StepReports, LeavingTheWorkIsReportedOnceAndOnlyWhileItIsUnderWay) {
    start(23, 45);
    calc->restart();
    calc->restart();
    EXPECT_EQ(transcript.events, (std::vector<std::string>{"started", "restarted"}));

    transcript.events.clear();
    start(23, 45);
    calc->newQuestion();
    calc->restart();
    EXPECT_EQ(transcript.events, (std::vector<std::string>{"started", "abandoned"}));

    transcript.events.clear();
    start(23, 45);
    calc->beginTypedQuestion();
    calc->abandonWork();
    EXPECT_EQ(transcript.events, (std::vector<std::string>{"started", "abandoned"}));
    EXPECT_EQ(calc->mode, Calculation::Entry);

    // Nothing under way: neither Create Question nor closing reports anything.
    transcript.events.clear();
    calc->beginTypedQuestion();
    calc->abandonWork();
    EXPECT_TRUE(transcript.events.empty());
}

TEST_F(StepReports, ATypedQuestionIsReportedAsTypedAndFreesTheDirection) {
    start(23, 45);
    ASSERT_FALSE(settings.directionChangeable);
    calc->beginTypedQuestion();
    EXPECT_TRUE(calc->partialRows.empty());
    EXPECT_TRUE(calc->carries.empty());
    EXPECT_TRUE(calc->sumDigits.empty());
    for (unsigned d : {1u, 2u}) {
        calc->operandEntry.typeDigit(d);
    }
    calc->returnPressed();
    calc->operandEntry.typeDigit(3);
    calc->returnPressed();
    ASSERT_EQ(calc->mode, Calculation::Setup);
    // The lock left from the previous question's work is gone with it.
    EXPECT_TRUE(settings.directionChangeable);

    transcript = Transcript();
    start(12, 3);
    EXPECT_TRUE(transcript.started.origin.typed);
}

} // namespace
} // namespace progresstest
