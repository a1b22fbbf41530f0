#pragma once

#include "record/JournalReserve.hpp"
#include "record/RecordChange.hpp"
#include "record/RecordConnection.hpp"
#include "record/RecordWrites.hpp"
#include "record/WriteRetry.hpp"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

/// The record's one writer: every change to the file (questions, steps, learners and their
/// settings) goes through its queue and into the file on a thread of its own, so the window
/// never waits for the file. Writes wait in the queue in memory, in order; when another program
/// holds the file's lock or the disk is full they are tried again, less and less often, and
/// nothing leaves the queue before it is committed. The queue's lock is never held while the
/// file is written, committed or checkpointed: the window takes it only to copy or add to the
/// queue. On closing, what could not be written in the time allowed goes into the pending
/// journal beside the record (see PendingJournal), which the next start writes in first.
class RecordWriter {
public:
    using Clock = std::chrono::system_clock;

    /// Why writes are waiting, if they are: None, Busy (another program has held the file's
    /// lock for a while) or DiskFull.
    using Trouble = WriteRetry::Trouble;

    /// How long one attempt waits for another program's lock before it is tried again later.
    static constexpr int kBusyMilliseconds = 25;
    /// How long the lock must stay held before the learner is told.
    static constexpr std::chrono::milliseconds kTellAfter = WriteRetry::kTellAfter;
    /// The write-ahead log is copied into the file once it grows past this many bytes.
    static constexpr long long kLogLimit = 1024 * 1024;

    RecordWriter() = default;
    /// Stops at once, keeping what is left in the journal when one was given to start().
    ~RecordWriter();
    RecordWriter(const RecordWriter&) = delete;
    RecordWriter& operator=(const RecordWriter&) = delete;

    /// Makes ready to write the record at `path` without starting: the journal left by an
    /// earlier run is read into the front of the queue once, and writes queue in memory (while
    /// a repair runs, or when the record closes before it could start).
    void prepare(const std::string& path);
    /// Opens a connection of its own to the record at `path` and starts writing (see
    /// prepare()). False when the file could not be opened for writing.
    bool start(const std::string& path);
    /// Stops the thread without waiting for the queue (kept in memory for the next start()).
    void stop();
    /// Goes on writing for at most `patience`, then stops and keeps what is left in the
    /// journal; false when something was left and the journal could not be written.
    bool finish(std::chrono::milliseconds patience);
    /// True while the thread runs.
    bool running() const { return worker.joinable(); }

    /// Queues a question's start for the learner; its number in this run.
    int startQuestion(const WorkStarted& work, Clock::time_point at, long long learner = 1);
    /// Queues a step of question `number`; the step's number in this run.
    long long addStep(int number, const StepChecked& step, const std::string& mistake,
                      double seconds, Clock::time_point at);
    /// Queues the end of question `number`.
    void endQuestion(int number, const std::string& outcome, Clock::time_point at);
    /// Queues a change to the learners; its reply comes through `change` once it is made.
    void change(std::shared_ptr<RecordChange> change);

    /// Waits at most `limit` for the queue to be written; true when it is empty.
    bool flush(std::chrono::milliseconds limit) const;
    /// How many writes wait.
    std::size_t queued() const;
    /// Why writes wait (None when they do not, or not for long).
    Trouble trouble() const { return problem.load(); }
    /// A write failed because the file is damaged; the writer waits to be stopped.
    bool damaged() const { return damageFound.load(); }
    /// Where a journal that could not be read back (whole or in part) is kept, moved aside
    /// under a name of its own (empty when there was none). Known once start() returned.
    std::string unreadableJournal() const;
    /// The ids in the file of this run's questions written so far, oldest first.
    std::vector<long long> rowIds() const;
    /// The file was started again with this run's questions copied under new ids (old id to
    /// new id); a question not copied is written again with its next write. Its learner's id
    /// changes as `learners` says (old id to new id).
    void remapRows(const std::map<long long, long long>& copied,
                   const std::map<long long, long long>& learners = {});
    /// Lets the write-ahead log go into the file (it was found sound).
    void allowCheckpoints() { checkpoints.store(true); }
    /// Caps the file at its present size plus `extraPages` pages (negative lifts the cap), on
    /// the writer's own connection (for tests of a full disk).
    void limitSize(long long extraPages);

    /// The queue and its questions at one moment; the count of commits begun and ended by
    /// then (odd while one is under way), and the writes at the queue's front that commit
    /// holds, with the mark of its last row.
    struct Snapshot {
        std::deque<QueuedWrite> queue;
        std::map<int, QuestionRow> questions;
        unsigned long long commits = 0;
        std::size_t committing = 0;
        WriteMark mark;
    };
    /// Copies the queue (the lock is held only for the copy, never while the file is written).
    /// A read of the file begun after it sees exactly the writes that left the queue when no
    /// other commit began meanwhile (commits() at most one more than the snapshot's, and even
    /// then only when one was under way); whether the commit under way is in that read, its
    /// mark tells.
    Snapshot snapshot() const;
    /// Commits begun and ended so far, twice each.
    unsigned long long commits() const { return commitCount.load(); }

    /// For tests: `pause` runs on the writer's thread just before each COMMIT, while the commit
    /// counts as under way (an empty function runs nothing); the record's repair runs it too.
    void pauseBeforeCommitForTesting(std::function<void()> pause);
    /// The pause tests put before each commit (empty when none).
    std::function<void()> pausePoint() const;

private:
    void run();
    /// Adds a write to the queue and wakes the thread; a step's number in this run.
    long long push(QueuedWrite write);
    /// Writes the queue's first writes in one transaction; how it went.
    RecordWrites::Result writeSome();
    /// Makes the change at the queue's front; how it went.
    RecordWrites::Result makeChange();

    /// Copies the log into the file (passive: readers are not waited for) when `anyway` or
    /// when the log has grown long, noting what the file then holds.
    void checkpoint(bool anyway);
    /// Stops the thread after at most `patience` of writing, and closes the connection.
    void end(std::chrono::milliseconds patience);

    std::string file;
    std::string journal;
    /// Room on the disk for the journal (grown on the writer's thread, used after it stops).
    JournalReserve reserve;
    std::unique_ptr<RecordConnection> connection;
    std::unique_ptr<RecordWrites> writes;
    std::thread worker;

    mutable std::mutex lock;
    std::condition_variable wake;
    mutable std::condition_variable written;
    std::deque<QueuedWrite> queue;
    std::map<int, QuestionRow> questions;
    int lastQuestion = 0;
    /// The ids in the file of every question of this run written so far, oldest first.
    std::vector<long long> writtenIds;
    long long lastStep = 0;
    bool stopping = false;
    std::chrono::steady_clock::time_point deadline;
    bool journalRead = false;
    std::string journalKept;
    /// Writes at the queue's front that came from the journal; once written it is removed.
    std::size_t fromJournal = 0;

    std::atomic<Trouble> problem{Trouble::None};
    std::atomic<bool> damageFound{false};
    std::atomic<bool> checkpoints{false};
    bool checkpointsOn = false;
    /// Commits begun and ended, twice each: odd while a commit is under way.
    std::atomic<unsigned long long> commitCount{0};
    /// The writes at the queue's front the commit under way holds, and its last row.
    std::size_t committing = 0;
    WriteMark committingMark;
    std::function<void()> commitPause;
};
