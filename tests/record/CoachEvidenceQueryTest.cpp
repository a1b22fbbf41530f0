#include "record/CoachEvidenceQuery.hpp"
#include "record/ProgressRecord.hpp"
#include "support/PracticeRecord.hpp"
#include "support/RuntimeTree.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

using support::PracticeRecord;
using testsupport::RuntimeTree;

namespace {

const char* const kFile = "resources/progress.db";

} // namespace

TEST(CoachEvidenceQueryTest, FactsCountTriesBySwapAndByWhatTheMistakeSaysOfTheFact) {
    RuntimeTree tree;
    {
        PracticeRecord raw(tree.file(kFile));
        const long long q1 = raw.question(78, 6, "finished", 0);
        // 8 x 6 right, 7 x 6 wrong by a table slip (blames the fact), then right at the box.
        raw.step(q1, "multiply", 2, 10, 8, 6, true, "", 2.0);
        raw.step(q1, "multiply", 2, 9, 7, 6, false, "table_slip", 5.0);
        raw.step(q1, "multiply", 2, 9, 7, 6, true, "", 3.0);
        const long long q2 = raw.question(6, 87, "finished", 1);
        // A digit left over from the question before (no try, no wrong step, the box's first
        // try still to come); 6 x 7 (the swap of 7 x 6) right first time; 6 x 8 with a
        // forgotten carry (the fact was right); a wrong digit used (says nothing of 6 x 8).
        raw.step(q2, "multiply", 2, 10, 6, 7, false, "leftover_digit", 1.0);
        raw.step(q2, "multiply", 2, 10, 6, 7, true, "", 4.0);
        raw.step(q2, "multiply", 2, 9, 6, 8, false, "carry_not_added", 2.0);
        raw.step(q2, "multiply", 3, 9, 6, 8, false, "wrong_digit", 2.0);
        raw.step(q2, "add", 4, 9, 0, 0, false, "adding_slip", 2.0);
    }
    const ProgressRecord record(tree.file(kFile));
    const CoachEvidence evidence = record.coachEvidence(20);
    EXPECT_EQ(evidence.steps, 8);

    // The retry at the box of the slip is no try.
    const FactEvidence& sixSeven = evidence.facts[6][7];
    EXPECT_EQ(sixSeven.tries, 2);
    EXPECT_EQ(sixSeven.rightFirstTimes, 1);
    ASSERT_EQ(sixSeven.days.size(), 2u);
    EXPECT_EQ(sixSeven.days[0].rightTries, 0);
    EXPECT_EQ(sixSeven.days[1].rightTries, 1);
    EXPECT_EQ(sixSeven.days[1].day, sixSeven.days[0].day + 1);
    EXPECT_TRUE(sixSeven.lastRight);
    EXPECT_EQ(sixSeven.lastQuestionsAgo, 0);

    // The carry slip is a try with the fact right; the wrong digit is no try of it.
    const FactEvidence& sixEight = evidence.facts[6][8];
    EXPECT_EQ(sixEight.tries, 2);
    EXPECT_EQ(sixEight.rightFirstTimes, 2);
    EXPECT_TRUE(sixEight.lastRight);
    EXPECT_EQ(sixEight.lastDay, sixSeven.lastDay);
    // The usual time comes from the facts always right (6 x 8 at 2 s; its carry slip is not
    // timed): 6 x 7 right in 4 s took twice as long.
    EXPECT_NEAR(evidence.usualSeconds, 2.0, 1e-9);
    EXPECT_NEAR(sixEight.timeAgainstUsual, 1.0, 1e-9);
    EXPECT_NEAR(sixSeven.timeAgainstUsual, 2.0, 1e-9);
    EXPECT_NEAR(sixSeven.days[1].slowestAgainstUsual, 2.0, 1e-9);
    EXPECT_EQ(evidence.facts[1][1].tries, 0);
    EXPECT_EQ(evidence.facts[1][1].lastDay, -1);

    ASSERT_EQ(evidence.questions.size(), 2u);
    EXPECT_EQ(evidence.questions[0].wrongSteps, 1);
    EXPECT_EQ(evidence.questions[1].wrongSteps, 3);
    EXPECT_EQ(evidence.questions[1].mistakes,
              (std::vector<std::string>{"carry_not_added", "wrong_digit", "adding_slip"}));
    // Each wrong step's box, in the same order, a retry at a box as often as it went wrong.
    EXPECT_EQ(evidence.questions[0].wrongBoxes, (std::vector<std::pair<int, int>>{{2, 9}}));
    EXPECT_EQ(evidence.questions[1].wrongBoxes,
              (std::vector<std::pair<int, int>>{{2, 9}, {3, 9}, {4, 9}}));
    EXPECT_EQ(evidence.questions[1].level, 0);
    EXPECT_TRUE(evidence.questions[1].finished);
}

TEST(CoachEvidenceQueryTest, QuestionsTellLevelRepeatsAndAidsAndStepsAreCountedToTheNeed) {
    RuntimeTree tree;
    {
        PracticeRecord raw(tree.file(kFile));
        support::QuestionAids plain;
        plain.highlight = 0;
        plain.autozeroes = 0;
        plain.inputhint = 1;
        plain.hints = 0;
        raw.question(12, 345, "restarted", 0, 0, "NOVICE", plain);
        raw.question(345, 12, "finished", 0, 5, "NOVICE");
        raw.question(345, 12, "finished", 1, 0, "TYPED");
        for (int i = 0; i < 30; ++i) {
            raw.step(3, "multiply", 2, 10, 2, 5, true);
        }
    }
    const ProgressRecord record(tree.file(kFile));
    const CoachEvidence evidence = record.coachEvidence(20);
    EXPECT_EQ(evidence.steps, 20);
    ASSERT_EQ(evidence.questions.size(), 3u);
    const QuestionEvidence& first = evidence.questions[0];
    EXPECT_EQ(first.level, 1);
    EXPECT_FALSE(first.finished);
    EXPECT_FALSE(first.repeat);
    EXPECT_EQ(first.highlight, 0);
    EXPECT_EQ(first.autozeroes, 0);
    EXPECT_EQ(first.inputhint, 1);
    EXPECT_EQ(first.hints, 0);
    // The same numbers the same day, in either order, are a repeat; the next day they are not.
    EXPECT_TRUE(evidence.questions[1].repeat);
    EXPECT_EQ(evidence.questions[1].highlight, 1);
    EXPECT_EQ(evidence.questions[1].hints, 1);
    EXPECT_FALSE(evidence.questions[2].repeat);
    EXPECT_EQ(evidence.questions[2].level, -1);
    EXPECT_EQ(evidence.questions[2].day, first.day + 1);
    // Every one of the thirty steps was on one box: one try.
    EXPECT_EQ(evidence.facts[2][5].tries, 1);
    EXPECT_EQ(evidence.facts[2][5].days.size(), 1u);
}

// The questions are the newest only; the facts keep their days however many questions came
// since.
TEST(CoachEvidenceQueryTest, OnlyTheNewestQuestionsAreReadButEveryFactDay) {
    RuntimeTree tree;
    {
        PracticeRecord raw(tree.file(kFile));
        raw.exec("BEGIN");
        const long long old = raw.question(3, 4, "finished", 0);
        raw.step(old, "multiply", 2, 10, 3, 4, false, "table_slip");
        for (int i = 0; i < CoachEvidenceQuery::kQuestionWindow; ++i) {
            const long long q = raw.question(5, 6, "finished", 1, i % 60);
            raw.step(q, "multiply", 2, 10, 5, 6, true);
        }
        raw.exec("COMMIT");
    }
    const ProgressRecord record(tree.file(kFile));
    const CoachEvidence evidence = record.coachEvidence(20);
    EXPECT_EQ(evidence.questions.size(),
              static_cast<std::size_t>(CoachEvidenceQuery::kQuestionWindow));
    EXPECT_EQ(evidence.facts[3][4].tries, 1);
    EXPECT_FALSE(evidence.facts[3][4].lastRight);
    EXPECT_EQ(evidence.facts[3][4].lastQuestionsAgo, -1);
    EXPECT_EQ(evidence.facts[5][6].rightFirstTimes, CoachEvidenceQuery::kQuestionWindow);
    EXPECT_EQ(evidence.facts[5][6].lastQuestionsAgo, 0);
}

// The steps are counted over all the learner's questions, not only the newest read: newest
// questions without a step leave the count to the older ones, and another learner's steps
// between them never count.
TEST(CoachEvidenceQueryTest, StepsOfOlderQuestionsCountWhenTheNewestHoldTooFew) {
    RuntimeTree tree;
    long long mia = 0;
    {
        PracticeRecord raw(tree.file(kFile));
        mia = raw.learner("Mia");
        raw.exec("BEGIN");
        const long long old = raw.question(3, 4, "finished", 0);
        for (int i = 0; i < 5; ++i) {
            raw.step(old, "multiply", 2, 10 - i, 3, 4, true);
        }
        for (int i = 0; i < CoachEvidenceQuery::kQuestionWindow; ++i) {
            raw.forLearner(0);
            raw.question(5, 6, "abandoned", 1, i % 60);
            raw.forLearner(mia);
            const long long theirs = raw.question(7, 8, "finished", 1, i % 60);
            raw.step(theirs, "multiply", 2, 10, 7, 8, true);
        }
        raw.exec("COMMIT");
    }
    const ProgressRecord record(tree.file(kFile));
    struct Case {
        int needed;
        int steps;
    };
    for (const Case c : {Case{3, 3}, Case{5, 5}, Case{20, 5}}) {
        SCOPED_TRACE(c.needed);
        const CoachEvidence evidence = record.coachEvidence(1, c.needed);
        EXPECT_EQ(evidence.steps, c.steps);
        EXPECT_EQ(evidence.questions.size(),
                  static_cast<std::size_t>(CoachEvidenceQuery::kQuestionWindow));
        // Five boxes of one question: one try.
        EXPECT_EQ(evidence.facts[3][4].tries, 1);
        EXPECT_EQ(evidence.facts[7][8].tries, 0);
    }
    EXPECT_EQ(record.coachEvidence(mia, 20).steps, 20);
    EXPECT_EQ(record.coachEvidence(mia, 20).facts[7][8].tries, CoachEvidenceQuery::kQuestionWindow);
}

namespace {

void expectSameEvidence(const CoachEvidence& got, const CoachEvidence& own) {
    EXPECT_EQ(got.steps, own.steps);
    EXPECT_DOUBLE_EQ(got.usualSeconds, own.usualSeconds);
    ASSERT_EQ(got.questions.size(), own.questions.size());
    for (std::size_t q = 0; q < own.questions.size(); ++q) {
        EXPECT_EQ(got.questions[q].first, own.questions[q].first);
        EXPECT_EQ(got.questions[q].wrongSteps, own.questions[q].wrongSteps);
        EXPECT_EQ(got.questions[q].mistakes, own.questions[q].mistakes);
        EXPECT_EQ(got.questions[q].repeat, own.questions[q].repeat);
    }
    for (int low = 0; low < 10; ++low) {
        for (int high = low; high < 10; ++high) {
            const FactEvidence& a = got.facts[low][high];
            const FactEvidence& b = own.facts[low][high];
            SCOPED_TRACE(std::to_string(low) + " x " + std::to_string(high));
            EXPECT_EQ(a.tries, b.tries);
            EXPECT_EQ(a.rightFirstTimes, b.rightFirstTimes);
            EXPECT_EQ(a.lastRight, b.lastRight);
            EXPECT_EQ(a.lastDay, b.lastDay);
            EXPECT_EQ(a.lastQuestionsAgo, b.lastQuestionsAgo);
            EXPECT_DOUBLE_EQ(a.timeAgainstUsual, b.timeAgainstUsual);
            EXPECT_EQ(a.days.size(), b.days.size());
        }
    }
}

} // namespace

// Read for every learner at once, each learner's evidence is what their own read gives: for
// two learners taking turns lately (their steps read in one pass) and for one who stopped
// long ago (read on their own), with a learner without any question among them.
TEST(CoachEvidenceQueryTest, EveryLearnerAtOnceIsEachLearnersOwnEvidence) {
    RuntimeTree tree;
    long long mia = 0;
    long long noah = 0;
    long long zoe = 0;
    {
        PracticeRecord raw(tree.file(kFile));
        mia = raw.learner("Mia");
        noah = raw.learner("Noah");
        zoe = raw.learner("Zoë");
        raw.exec("BEGIN");
        for (int i = 0; i < 5; ++i) {
            const long long q = raw.question(3, 4 + i, "finished", 0, i);
            raw.step(q, "multiply", 2, 10, 3, 4 + i, i % 2 == 0, i % 2 == 0 ? "" : "table_slip");
        }
        for (int i = 0; i < 5 * CoachEvidenceQuery::kQuestionWindow; ++i) {
            const int digit = 1 + i % 9;
            raw.forLearner(i % 2 == 0 ? mia : noah);
            const long long q =
                raw.question(digit, 7, i % 5 == 0 ? "abandoned" : "finished", 1 + i / 100, i % 60);
            raw.step(q, "multiply", 2, 10, digit, 7, i % 3 != 0, i % 3 != 0 ? "" : "table_slip",
                     1.0 + i % 4);
            raw.step(q, "multiply", 2, 10, digit, 7, true, "", 1.0);
            raw.step(q, "multiply", 2, 9, 7, digit, i % 7 != 0, i % 7 != 0 ? "" : "carry_not_added",
                     2.0);
        }
        raw.exec("COMMIT");
    }
    const ProgressRecord record(tree.file(kFile));
    const std::vector<long long> learners = {mia, 1, zoe, noah};
    const std::vector<CoachEvidence> all = record.coachEvidence(learners, 20);
    ASSERT_EQ(all.size(), learners.size());
    for (std::size_t i = 0; i < learners.size(); ++i) {
        SCOPED_TRACE(learners[i]);
        expectSameEvidence(all[i], record.coachEvidence(learners[i], 20));
    }
    EXPECT_EQ(all[1].questions.size(), 5u);
    EXPECT_EQ(all[1].facts[3][5].tries, 1);
    EXPECT_TRUE(all[2].questions.empty());
    EXPECT_EQ(all[2].steps, 0);
    EXPECT_EQ(all[0].questions.size(),
              static_cast<std::size_t>(CoachEvidenceQuery::kQuestionWindow));
}

TEST(CoachEvidenceQueryTest, ClosedRecordGivesNoEvidence) {
    RuntimeTree tree;
    std::filesystem::remove_all(tree.file("resources"));
    const ProgressRecord record(tree.file(kFile));
    ASSERT_FALSE(record.available());
    const CoachEvidence evidence = record.coachEvidence(20);
    EXPECT_EQ(evidence.steps, 0);
    EXPECT_TRUE(evidence.questions.empty());
}
