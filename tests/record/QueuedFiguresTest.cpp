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

INSTANTIATE_TEST_SUITE_P(Sequences, QueuedFiguresTest, ::testing::ValuesIn(kSequences),
                         [](const ::testing::TestParamInfo<Sequence>& sequence) {
                             return std::string(sequence.param.name);
                         });

} // namespace
