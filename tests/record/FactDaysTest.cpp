/*
 * Checks that the daily counts in fact_days follow from the stored steps, whether they are counted
 * while a record is written, when an older or outside-written file is opened, after a learner is
 * removed, or in a salvage. writePractice stores one fixed practice through ProgressRecord, and
 * kPracticeRows holds the rows it must give, so three of the tests share one expectation. The
 * tests read the table with plain SQL through a RawFile.
 */
#include "record/FactDays.hpp"
#include "record/ProgressRecord.hpp"
#include "record/RecordFile.hpp"
#include "record/RecordSalvage.hpp"
#include "support/PracticeRecord.hpp"
#include "support/RuntimeTree.hpp"
#include "support/StepBuilder.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace recordtest;
using support::Step;
using testsupport::RuntimeTree;

namespace {

const char* const kFile = "resources/progress.db";

// The table's rows, each day counted from the first day of the record.
const char* const kRows =
    "SELECT learner_id, low, high, day - (SELECT MIN(day) FROM fact_days), tries, right_tries,"
    " timed_right, right_seconds, slowest_right, last_right FROM fact_days"
    " ORDER BY learner_id, low, high, day";

// One step as the worksheet checks it, at a local time on a day.
struct Written {
    int upper;
    int lower;
    int row;
    int column;
    bool right;
    // Empty for a right answer. A wrong answer can still count as right for the fact:
    // carry_not_added does, table_slip does not.
    const char* mistake;
    double seconds;
};

// The question is 78 x 6 whatever the steps hold. Steps are stamped a second apart and the
// question ends at minute 1, so a list needs fewer than sixty steps to keep the times in order.
void writeQuestion(ProgressRecord& record, int day, int hour, const std::vector<Written>& steps) {
    ASSERT_GT(record.startQuestion(work(78, 6), localAt(day, hour, 0)), 0);
    int second = 0;
    for (const Written& w : steps) {
        record.addStep(Step::multiply(w.upper, w.lower).at(w.row, w.column).answered(w.right),
                       w.mistake, w.seconds, localAt(day, hour, 0, ++second));
    }
    record.endQuestion("finished", localAt(day, hour, 1));
}

// Three questions over two days: what counts is one try per fact per question, the first at
// its box, never a digit left over from the try before.
void writePractice(ProgressRecord& record) {
    // 7 x 8 gets one try here, right in 2.0 s: the leftover digit is passed over, and 8 x 7 is the
    // same fact again in the same question, so its 5.0 s are not counted. 6 x 3 gets one wrong
    // try, which the right retry does not change.
    writeQuestion(record, 0, 9,
                  {{7, 8, 2, 10, false, "leftover_digit", 1.0},
                   {7, 8, 2, 10, true, "", 2.0},
                   {8, 7, 3, 9, true, "", 5.0},
                   {6, 3, 2, 9, false, "table_slip", 4.0},
                   {6, 3, 2, 9, true, "", 4.0}});
    writeQuestion(record, 0, 10,
                  {{7, 8, 2, 10, true, "", 3.0}, {3, 6, 2, 9, false, "carry_not_added", 6.0}});
    writeQuestion(record, 1, 9, {{8, 7, 2, 10, false, "table_slip", 2.0}});
}

// Columns as in kRows. On the first day 7 x 8 has two right tries of 2.0 + 3.0 = 5.0 s, the
// slowest 3.0. The forgotten carry makes the second try of 3 x 6 right but untimed, so its times
// stay 0.0.
const std::vector<std::string> kPracticeRows = {
    "1|3|6|0|2|1|0|0.0|0.0|1",
    "1|7|8|0|2|2|2|5.0|3.0|1",
    "1|7|8|1|1|0|0|0.0|0.0|0",
};

} // namespace

TEST(FactDaysTest, TheWriterCountsOneTryPerFactPerQuestionWithItsSteps) {
    RuntimeTree tree;
    ProgressRecord record(tree.file(kFile));
    writePractice(record);
    ASSERT_TRUE(allWritten(record));
    RawFile raw(tree.file(kFile));
    EXPECT_EQ(raw.rows(kRows), kPracticeRows);
    // The mark must stand at the newest step, or a later opening could count the same steps twice.
    EXPECT_EQ(raw.value("SELECT facts_counted_to = (SELECT MAX(id) FROM steps) FROM record_meta"),
              "1");
}

TEST(FactDaysTest, AVersionThreeFileHasItsDaysCountedFromItsSteps) {
    RuntimeTree tree;
    {
        ProgressRecord record(tree.file(kFile));
        writePractice(record);
        ASSERT_TRUE(allWritten(record));
    }
    {
        // The file as layout 3 left it.
        RawFile raw(tree.file(kFile));
        ASSERT_TRUE(raw.exec("DROP TABLE fact_days;"
                             " ALTER TABLE record_meta DROP COLUMN facts_counted_to;"
                             " PRAGMA user_version = 3;"));
    }
    const ProgressRecord record(tree.file(kFile));
    ASSERT_TRUE(record.available());
    RawFile raw(tree.file(kFile));
    EXPECT_EQ(raw.value("PRAGMA user_version"), std::to_string(ProgressRecord::kFormatVersion));
    EXPECT_EQ(raw.rows(kRows), kPracticeRows);
}

TEST(FactDaysTest, StepsAnotherProgramWroteAreCountedAtTheNextOpening) {
    RuntimeTree tree;
    {
        support::PracticeRecord other(tree.file(kFile));
        const long long q = other.question(78, 6, "finished", 0);
        other.step(q, "multiply", 2, 10, 8, 6, true, "", 2.5);
        other.step(q, "multiply", 2, 9, 7, 6, false, "table_slip");
    }
    const ProgressRecord record(tree.file(kFile));
    RawFile raw(tree.file(kFile));
    // Opening alone brings both rows. 8 x 6 is kept as low 6, high 8, and the slip on 7 x 6 is a
    // try without a time.
    EXPECT_EQ(raw.rows(kRows),
              (std::vector<std::string>{"1|6|7|0|1|0|0|0.0|0.0|0", "1|6|8|0|1|1|1|2.5|2.5|1"}));
}

TEST(FactDaysTest, RemovingALearnerRemovesTheirDaysAndAStepTakingTheirIdIsStillCounted) {
    RuntimeTree tree;
    ProgressRecord record(tree.file(kFile));
    writeQuestion(record, 0, 9, {{2, 3, 2, 10, true, "", 2.0}});
    long long mia = 0;
    ASSERT_EQ(record.addLearner("Mia", mia), LearnerChange::Done);
    ASSERT_TRUE(record.chooseLearner(mia, localAt(0, 9, 30)));
    writeQuestion(record, 0, 10, {{4, 5, 2, 10, true, "", 2.0}, {4, 6, 2, 9, true, "", 2.0}});
    ASSERT_TRUE(record.chooseLearner(1, localAt(0, 10, 30)));
    ASSERT_TRUE(record.removeLearner(mia));
    ASSERT_TRUE(allWritten(record));
    RawFile raw(tree.file(kFile));
    EXPECT_EQ(raw.rows(kRows), (std::vector<std::string>{"1|2|3|0|1|1|1|2.0|2.0|1"}));
    // Mia's steps were the newest: the next step takes one of their ids.
    writeQuestion(record, 0, 11, {{2, 9, 2, 10, true, "", 3.0}});
    ASSERT_TRUE(allWritten(record));
    // The first learner's step had id 1 and Mia's had 2 and 3, so a mark left at 3 would pass over
    // the new step with id 2.
    EXPECT_EQ(raw.rows(kRows),
              (std::vector<std::string>{"1|2|3|0|1|1|1|2.0|2.0|1", "1|2|9|0|1|1|1|3.0|3.0|1"}));
}

// The table is derived: a salvage counts it again from the steps it kept, whatever the damaged
// file's own table held.
TEST(FactDaysTest, ASalvageCountsTheDaysAgainFromTheStepsKept) {
    RuntimeTree tree;
    const std::string old = tree.file("old.db");
    {
        ProgressRecord record(old);
        writePractice(record);
        ASSERT_TRUE(allWritten(record));
    }
    {
        RawFile raw(old);
        // No steps here give 99 tries, so a copied table would show in the rows compared below.
        ASSERT_TRUE(raw.exec("UPDATE fact_days SET tries = 99"));
    }
    const std::string salvaged = tree.file("salvaged.db");
    { const ProgressRecord fresh(salvaged); }
    RawFile raw(salvaged);
    ASSERT_TRUE(RecordSalvage::copyAll(old, false, raw.handle()).finished);
    EXPECT_EQ(raw.rows(kRows), kPracticeRows);
    // Rebuilt by hand, the table comes out the same.
    ASSERT_TRUE(raw.exec("BEGIN"));
    // The table is already filled, so a rebuild has to replace the counts: 7 x 8 on the first day
    // stays at 2 tries, not 4.
    ASSERT_TRUE(FactDays::rebuild(raw.handle()));
    ASSERT_TRUE(raw.exec("COMMIT"));
    EXPECT_EQ(raw.rows(kRows), kPracticeRows);
}
