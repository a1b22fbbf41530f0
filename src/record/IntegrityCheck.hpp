#pragma once

#include "record/RecordJob.hpp"

#include <atomic>
#include <chrono>
#include <string>

/// The full consistency check of the record's file (PRAGMA integrity_check: the pages, and
/// every index against its table). It reads the whole file, which takes longer than the
/// program should wait at start, so it runs beside the program on a connection of its own.
class IntegrityCheck {
public:
    /// What the check found so far.
    enum class Result {
        /// Not started, still running, or stopped before it was done.
        Pending,
        /// Sound, or the check could not run for another reason than damage (it is tried
        /// again next start).
        Sound,
        /// The file is damaged.
        Damaged,
    };

    IntegrityCheck() = default;
    IntegrityCheck(const IntegrityCheck&) = delete;
    IntegrityCheck& operator=(const IntegrityCheck&) = delete;

    /// Starts checking the file at `path` beside the program, after waiting for and
    /// forgetting any earlier check.
    void start(const std::string& path);
    /// What the running or finished check found; Pending while it runs.
    Result result() const { return found.load(); }
    /// True while a started check runs.
    bool running() const { return job.running(); }
    /// Waits until a started check has finished.
    void wait() { job.wait(); }
    /// Waits for a started check and forgets its result (Pending again).
    void reset();
    /// Waits at most `patience` for a started check, then stops it; a stopped check's result
    /// stays Pending (it is run again another time).
    void stop(std::chrono::milliseconds patience);

    /// Checks the file at `path` now, on this thread; never Pending.
    static Result run(const std::string& path);

private:
    static Result check(const std::string& path, RecordJob::Control* control);

    RecordJob job;
    std::atomic<Result> found{Result::Pending};
};
