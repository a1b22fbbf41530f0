#include "record/RecordKeeper.hpp"
#include "record/RecordFile.hpp"
#include "worksheet/WorkingPlan.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// The worksheet's reports reach the record through the keeper: a question worked on the real
// worksheet, with a wrong try, leaves the rows a teacher reads, timed by the keeper's clock.

namespace progresstest {
namespace {

class KeptWork : public WorkingSheet {
protected:
    void SetUp() override {
        WorkingSheet::SetUp();
        calc->listener = &keeper;
    }

    ProgressRecord record{"resources/progress.db"};
    double now = 100.0;
    int writes = 0;
    RecordKeeper keeper{record, [this] { ++writes; }, [this] { return now; }};
};

TEST_F(KeptWork, AWorkedQuestionLeavesOneQuestionRowAndAStepRowPerReturn) {
    ASSERT_TRUE(record.available());
    // 47 above 8: 7 x 8 = 56, then 4 x 8 + 5 = 37 written beside.
    start(47, 8);
    now += 4.0;
    // The 5 carried is not added: 32 instead of 37.
    typeAnswer(calc->entryBox, 56);
    calc->returnPressed();
    now += 1.5;
    typeAnswer(calc->entryBox, 32);
    calc->returnPressed();
    now += 2.0;
    typeAnswer(calc->entryBox, 37);
    calc->returnPressed();
    ASSERT_EQ(calc->mode, Calculation::Finished);

    ASSERT_TRUE(recordtest::allWritten(record));
    recordtest::RawFile file("resources/progress.db");
    EXPECT_EQ(file.rows("SELECT first, second, source, product, mistakes, outcome, "
                        "finished_at IS NOT NULL FROM questions"),
              (std::vector<std::string>{"47|8|BEGINNER|376|1|finished|1"}));
    // Each step's time runs from the box's arrival: the wrong try and the right one share it.
    EXPECT_EQ(file.rows("SELECT phase, upper_digit, lower_digit, carry_in, expected, typed, "
                        "correct, IFNULL(mistake, '-'), seconds FROM steps ORDER BY id"),
              (std::vector<std::string>{"multiply|7|8|0|56|56|1|-|4.0",
                                        "multiply|4|8|5|37|32|0|carry_not_added|1.5",
                                        "multiply|4|8|5|37|37|1|-|3.5"}));
    // Started, three steps, finished: the score card is told after each.
    EXPECT_EQ(writes, 5);
}

TEST_F(KeptWork, LeftWorkIsClosedWithItsOutcome) {
    start(23, 45);
    calc->restart();
    start(23, 45);
    calc->newQuestion();
    ASSERT_TRUE(recordtest::allWritten(record));
    recordtest::RawFile file("resources/progress.db");
    EXPECT_EQ(file.rows("SELECT outcome, finished_at IS NULL FROM questions ORDER BY id"),
              (std::vector<std::string>{"restarted|1", "abandoned|1"}));
}

} // namespace
} // namespace progresstest
