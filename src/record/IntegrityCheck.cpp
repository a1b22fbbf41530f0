#include "record/IntegrityCheck.hpp"

#include "record/RecordConnection.hpp"
#include "record/Statement.hpp"

#include <sqlite3.h>

IntegrityCheck::~IntegrityCheck() {
    wait();
}

void IntegrityCheck::start(const std::string& path) {
    reset();
    checker = std::thread([this, path] { found.store(run(path)); });
}

void IntegrityCheck::wait() {
    if (checker.joinable()) {
        checker.join();
    }
}

void IntegrityCheck::reset() {
    wait();
    found.store(Result::Pending);
}

IntegrityCheck::Result IntegrityCheck::run(const std::string& path) {
    sqlite3* check = nullptr;
    bool sound = true;
    if (sqlite3_open_v2(path.c_str(), &check, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        sqlite3_db_config(check, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        sqlite3_busy_timeout(check, RecordConnection::kBusyMilliseconds);
        Statement quickCheck(check, "PRAGMA quick_check");
        if (quickCheck.row()) {
            // The first row says "ok" when nothing is wrong, else names the first fault.
            sound = quickCheck.text(0) == "ok";
        } else {
            sound = !Statement::damagedCode(sqlite3_errcode(check));
        }
    }
    sqlite3_close_v2(check);
    return sound ? Result::Sound : Result::Damaged;
}
