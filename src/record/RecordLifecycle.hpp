#pragma once

#include "record/AllTimeTotals.hpp"
#include "record/IntegrityCheck.hpp"
#include "record/RecordConnection.hpp"
#include "record/RecordNotice.hpp"
#include "record/RecordNoticeLog.hpp"
#include "record/RecordRepair.hpp"
#include "record/RecordWriter.hpp"

#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <vector>

/// The record's file from opening to closing: it is looked at, opened (created or brought up
/// to date), mended or salvaged, checked beside the program, started again when deleted or
/// replaced, and closed. Each step is a phase advanced by advance(), which the application
/// calls from its update: no read and no write starts a repair. Owns the window's read-only
/// connection, the one writer, the full check, the repair and the all-time totals.
class RecordLifecycle {
public:
    /// Why the record is or is not kept this run.
    enum class Status { Open, FolderNotWritable, NewerFormat, Failed };
    /// Where the file stands.
    enum class Phase {
        /// Open; the full check runs beside the program.
        Looking,
        /// The indexes are being mended on the writer's thread; writes wait in its queue.
        Mending,
        /// The rows of a file moved aside are being copied; writes wait in its queue.
        Salvaging,
        /// Open and found sound.
        Ready,
        /// Not kept this run (see status()).
        NotKept,
    };

    /// Opens the file at `path`, or a fresh one in its place when it cannot be used.
    explicit RecordLifecycle(std::string path);
    /// Ends the run (see finishWriting()) and closes the file.
    ~RecordLifecycle();
    RecordLifecycle(const RecordLifecycle&) = delete;
    RecordLifecycle& operator=(const RecordLifecycle&) = delete;

    /// Takes the next step when the work beside the program has come to one: a repair done, a
    /// check's verdict, damage seen by a read or a write, the file deleted or replaced (this
    /// run's questions are then copied into the file now at the path, for the learners of
    /// `runLearners` and of the queue). True when the file was opened again: the caller
    /// settles on its learner again, under the id movedLearners() gives.
    bool advance(const std::vector<long long>& runLearners);
    /// This run's learners' ids in the file opened again, by their ids before.
    const std::map<long long, long long>& movedLearners() const { return moved; }
    /// Where the file stands.
    Phase phase() const;
    Status status() const { return state; }
    /// True while the record is kept.
    bool available() const { return connection.isOpen(); }

    /// The window's connection (read-only).
    sqlite3* reader() const { return connection.handle(); }
    /// The flag reads set when the file turns out damaged.
    bool* damageFlag() const { return &damageSeen; }
    RecordWriter& writer() { return writes; }
    const RecordWriter& writer() const { return writes; }
    /// A write was queued: the file is looked for at its path at the next advance().
    void noteWrite() { lookForFile = true; }

    /// What the learner is told about the file.
    const RecordNotice& notice() const { return told; }
    /// Where a damaged or foreign file was moved to (empty when none was).
    const std::string& movedAside() const { return asidePath; }
    const std::string& path() const { return file; }

    /// Counts the learner's all-time totals (at once for a short record, else beside the
    /// program) and keeps them up to date.
    void countTotals(long long learner);
    AllTimeTotals& totals() const { return allTime; }
    /// True while a repair holds the writer's queue back.
    bool repairing() const { return repair != nullptr; }

    /// Ends this run's writing, as closing does: the work beside the program is stopped, the
    /// writer goes on for at most kClosingPatience, then keeps what is left in the pending
    /// journal. False when something is left that could not all be kept (the folder is full;
    /// as much as fits is kept); called again, it tries again to keep it all.
    bool finishWriting();
    /// The notices told about the file over the last 30 days, newest first.
    std::vector<RecordNoticeLog::Entry>
    recentNotices(RecordNoticeLog::Clock::time_point now) const {
        return noticeLog.recent(now);
    }

    /// Waits for the repair and the full check and takes the steps they lead to (tests).
    void waitForCheck();

    /// How long closing goes on writing what is queued before keeping it in the journal.
    static constexpr std::chrono::milliseconds kClosingPatience{3000};
    /// How long closing waits for the full check before stopping it.
    static constexpr std::chrono::milliseconds kCheckPatience{80};
    /// How long a read on the window's connection waits for another program's lock.
    static constexpr int kReadBusyMilliseconds = 20;
    /// A record up to this size (file and log) has its totals counted at once.
    static constexpr std::uintmax_t kCountAtOnceBytes = 1024 * 1024;

private:
    using Opened = RecordConnection::Opened;

    Opened openFile();
    Opened openOrStartAfresh();
    void finishOpening(Opened outcome);
    void startChecking();
    /// Takes in a repair that is done; false while one is pending.
    bool collectRepair();
    void close();
    bool moveAside(const char* why = "damaged");
    void salvage();
    void trustFreshFile();
    void recreate(std::vector<long long> runLearners);
    /// Tells the learner `notice` and keeps it in the log of notices.
    void tell(const RecordNotice& notice);

    std::string file;
    std::string asidePath;
    Status state = Status::Failed;
    /// The window's connection: read-only once the file is open.
    RecordConnection connection;
    RecordWriter writes;
    IntegrityCheck check;
    std::shared_ptr<RecordRepair> repair;
    mutable AllTimeTotals allTime;
    long long countedLearner = 0;
    bool closing = false;
    bool checkpointing = false;
    bool lookForFile = false;
    mutable bool damageSeen = false;
    RecordNotice told;
    RecordNoticeLog noticeLog;
    std::map<long long, long long> moved;
};
