/*
 * A mutex-guarded stage passes one change between two threads: make() takes it, runs the work and
 * posts the reply, while await() sleeps until that reply or withdraws a change not yet taken.
 */
#include "record/RecordChange.hpp"

#include <sqlite3.h>

#include <utility>

RecordChange::RecordChange(Work what) : work(std::move(what)) {}

bool RecordChange::make(sqlite3* db) {
    {
        const std::lock_guard<std::mutex> guard(lock);
        if (stage == Stage::Withdrawn) {
            // True lets the writer drop it, as nothing is left to retry.
            return true;
        }
        stage = Stage::Taken;
    }
    // Runs without the lock; Taken alone keeps await() from withdrawing meanwhile.
    long long id = 0;
    const int outcome = work(db, id);
    {
        const std::lock_guard<std::mutex> guard(lock);
        if (outcome == kTryAgain) {
            stage = Stage::Waiting;
        } else {
            stage = Stage::Answered;
            result = outcome;
            made = id;
        }
    }
    moved.notify_all();
    return outcome != kTryAgain;
}

bool RecordChange::await(std::chrono::milliseconds patience, int& outcome, long long& id) {
    std::unique_lock<std::mutex> guard(lock);
    moved.wait_for(guard, patience, [this] { return stage == Stage::Answered; });
    // A change being made is not withdrawn half-way: its one attempt is waited for.
    moved.wait(guard, [this] { return stage != Stage::Taken; });
    if (stage != Stage::Answered) {
        stage = Stage::Withdrawn;
        return false;
    }
    outcome = result;
    id = made;
    return true;
}

int RecordChange::orTryAgain(bool done, int outcome, sqlite3* db) {
    if (done) {
        return outcome;
    }
    // The low byte is the primary code: SQLITE_BUSY_SNAPSHOT, 517, becomes 5, SQLITE_BUSY.
    const int code = sqlite3_errcode(db) & 0xff;
    return code == SQLITE_BUSY || code == SQLITE_LOCKED || code == SQLITE_FULL ? kTryAgain
                                                                               : outcome;
}
