#pragma once

#include "record/JournalReserve.hpp"
#include "record/RecordConnection.hpp"
#include "record/RecordWrites.hpp"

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

/// Puts the record's writes into the file on a thread of its own, so the window never waits
/// for the file. Writes wait in a queue in memory, in order; when another program holds the
/// file's lock or the disk is full they are tried again, less and less often, and nothing
/// leaves the queue before it is committed. On closing, what could not be written in the time
/// allowed goes into the pending journal beside the record (see PendingJournal), which the
/// next start writes in first.
class RecordWriter {
public:
    using Clock = std::chrono::system_clock;

    /// Why writes are waiting, if they are.
    enum class Trouble {
        None,
        /// Another program has held the file's lock for a while.
        Busy,
        /// No room on the disk.
        DiskFull,
    };

    /// How long one attempt waits for another program's lock before it is tried again later.
    static constexpr int kBusyMilliseconds = 25;
    /// How long the lock must stay held before the learner is told.
    static constexpr std::chrono::milliseconds kTellAfter{1000};
    /// The write-ahead log is copied into the file once it grows past this many bytes.
    static constexpr long long kLogLimit = 1024 * 1024;

    RecordWriter() = default;
    /// Stops at once, keeping what is left in the journal when one was given to start().
    ~RecordWriter();
    RecordWriter(const RecordWriter&) = delete;
    RecordWriter& operator=(const RecordWriter&) = delete;

    /// Work done on the writer's thread with its connection before the queue is written (a
    /// repair of the file); it ends early when the flag is set, and returns false when the
    /// queue must not be written after it.
    using Groundwork = std::function<bool(RecordConnection&, const std::atomic<bool>& stop)>;

    /// Opens a connection of its own to the record at `path` and starts writing, after
    /// `groundwork` when one is given; the journal left by an earlier run is read into the
    /// front of the queue once. False when the file could not be opened for writing.
    bool start(const std::string& path, Groundwork groundwork = {});
    /// Stops the thread without waiting for the queue (kept in memory for the next start()); a
    /// groundwork under way is stopped.
    void stop();
    /// Goes on writing for at most `patience`, then stops and keeps what is left in the
    /// journal; false when something was left and the journal could not be written. A
    /// groundwork under way is stopped at once: the queue waits for it, so it goes into the
    /// journal.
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
    /// The file was replaced by a fresh one: every question is written into it again.
    void forgetRows();

    /// The ids in the file of this run's questions written so far, oldest first.
    std::vector<long long> rowIds() const;
    /// The file was started again with this run's questions copied under new ids (old id to
    /// new id); a question not copied is written again with its next write.
    void remapRows(const std::map<long long, long long>& copied);
    /// Lets the write-ahead log go into the file (it was found sound).
    void allowCheckpoints() { checkpoints.store(true); }
    /// Caps the file at its present size plus `extraPages` pages (negative lifts the cap), on
    /// the writer's own connection; returns once done.
    void limitSize(long long extraPages);

    /// Calls `read` with the queue and its questions while no write is committed, so a read of
    /// the file inside it sees exactly the writes that left the queue.
    void read(const std::function<void(const std::deque<QueuedWrite>&,
                                       const std::map<int, QuestionRow>&)>& read) const;

private:
    void run();
    /// Writes the queue's first writes in one transaction; how it went.
    RecordWrites::Result writeSome();
    void checkpoint(const char* mode);
    void handleFailure(RecordWrites::Result result);
    void restoreJournal();
    /// Asks the groundwork under way, if any, to stop.
    void haltGroundwork();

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
    long long sizeRequest = 0;
    bool sizeRequested = false;

    std::atomic<Trouble> problem{Trouble::None};
    std::atomic<bool> damageFound{false};
    std::atomic<bool> checkpoints{false};
    Groundwork groundwork;
    /// Set to stop the groundwork; while it runs, its statements are interrupted too.
    std::atomic<bool> halt{false};
    std::atomic<bool> groundworkRunning{false};
    /// The groundwork did not finish: the queue is not written (only read on the writer's
    /// thread and after it is joined).
    bool held = false;
    bool checkpointsOn = false;
    /// Since when the writes have been failing (only read on the writer's thread).
    std::chrono::steady_clock::time_point failingSince;
    int failures = 0;
};
