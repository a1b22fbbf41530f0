#include "record/ProgressRecord.hpp"
#include "record/RecordFile.hpp"
#include "support/RecordFaults.hpp"
#include "support/RuntimeTree.hpp"
#include "support/StepBuilder.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <string>
#include <thread>

using namespace recordtest;
using support::Step;
using testsupport::RecordFaults;
using testsupport::RuntimeTree;

// The window's thread never waits for the record's writer: with the writer held inside a commit
// (or before a repair) on purpose, every call the window makes returns. A call that waited would
// never return, and the test would hang instead of passing.
namespace {

const char* const kFile = "resources/progress.db";

/// Holds the writer's thread at its next commit (or repair) until released.
class WriterGate {
public:
    explicit WriterGate(ProgressRecord& record) : target(record) {
        target.pauseBeforeCommitForTesting([this] {
            if (!holding) {
                return;
            }
            holding = false;
            reached.set_value();
            released.get_future().wait();
        });
    }
    ~WriterGate() {
        open();
        target.pauseBeforeCommitForTesting({});
    }
    /// Waits until the writer stands at the gate.
    void waitForWriter() { reached.get_future().wait(); }
    /// Lets the writer through (once).
    void open() {
        if (!opened) {
            opened = true;
            released.set_value();
        }
    }

private:
    ProgressRecord& target;
    // Only the writer's thread reads it, after the gate was made.
    bool holding = true;
    bool opened = false;
    std::promise<void> reached;
    std::promise<void> released;
};

/// A finished question of three right steps, as the window queues it.
void practise(ProgressRecord& record, int first) {
    ASSERT_GT(record.startQuestion(work(first, 7)), 0);
    for (int s = 0; s < 3; ++s) {
        ASSERT_GT(record.addStep(Step::multiply(s + 1, 7).at(0, 4 - s).answered(true), "", 1.0), 0);
    }
    ASSERT_TRUE(record.endQuestion("finished"));
}

} // namespace

TEST(ProgressRecordWindow, EveryCallReturnsWhileTheWriterIsInsideACommit) {
    RuntimeTree tree;
    ProgressRecord record(tree.file(kFile));
    ASSERT_TRUE(record.available());
    practise(record, 21);
    ASSERT_TRUE(record.flush(std::chrono::seconds(10)));
    ASSERT_EQ(record.today().finished, 1);

    WriterGate gate(record);
    practise(record, 22);
    gate.waitForWriter();

    // The writer stands inside its commit: the card counts its writes from the queue, once.
    const TodayFigures during = record.today();
    EXPECT_FALSE(record.todayPending());
    EXPECT_EQ(during.finished, 2);
    EXPECT_EQ(during.firstTries, 6);
    // Every other call of the window returns at once or after its own short patience.
    EXPECT_EQ(record.notice().kind, RecordNotice::Kind::None);
    EXPECT_EQ(record.saving(), Saving::Saved);
    EXPECT_GE(record.figures().totalFinished, 1);
    EXPECT_EQ(record.learners().size(), 1u);
    record.advance();
    practise(record, 23);
    EXPECT_GT(record.queued(), 0u);
    // A learner's change waits only its patience for the writer's reply, and is withdrawn.
    long long id = 0;
    EXPECT_EQ(record.addLearner("Mia", id), LearnerChange::Failed);

    gate.open();
    ASSERT_TRUE(record.flush(std::chrono::seconds(10)));
    const TodayFigures after = record.today();
    EXPECT_FALSE(record.todayPending());
    EXPECT_EQ(after.finished, 3);
    EXPECT_EQ(after.firstTries, 9);
    // The withdrawn change was never made.
    EXPECT_EQ(record.learners().size(), 1u);
}

TEST(ProgressRecordWindow, EveryCallReturnsWhileARepairWaitsToRun) {
    RuntimeTree tree;
    const std::string path = tree.file(kFile);
    RecordFaults::writeHistory(path, 3000);
    // An index page spoilt: the check beside the program finds it and the index is mended.
    ASSERT_NE(
        RecordFaults::spoilMiddleLeaf(path, "steps_by_time", 0, RecordFaults::kPageBytes, '\xa5')
            .first,
        0);

    ProgressRecord record(path);
    ASSERT_TRUE(record.available());
    WriterGate gate(record);
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    while (record.phase() != ProgressRecord::Phase::Mending &&
           std::chrono::steady_clock::now() < giveUp) {
        record.advance();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_EQ(record.phase(), ProgressRecord::Phase::Mending);
    gate.waitForWriter();

    // The mend has not begun: the learner goes on, the writes wait in the queue.
    practise(record, 31);
    record.advance();
    EXPECT_EQ(record.phase(), ProgressRecord::Phase::Mending);
    EXPECT_GE(record.today().finished, 0);
    EXPECT_EQ(record.notice().kind, RecordNotice::Kind::None);
    EXPECT_EQ(record.queued(), 5u);

    gate.open();
    record.waitForCheck();
    EXPECT_EQ(record.notice().kind, RecordNotice::Kind::Mended);
    ASSERT_TRUE(record.flush(std::chrono::seconds(10)));
    RawFile raw(path);
    EXPECT_EQ(raw.value("PRAGMA integrity_check"), "ok");
    EXPECT_EQ(raw.value("SELECT COUNT(*) FROM questions WHERE first = 31"), "1");
}

// The coach judges at the moment a question is left, when its last writes are still queued:
// its evidence waits for them (each commit here lags on purpose), or the question just worked
// would be missing from what the next one is chosen by.
TEST(ProgressRecordWindow, TheCoachsEvidenceHoldsTheQuestionJustLeft) {
    RuntimeTree tree;
    ProgressRecord record(tree.file(kFile));
    ASSERT_TRUE(record.available());
    record.readPatienceForTesting(std::chrono::seconds(60));
    record.pauseBeforeCommitForTesting(
        [] { std::this_thread::sleep_for(std::chrono::milliseconds(300)); });
    practise(record, 24);
    ASSERT_GT(record.queued(), 0u);

    const CoachEvidence evidence = record.coachEvidence(3);
    EXPECT_EQ(record.queued(), 0u);
    EXPECT_EQ(evidence.steps, 3);
    ASSERT_EQ(evidence.questions.size(), 1u);
    EXPECT_EQ(evidence.questions.front().first, 24);
    EXPECT_TRUE(evidence.questions.front().finished);
    record.pauseBeforeCommitForTesting({});
}
