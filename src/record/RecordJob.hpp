#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <thread>

struct sqlite3;

/// One piece of the record's work beside the program (the full check, counting the all-time
/// totals, an export, a repair): run on a thread of its own below the window's priority, asked
/// to stop (the SQLite statement it is running is interrupted), waited for. The work leaves its
/// result where its owner reads it once done() holds.
class RecordJob {
public:
    /// What the work sees of its job while it runs.
    class Control {
    public:
        /// True once the job was asked to stop: the work ends early.
        bool stopping() const { return stopFlag.load(); }
        /// The same as a flag, for code that takes one.
        const std::atomic<bool>& flag() const { return stopFlag; }
        /// Lets a stop interrupt the statements running on `db` (null: none any more). The
        /// work forgets a connection before closing it.
        void watch(sqlite3* db);

    private:
        friend class RecordJob;
        std::atomic<bool> stopFlag{false};
        std::mutex handleLock;
        sqlite3* watched = nullptr;
    };

    using Work = std::function<void(Control&)>;

    RecordJob() = default;
    /// Stops the work still running.
    ~RecordJob();
    RecordJob(const RecordJob&) = delete;
    RecordJob& operator=(const RecordJob&) = delete;

    /// Starts `work` below the window's priority, after stopping the one still running.
    void start(Work work);
    /// Starts `work` at the caller's priority (for work the window waits for anyway).
    void startAtOnce(Work work);
    /// True from start() until the work has returned.
    bool running() const { return started && !finished.load(); }
    /// True once the work of the last start() has returned.
    bool done() const { return started && finished.load(); }
    /// Waits until the work has returned.
    void wait();
    /// Asks the work to stop and interrupts its statement, without waiting for it.
    void halt();
    /// Waits at most `patience` for the work to return, then asks it to stop, interrupts its
    /// statement and waits for it.
    void stop(std::chrono::milliseconds patience = std::chrono::milliseconds(0));

private:
    void launch(Work work, bool lower);

    std::thread worker;
    Control control;
    std::atomic<bool> finished{false};
    bool started = false;
};
