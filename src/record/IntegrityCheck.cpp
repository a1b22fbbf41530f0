#include "record/IntegrityCheck.hpp"

#include "record/RecordConnection.hpp"
#include "record/Statement.hpp"

#include <sqlite3.h>

void IntegrityCheck::start(const std::string& path) {
    reset();
    job.start([this, path](RecordJob::Control& control) { found.store(check(path, &control)); });
}

void IntegrityCheck::stop(std::chrono::milliseconds patience) {
    job.stop(patience);
}

void IntegrityCheck::reset() {
    job.wait();
    found.store(Result::Pending);
}

IntegrityCheck::Result IntegrityCheck::run(const std::string& path) {
    return check(path, nullptr);
}

IntegrityCheck::Result IntegrityCheck::check(const std::string& path, RecordJob::Control* control) {
    sqlite3* db = nullptr;
    bool sound = true;
    bool stopped = false;
    // Read-only: the check never writes, and never copies the log into the file on closing.
    const int opened = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    if (opened == SQLITE_OK) {
        if (control != nullptr) {
            control->watch(db);
        }
        sqlite3_busy_timeout(db, RecordConnection::kBusyMilliseconds);
        // The full check: besides the pages, it finds an index that disagrees with its table
        // (a log applied to a file it does not belong to leaves such indexes).
        Statement fullCheck(db, "PRAGMA integrity_check");
        if (fullCheck.row()) {
            // The first row says "ok" when nothing is wrong, else names the first fault.
            sound = fullCheck.text(0) == "ok";
        } else {
            const int code = sqlite3_errcode(db);
            stopped = code == SQLITE_INTERRUPT;
            sound = !Statement::damagedCode(code);
        }
        if (control != nullptr) {
            // Once the handle is forgotten, a stop no longer interrupts it.
            control->watch(nullptr);
            stopped = stopped || control->stopping();
        }
    }
    sqlite3_close_v2(db);
    if (stopped) {
        return Result::Pending;
    }
    return sound ? Result::Sound : Result::Damaged;
}
