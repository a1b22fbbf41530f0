// The score card's figures while the writes wait in the record's queue (another program holds
// the file's write lock) equal those read from the file once the writes are in: the queued rows
// are counted by the file's own rules (a question's day, the same two numbers once a day,
// restarted and abandoned questions, first tries, another learner's questions).

#include "record/ProgressRecord.hpp"
#include "record/RecordFile.hpp"
#include "support/RecordFaults.hpp"
#include "support/RuntimeTree.hpp"
#include "support/StepBuilder.hpp"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

using namespace recordtest;
using support::Step;
using testsupport::RecordFaults;
using testsupport::RuntimeTree;

namespace {

/// One thing the learner does, a minute after the one before.
struct Move {
    enum Kind { Start, Box, End, Learner, Hold } kind;
    int first = 0;
    int second = 0;
    bool right = true;
    const char* outcome = "";
};

Move ask(int first, int second) {
    return {Move::Start, first, second};
}
/// A step at the box of that column, right or wrong.
Move box(int column, bool right = true) {
    return {Move::Box, column, 0, right};
}
Move end(const char* outcome) {
    return {Move::End, 0, 0, true, outcome};
}
/// The first learner (1) or the one added (2) practises from here on.
Move learner(int which) {
    return {Move::Learner, which};
}
/// Another program takes the file's write lock: every write from here on waits in the queue.
Move hold() {
    return {Move::Hold};
}

struct Sequence {
    const char* name;
    /// When the first move is made (day 1 is the day the figures are read, at 18:00).
    int day;
    int hour;
    int minute;
    std::vector<Move> moves;
    /// Questions the card counts as finished today.
    int finished;
};

const std::vector<Sequence> kSequences = {
    {"FinishedAndRedoneAfterRestart",
     1,
     9,
     0,
     {hold(), ask(12, 34), box(1), box(2), end("finished"), ask(12, 34), box(1), box(2, false),
      box(2), end("finished")},
     1},
    {"RestartedThenRedone",
     1,
     9,
     0,
     {hold(), ask(12, 34), box(1, false), end("restarted"), ask(12, 34), box(1), box(2),
      end("finished"), ask(12, 34), box(1), end("finished")},
     1},
    {"AbandonedWithWrongSteps",
     1,
     9,
     0,
     {hold(), ask(5, 6), box(1, false), box(1), box(2, false), end("abandoned"), ask(7, 8), box(1),
      end("finished")},
     1},
    {"TheSamePairTwiceAndAnother",
     1,
     9,
     0,
     {hold(), ask(3, 4), box(1, false), box(1), end("finished"), ask(3, 4), box(1), end("finished"),
      ask(4, 3), box(1), end("finished")},
     2},
    {"FinishedInTheFileRedoneInTheQueue",
     1,
     9,
     0,
     {ask(12, 34), box(1), end("finished"), hold(), ask(12, 34), box(1), end("finished"), ask(7, 8),
      box(1), end("finished")},
     2},
    {"StartedInTheFileFinishedFromTheQueue",
     1,
     9,
     0,
     {ask(12, 34), box(1, false), hold(), box(1), box(2), end("finished"), ask(5, 6), box(1),
      end("finished")},
     2},
    {"AnotherLearnersQuestionsBetween",
     1,
     9,
     0,
     {hold(), ask(3, 4), box(1), end("finished"), learner(2), ask(5, 6), box(1, false),
      end("finished"), learner(1), ask(5, 6), box(1), end("finished"), ask(3, 4), box(1),
      end("finished")},
     2},
    {"BegunBeforeMidnightFinishedAfter",
     0,
     23,
     56,
     {hold(), ask(12, 34), box(1), box(2), end("finished"), ask(5, 6), box(1), box(2), box(3),
      end("finished"), ask(12, 34), box(1), end("finished")},
     2},
};

/// A failing sequence is named by its name.
void PrintTo(const Sequence& sequence, std::ostream* out) {
    *out << sequence.name;
}

class QueuedFiguresTest : public ::testing::TestWithParam<Sequence> {
protected:
    RuntimeTree tree;
};

TEST_P(QueuedFiguresTest, CountAsTheFileCountsTheSameRows) {
    const Sequence& sequence = GetParam();
    const std::string path = tree.file("resources/progress.db");
    ProgressRecord record(path);
    ASSERT_TRUE(record.available());
    long long learners[3] = {0, record.learner(), 0};
    ASSERT_EQ(LearnerChange::Done, record.addLearner("Mia", learners[2]));
    sqlite3* holder = nullptr;
    Clock::time_point at = localAt(sequence.day, sequence.hour, sequence.minute);
    int column = 0;
    for (const Move& move : sequence.moves) {
        at += std::chrono::minutes(1);
        switch (move.kind) {
        case Move::Start: {
            WorkStarted work;
            work.first = move.first;
            work.second = move.second;
            work.product = 1LL * move.first * move.second;
            record.startQuestion(work, at);
            break;
        }
        case Move::Box:
            column = move.first;
            record.addStep(Step::multiply(2, 3).at(4, column).answered(move.right),
                           move.right ? "" : "table_slip", 2.0, at);
            break;
        case Move::End:
            record.endQuestion(move.outcome, at);
            break;
        case Move::Learner:
            ASSERT_TRUE(record.chooseLearner(learners[move.first], at));
            break;
        case Move::Hold:
            ASSERT_TRUE(allWritten(record));
            holder = RecordFaults::holdLock(path);
            ASSERT_NE(nullptr, holder);
            break;
        }
    }
    ASSERT_EQ(learners[1], record.learner());
    const Clock::time_point now = localAt(1, 18, 0);
    ASSERT_GT(record.queued(), 0U) << "the writes were not held back";
    const TodayFigures queued = record.today(now);
    RecordFaults::releaseLock(holder);
    ASSERT_TRUE(allWritten(record));
    const TodayFigures written = record.today(now);

    EXPECT_EQ(sequence.finished, written.finished);
    EXPECT_EQ(written.finished, queued.finished);
    EXPECT_EQ(written.firstTries, queued.firstTries);
    EXPECT_EQ(written.rightFirstTime, queued.rightFirstTime);
    EXPECT_EQ(written.stars, queued.stars);
    EXPECT_EQ(written.cleanRun, queued.cleanRun);
}

// A digit left over from the try before is kept as a step of its own, but counts in no figure:
// not in the question's mistakes, its first tries, its being clean, today's figures (queued or
// written), the kinds of mistake or the facts of the progress view, nor the overview's line.
// Two files get the same practice, one with the left-over steps and one without.
TEST(LeftoverDigitFigures, ALeftoverDigitCountsInNoFigure) {
    RuntimeTree tree;
    const std::string withPath = tree.file("resources/progress.db");
    const std::string withoutPath = tree.file("resources/other.db");
    ProgressRecord with(withPath);
    ProgressRecord without(withoutPath);
    ASSERT_TRUE(with.available());
    ASSERT_TRUE(without.available());
    // The file with the left-over steps is held by another program: its writes wait queued.
    sqlite3* holder = RecordFaults::holdLock(withPath);
    ASSERT_NE(nullptr, holder);

    Clock::time_point at = localAt(1, 9, 0);
    const auto both = [&](const StepChecked& step, const char* mistake) {
        at += std::chrono::minutes(1);
        with.addStep(step, mistake, 2.0, at);
        without.addStep(step, mistake, 2.0, at);
    };
    const auto leftover = [&](const StepChecked& step) {
        with.addStep(step, "leftover_digit", 1.0, at + std::chrono::seconds(30));
    };
    const auto ask = [&](int first, int second) {
        WorkStarted work;
        work.first = first;
        work.second = second;
        work.product = 1LL * first * second;
        at += std::chrono::minutes(1);
        with.startQuestion(work, at);
        without.startQuestion(work, at);
    };
    const auto finish = [&] {
        at += std::chrono::minutes(1);
        with.endQuestion("finished", at);
        without.endQuestion("finished", at);
    };
    // 2 x 4 = 8 typed as 12 (a slip of 3 x 4), then the 8 typed with the 1 left in the carry.
    ask(32, 4);
    both(Step::multiply(2, 4).at(4, 9).typed(2, 1), "table_slip");
    leftover(Step::multiply(2, 4).at(4, 9).typed(8, 1).leftOver(false, true));
    both(Step::multiply(2, 4).at(4, 9).typedNumber(8), "");
    both(Step::multiply(3, 4).at(4, 8).typedNumber(12).beside(), "");
    finish();
    // A question whose one box has a left-over step before it is put right: still clean.
    ask(2, 3);
    leftover(Step::multiply(2, 3).at(4, 9).typed(6, 1).leftOver(false, true));
    both(Step::multiply(2, 3).at(4, 9).typedNumber(6).beside(), "");
    finish();

    const Clock::time_point now = localAt(1, 18, 0);
    ASSERT_TRUE(allWritten(without));
    ASSERT_GT(with.queued(), 0U) << "the writes were not held back";
    const TodayFigures queued = with.today(now);
    RecordFaults::releaseLock(holder);
    ASSERT_TRUE(allWritten(with));
    const TodayFigures written = with.today(now);
    const TodayFigures plain = without.today(now);

    EXPECT_EQ(plain.finished, 2);
    EXPECT_EQ(plain.firstTries, 3);
    EXPECT_EQ(plain.rightFirstTime, 2);
    EXPECT_EQ(plain.cleanRun, 1);
    for (const TodayFigures* figures : {&queued, &written}) {
        EXPECT_EQ(figures->finished, plain.finished);
        EXPECT_EQ(figures->firstTries, plain.firstTries);
        EXPECT_EQ(figures->rightFirstTime, plain.rightFirstTime);
        EXPECT_EQ(figures->stars, plain.stars);
        EXPECT_EQ(figures->cleanRun, plain.cleanRun);
    }

    const ProgressFigures view = with.figures(now);
    const ProgressFigures plainView = without.figures(now);
    EXPECT_EQ(view.mistakes, (std::vector<std::pair<std::string, int>>{{"table_slip", 1}}));
    EXPECT_EQ(view.mistakes, plainView.mistakes);
    for (int upper = 0; upper < 9; ++upper) {
        for (int lower = 0; lower < 9; ++lower) {
            const FactFigures& fact = view.facts[upper][lower];
            EXPECT_EQ(fact.tries, plainView.facts[upper][lower].tries);
            EXPECT_EQ(fact.wrong, plainView.facts[upper][lower].wrong);
        }
    }
    ASSERT_EQ(view.days.size(), plainView.days.size());
    EXPECT_EQ(view.days.back().firstTries, plainView.days.back().firstTries);
    EXPECT_EQ(view.days.back().rightFirstTime, plainView.days.back().rightFirstTime);

    const std::vector<LearnerActivity> lines = with.overview(now);
    const std::vector<LearnerActivity> plainLines = without.overview(now);
    ASSERT_EQ(lines.size(), 1u);
    ASSERT_EQ(plainLines.size(), 1u);
    EXPECT_EQ(lines[0].firstTriesThisWeek, plainLines[0].firstTriesThisWeek);
    EXPECT_EQ(lines[0].rightFirstTimeThisWeek, plainLines[0].rightFirstTimeThisWeek);
    EXPECT_EQ(lines[0].weakFacts, plainLines[0].weakFacts);

    // The steps are kept; the questions' mistakes count the slip alone.
    RawFile raw(withPath);
    EXPECT_EQ(raw.value("SELECT COUNT(*) FROM steps WHERE mistake = 'leftover_digit'"), "2");
    EXPECT_EQ(raw.value("SELECT group_concat(mistakes) FROM (SELECT mistakes FROM questions"
                        " ORDER BY id)"),
              "1,0");
}

INSTANTIATE_TEST_SUITE_P(Sequences, QueuedFiguresTest, ::testing::ValuesIn(kSequences),
                         [](const ::testing::TestParamInfo<Sequence>& sequence) {
                             return std::string(sequence.param.name);
                         });

} // namespace
