/*
 * Runs one export at a time in a background job and hands its outcome over through an atomic
 * state. start() goes from Idle to Running, the job itself sets Done, and take() or stop() returns
 * to Idle. The row counters are atomics, read by share() while the job writes them; the result and
 * its paths are guarded by a lock.
 */
#include "record/ExportRun.hpp"

#include "record/CsvExport.hpp"
#include "record/RecordConnection.hpp"

#include <sqlite3.h>

bool ExportRun::start(const std::string& path, const std::string& folder, const std::string& date,
                      long long learner) {
    if (now.load() != State::Idle) {
        return false;
    }
    job.wait();
    rowsWritten = 0;
    rowsTotal = 0;
    // Set before the job starts, so a job that ends at once cannot have its Done overwritten.
    now = State::Running;
    // At the window's priority: the learner who pressed Export waits for the files.
    job.startAtOnce([this, path, folder, date, learner](RecordJob::Control& control) {
        run(path, folder, date, learner, control);
    });
    return true;
}

double ExportRun::share() const {
    const long long total = rowsTotal.load();
    // Done gives 1 even for an export that failed or had no rows; before the total is known the
    // share is 0, which also avoids dividing by zero.
    if (now.load() == State::Done) {
        return 1.0;
    }
    return total > 0 ? static_cast<double>(rowsWritten.load()) / static_cast<double>(total) : 0.0;
}

bool ExportRun::take(bool& written, std::string& questionsPath, std::string& stepsPath) {
    if (now.load() != State::Done) {
        return false;
    }
    job.wait();
    const std::lock_guard<std::mutex> guard(resultLock);
    written = succeeded;
    questionsPath = questions;
    stepsPath = steps;
    now = State::Idle;
    return true;
}

void ExportRun::stop() {
    job.stop();
    // Set after the job is stopped, because run() ends by setting Done.
    now = State::Idle;
}

void ExportRun::run(const std::string& path, const std::string& folder, const std::string& date,
                    long long learner, RecordJob::Control& control) {
    sqlite3* db = nullptr;
    bool written = false;
    std::string questionsPath;
    std::string stepsPath;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        control.watch(db);
        sqlite3_busy_timeout(db, RecordConnection::kBusyMilliseconds);
        written = CsvExport::write(db, learner, folder, date, questionsPath, stepsPath,
                                   [this, &control](long long rows, long long total) {
                                       rowsWritten = rows;
                                       rowsTotal = total;
                                       return !control.stopping();
                                   });
        // The handle is forgotten before it is closed, so a later stop cannot reach a closed
        // connection.
        control.watch(nullptr);
    }
    // Called after a failed opening too, since SQLite may hand out a handle even then; closing
    // null does nothing.
    sqlite3_close_v2(db);
    {
        const std::lock_guard<std::mutex> guard(resultLock);
        succeeded = written;
        questions = questionsPath;
        steps = stepsPath;
    }
    // Comes last, so whoever sees Done finds the result already stored.
    now = State::Done;
}
