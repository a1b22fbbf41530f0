#pragma once

#include "school/Backoff.hpp"

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

class ProgressRecord;

/// Copies the finished questions waiting in the record's outbox to the school's server, on a
/// thread of its own: the window never waits for the network. Each batch goes in one
/// transaction of INSERT ... ON CONFLICT DO NOTHING and is marked sent only once its COMMIT was
/// acknowledged; a batch whose COMMIT is in doubt is sent again (the server keeps each row
/// once). While the server cannot be reached it tries again after a growing, jittered wait.
class SchoolSender {
public:
    using Clock = std::function<std::chrono::system_clock::time_point()>;
    using Random = Backoff::Random;
    /// Called on the sender's thread after a batch's INSERTs, just before its COMMIT.
    using BeforeCommit = std::function<void()>;

    /// Called on the sender's thread when a batch of `questions` was acknowledged, `took` after
    /// it was read from the outbox (for the load benchmark).
    using BatchSent =
        std::function<void(std::size_t questions, std::chrono::steady_clock::duration took)>;

    /// The questions sent in one transaction at most.
    static constexpr int kBatchQuestions = 200;

    /// Sends `record`'s outbox with the login kept in `folder`; nothing starts yet.
    SchoolSender(ProgressRecord& record, std::string folder,
                 Clock clock = std::chrono::system_clock::now, Random random = Random());
    /// Stops the thread.
    ~SchoolSender();
    SchoolSender(const SchoolSender&) = delete;
    SchoolSender& operator=(const SchoolSender&) = delete;

    /// A sender started on `record` when `folder` holds this computer's login; nullptr (no
    /// thread, no network, nothing written) when it does not.
    static std::unique_ptr<SchoolSender> startIfJoined(ProgressRecord& record,
                                                       const std::string& folder);

    /// Starts the thread when `folder` holds a login; false (and no thread) when it does not.
    bool start();
    /// Wakes the thread at once and waits for it: no longer than the connect timeout.
    void stop();
    /// Asks the thread to look at the outbox (and the clock) now rather than at its next turn.
    void wake();

    /// When the server last acknowledged a batch (or was reached with nothing to send).
    std::optional<std::chrono::system_clock::time_point> lastReached() const;
    /// Failed tries in a row (0 while the server is reached).
    int failures() const;
    /// The wait chosen after the last failed try (zero when none).
    std::chrono::milliseconds lastWait() const;
    /// Batches acknowledged by the server since start().
    long long batchesSent() const;
    /// Sets what runs between a batch's INSERTs and its COMMIT (tests stop the server there).
    void setBeforeCommit(BeforeCommit hook);
    /// Sets what runs after each acknowledged batch.
    void setBatchSent(BatchSent hook);

private:
    void run();
    /// Sleeps until `until` by the injected clock, a wake() or stop(); false when stopping.
    bool sleepUntil(std::chrono::system_clock::time_point until);

    ProgressRecord& record;
    std::string folder;
    Clock clock;
    Backoff backoff;

    mutable std::mutex mutex;
    std::condition_variable changed;
    bool stopping = false;
    bool woken = false;
    std::optional<std::chrono::system_clock::time_point> reached;
    int failed = 0;
    std::chrono::milliseconds waited{0};
    long long batches = 0;
    BeforeCommit beforeCommit;
    BatchSent batchSent;
    std::thread thread;
};
