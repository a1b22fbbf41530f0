// Faults from outside the program, on a real record file in a temporary folder: another program
// holding the file's write lock, a disk without room, and closing while the lock is held. In
// each, no step the learner made is lost, the window's thread never waits on the file, and the
// score card tells the learner while the writes wait.

#include "record/PendingJournal.hpp"
#include "record/ProgressRecord.hpp"
#include "record/RecordFile.hpp"
#include "support/RuntimeTree.hpp"
#include "support/StepBuilder.hpp"
#include "support/WindowThreadTimer.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;
using namespace recordtest;
using support::Step;
using testsupport::RuntimeTree;

namespace {

const char* const kFile = "resources/progress.db";
using Steady = std::chrono::steady_clock;

/// Calls on the record as the window's thread makes them, keeping the longest time one took.
class WindowThread {
public:
    explicit WindowThread(ProgressRecord& kept) : record(kept) {}

    void start(const WorkStarted& work, Clock::time_point at) {
        timed([&] { record.startQuestion(work, at); });
    }
    /// A Return: the step is recorded and the score card reads today's figures again.
    void step(const StepChecked& step, const std::string& mistake, Clock::time_point at) {
        timed([&] {
            record.addStep(step, mistake, 1.5, at);
            record.today(localAt(0, 20, 0));
        });
    }
    void end(const std::string& outcome, Clock::time_point at) {
        timed([&] { record.endQuestion(outcome, at); });
    }
    std::chrono::milliseconds longest() const {
        return std::chrono::duration_cast<std::chrono::milliseconds>(slowest);
    }

private:
    template <typename Call> void timed(Call call) {
        const Steady::time_point before = Steady::now();
        call();
        slowest = std::max(slowest, Steady::now() - before);
    }

    ProgressRecord& record;
    Steady::duration slowest{};
};

/// Waits (at most ten seconds) until the record says `saving`.
bool waitForSaving(const ProgressRecord& record, Saving saving) {
    const Steady::time_point until = Steady::now() + std::chrono::seconds(10);
    while (record.saving() != saving && Steady::now() < until) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return record.saving() == saving;
}

/// Every step of the file with its question's numbers and outcome, in the order written, ids
/// left out so that two files can be compared.
std::vector<std::string> stepsOf(RawFile& raw) {
    return raw.rows("SELECT q.first, q.second, q.started_at, q.outcome, q.finished_at,"
                    " q.mistakes, s.at, s.phase, s.grid_row, s.grid_column, s.upper_digit,"
                    " s.lower_digit, s.carry_in, s.expected, s.typed, s.units_typed,"
                    " s.carry_typed, s.correct, s.mistake, s.seconds"
                    " FROM questions q LEFT JOIN steps s ON s.question_id = q.id"
                    " ORDER BY q.started_at, s.at");
}

} // namespace

// A backup or a terminal holds BEGIN IMMEDIATE for longer than the writer's wait for a lock
// (until the learner is told): the Returns go on without waiting, the score card counts every
// step, and once the lock is released every step is in the file.
TEST(RecordWriterFault, HeldLockKeepsEveryStepAndNeverHoldsTheWindow) {
    RuntimeTree tree;
    const std::string path = tree.file(kFile);
    ProgressRecord record(path);
    ASSERT_TRUE(record.available());
    record.waitForCheck();
    WindowThread window(record);

    // A question begun before the lock: its first two steps are in the file.
    window.start(work(4321, 987), localAt(0, 9, 0));
    window.step(Step::multiply(1, 7).at(4, 5).answered(true), "", localAt(0, 9, 1));
    window.step(Step::multiply(2, 7).at(4, 4).answered(false), "table", localAt(0, 9, 2));
    ASSERT_TRUE(allWritten(record));

    RawFile other(path);
    ASSERT_TRUE(other.exec("BEGIN IMMEDIATE"));
    // The box tried before is no first try; the wrong step in the file takes its star.
    window.step(Step::multiply(2, 7).at(4, 4).answered(true), "", localAt(0, 9, 3));
    window.step(Step::multiply(3, 7).at(4, 3).answered(true), "", localAt(0, 9, 4));
    window.end("finished", localAt(0, 9, 5));
    // A question wholly in the queue, clean.
    window.start(work(12, 3), localAt(0, 9, 6));
    window.step(Step::multiply(2, 3).at(4, 5).answered(true), "", localAt(0, 9, 7));
    window.end("finished", localAt(0, 9, 8));

    EXPECT_TRUE(waitForSaving(record, Saving::Waiting)) << "the learner is not told";
    const TodayFigures whileHeld = record.today(localAt(0, 20, 0));
    EXPECT_EQ(whileHeld.saving, Saving::Waiting);
    EXPECT_EQ(whileHeld.finished, 2);
    EXPECT_EQ(whileHeld.stars, (std::vector<bool>{false, true}));
    EXPECT_EQ(whileHeld.cleanRun, 1);
    EXPECT_EQ(whileHeld.firstTries, 4);
    EXPECT_EQ(whileHeld.rightFirstTime, 3);
    EXPECT_EQ(other.value("SELECT COUNT(*) FROM steps"), "2");

    ASSERT_TRUE(other.exec("COMMIT"));
    ASSERT_TRUE(allWritten(record));
    EXPECT_TRUE(waitForSaving(record, Saving::Saved));
    EXPECT_EQ(record.queued(), 0U);
    // The file alone now gives the same figures the queue gave.
    const TodayFigures written = record.today(localAt(0, 20, 0));
    EXPECT_EQ(written.finished, whileHeld.finished);
    EXPECT_EQ(written.stars, whileHeld.stars);
    EXPECT_EQ(written.firstTries, whileHeld.firstTries);
    EXPECT_EQ(written.rightFirstTime, whileHeld.rightFirstTime);
    EXPECT_EQ(other.rows("SELECT first, outcome, mistakes, (SELECT COUNT(*) FROM steps s"
                         " WHERE s.question_id = q.id) FROM questions q ORDER BY id"),
              (std::vector<std::string>{"4321|finished|1|4", "12|finished|0|1"}));
    EXPECT_EQ(other.value("PRAGMA integrity_check"), "ok");
}

// The file is capped at its present size (see limitSizeForTesting), as a full disk would: the
// steps wait in the queue, the card says so, and they all go in once there is room.
TEST(RecordWriterFault, FullDiskKeepsTheQueueUntilThereIsRoom) {
    RuntimeTree tree;
    const std::string path = tree.file(kFile);
    ProgressRecord record(path);
    record.waitForCheck();
    WindowThread window(record);
    window.start(work(123456, 789), localAt(0, 9, 0));
    ASSERT_TRUE(allWritten(record));
    record.limitSizeForTesting(0);

    constexpr int kSteps = 3000;
    for (int i = 0; i < kSteps; ++i) {
        const bool right = i % 3 != 0;
        window.step(Step::multiply(1 + i % 9, 7).at(4, i % 9).answered(right),
                    right ? "" : "table, again", localAt(0, 9, 1) + std::chrono::milliseconds(i));
    }
    window.end("finished", localAt(0, 10, 0));
    // A question begun while full goes in with the rest.
    window.start(work(98765, 4321), localAt(0, 10, 1));
    window.step(Step::multiply(4, 1).at(4, 5).answered(false), "table", localAt(0, 10, 2));
    ASSERT_TRUE(waitForSaving(record, Saving::DiskFull)) << "the learner is not told";
    EXPECT_GT(record.queued(), 0U);
    EXPECT_EQ(record.today(localAt(0, 20, 0)).saving, Saving::DiskFull);
    EXPECT_EQ(record.today(localAt(0, 20, 0)).finished, 1);

    record.limitSizeForTesting(-1);
    ASSERT_TRUE(allWritten(record));
    EXPECT_TRUE(waitForSaving(record, Saving::Saved));
    RawFile raw(path);
    EXPECT_EQ(raw.rows("SELECT first, outcome, mistakes, (SELECT COUNT(*) FROM steps s"
                       " WHERE s.question_id = q.id) FROM questions q ORDER BY id"),
              (std::vector<std::string>{"123456|finished|1000|3000", "98765|NULL|1|1"}));
    EXPECT_EQ(raw.value("PRAGMA integrity_check"), "ok");
}

// The log is copied into the file after each finished question and cut back, so a long
// session never leaves more than about a megabyte of log on the disk.
TEST(RecordWriterFault, TheLogStaysSmallThroughALongSession) {
    RuntimeTree tree;
    const std::string path = tree.file(kFile);
    ProgressRecord record(path);
    record.waitForCheck();
    std::uintmax_t largest = 0;
    for (int q = 0; q < 200; ++q) {
        record.startQuestion(work(1000 + q, 7), localAt(0, 9, 0));
        for (int s = 0; s < 100; ++s) {
            record.addStep(Step::multiply(1 + s % 9, 7).at(4, s % 9).answered(s % 7 != 0), "table",
                           1.0, localAt(0, 9, 1));
        }
        record.endQuestion("finished", localAt(0, 9, 2));
        ASSERT_TRUE(allWritten(record));
        largest = std::max(largest, fs::file_size(path + "-wal"));
    }
    EXPECT_LE(largest, std::uintmax_t{1024 * 1024 + 64 * 1024});
    EXPECT_GT(fs::file_size(path), std::uintmax_t{1024 * 1024});
}

namespace {

/// A short session of two questions, the second left unfinished; `whileLocked` runs after the
/// first step is written and before the rest.
void practise(ProgressRecord& record, const std::function<void()>& whileLocked) {
    record.startQuestion(work(4321, 987, 3), localAt(0, 9, 0));
    record.addStep(Step::multiply(1, 7).at(4, 5).answered(true), "", 1.25, localAt(0, 9, 1));
    ASSERT_TRUE(allWritten(record));
    whileLocked();
    StepChecked add;
    add.phase = StepPhase::Add;
    add.gridRow = 7;
    add.gridColumn = 3;
    add.carryIn = 1;
    add.expected = 15;
    add.unitsTyped = 5;
    add.carryTyped = -1;
    record.addStep(Step::multiply(2, 7).at(4, 4).answered(false), "table, \"again\"\nand \\ more",
                   2.5, localAt(0, 9, 2));
    record.addStep(add, "carry", 0.125, localAt(0, 9, 3));
    record.endQuestion("finished", localAt(0, 9, 4));
    record.startQuestion(work(56, 78, 0, true), localAt(0, 9, 5));
    record.addStep(Step::multiply(6, 8).at(4, 6).answered(true), "", 3.0, localAt(0, 9, 6));
}

} // namespace

// Closing while another program holds the lock: what could not be written in time is kept in
// the journal beside the record, and the next start writes every row of it in, exactly as it
// would have been written at once.
TEST(RecordWriterFault, ClosingWithAHeldLockLeavesAJournalTheNextStartReplays) {
    RuntimeTree tree;
    const std::string path = tree.file(kFile);
    const std::string journal = PendingJournal::pathFor(path);
    fs::create_directories(tree.file("reference"));
    const std::string referencePath = tree.file("reference/progress.db");
    {
        ProgressRecord reference(referencePath);
        practise(reference, [] {});
        ASSERT_TRUE(allWritten(reference));
    }

    RawFile other(path);
    {
        ProgressRecord record(path);
        practise(record, [&] { ASSERT_TRUE(other.exec("BEGIN IMMEDIATE")); });
    }
    ASSERT_TRUE(fs::exists(journal));
    EXPECT_EQ(other.value("SELECT COUNT(*) FROM steps"), "1");
    ASSERT_TRUE(other.exec("COMMIT"));

    {
        ProgressRecord next(path);
        ASSERT_TRUE(next.available());
        ASSERT_TRUE(allWritten(next));
    }
    EXPECT_FALSE(fs::exists(journal));
    RawFile reference(referencePath);
    const std::vector<std::string> expected = stepsOf(reference);
    ASSERT_EQ(expected.size(), 4U);
    EXPECT_EQ(stepsOf(other), expected);
    EXPECT_EQ(other.value("SELECT COUNT(*) FROM questions"), "2");
}

// A journal that is not one of ours, or has lines that cannot be read, loses the record
// nothing: the readable lines go in, the file is kept byte for byte under a name of its own (so
// it is not read twice) and the learner is told where.
TEST(RecordWriterFault, AJournalThatCannotBeReadBackIsKeptAndTold) {
    struct Case {
        const char* name;
        const char* text;
        /// The rows of questions the readable lines leave.
        std::vector<std::string> rows;
    };
    const Case cases[] = {
        {"lines that cannot be read",
         "pommavel pending writes 1\n"
         "Q 7 12 3 36 0 1 0 1 1 1 0 1 2026-12-15T09:00:00.000Z 0\n"
         "S 7 1797330375000 0 4 5 2 3 0 6 6 -1 1 1.5 \n"
         "S 7 not a step\n"
         "S 9 1797330375000 0 4 5 2 3 0 6 6 -1 1 1.5 of a question never described\n"
         "E 7 1797330376000 finished\n",
         {"12|3|NOVICE|finished|1"}},
        {"another kind of file", "something else\n", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RuntimeTree tree;
        const std::string path = tree.file(kFile);
        const std::string journal = PendingJournal::pathFor(path);
        tree.write(std::string(kFile) + ".journal-pending", c.text);
        std::string keptAs;
        {
            testsupport::WindowThreadTimer window;
            const auto record =
                window.time("constructor", [&] { return std::make_unique<ProgressRecord>(path); });
            ASSERT_TRUE(allWritten(*record));
            EXPECT_EQ(record->notice().kind, RecordNotice::Kind::JournalUnreadable);
            keptAs = record->notice().asideName;
        }
        EXPECT_FALSE(fs::exists(journal));
        ASSERT_NE(keptAs.find("progress.db.journal-unreadable-"), std::string::npos) << keptAs;
        EXPECT_EQ(tree.read(std::string("resources/") + keptAs), c.text);
        RawFile raw(path);
        EXPECT_EQ(raw.rows("SELECT first, second, source, outcome, (SELECT COUNT(*) FROM steps)"
                           " FROM questions"),
                  c.rows);

        // The next start finds nothing to read back and tells nothing more.
        ProgressRecord next(path);
        EXPECT_EQ(next.notice().kind, RecordNotice::Kind::None);
        EXPECT_EQ(raw.value("SELECT COUNT(*) FROM questions"), std::to_string(c.rows.size()));
    }
}
