#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>

struct sqlite3;

/// A change to the record other than a question's writes (a learner added, renamed or removed,
/// their settings or last use): queued like every write and made on the writer's thread in a
/// transaction of its own, so the file has one writer. The caller may wait for its reply.
class RecordChange {
public:
    /// The outcome a change gives when the file was locked or full: it is tried again later.
    static constexpr int kTryAgain = -1;
    /// What the change does on the writer's connection: its outcome (or kTryAgain), and an id
    /// where it makes one.
    using Work = std::function<int(sqlite3* db, long long& id)>;

    /// `outcome` when `done`; otherwise kTryAgain when the last failure on `db` was a lock or a
    /// full disk, else `outcome` (a change that can never be made is not tried again).
    static int orTryAgain(bool done, int outcome, sqlite3* db);

    explicit RecordChange(Work work);
    RecordChange(const RecordChange&) = delete;
    RecordChange& operator=(const RecordChange&) = delete;

    /// Makes the change on the writer's thread, unless it was withdrawn; false when it must be
    /// tried again later.
    bool make(sqlite3* db);
    /// Waits at most `patience` for the reply; true, with `outcome` and `id`, when it came.
    /// When it did not come the change is withdrawn (never made), or, when the writer is making
    /// it at that moment, waited for until it is made or put back.
    bool await(std::chrono::milliseconds patience, int& outcome, long long& id);

private:
    enum class Stage { Waiting, Taken, Answered, Withdrawn };

    Work work;
    std::mutex lock;
    std::condition_variable moved;
    Stage stage = Stage::Waiting;
    int result = 0;
    long long made = 0;
};
