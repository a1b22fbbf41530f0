#include "record/IntegrityCheck.hpp"

#include "platform/BackgroundPriority.hpp"
#include "record/RecordConnection.hpp"
#include "record/Statement.hpp"

#include <sqlite3.h>

IntegrityCheck::~IntegrityCheck() {
    wait();
}

void IntegrityCheck::start(const std::string& path) {
    reset();
    {
        const std::lock_guard<std::mutex> guard(handleLock);
        stopRequested = false;
    }
    checker = std::thread([this, path] {
        BackgroundPriority::lowerThisThread();
        found.store(runStoppable(path));
    });
}

void IntegrityCheck::stop(std::chrono::milliseconds patience) {
    const auto until = std::chrono::steady_clock::now() + patience;
    while (checker.joinable() && found.load() == Result::Pending &&
           std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    {
        const std::lock_guard<std::mutex> guard(handleLock);
        stopRequested = true;
        if (running != nullptr) {
            sqlite3_interrupt(running);
        }
    }
    wait();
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
    IntegrityCheck now;
    return now.runStoppable(path);
}

IntegrityCheck::Result IntegrityCheck::runStoppable(const std::string& path) {
    sqlite3* check = nullptr;
    bool sound = true;
    bool stopped = false;
    const int opened = sqlite3_open_v2(path.c_str(), &check, SQLITE_OPEN_READWRITE, nullptr);
    {
        const std::lock_guard<std::mutex> guard(handleLock);
        running = opened == SQLITE_OK && !stopRequested ? check : nullptr;
        stopped = stopRequested;
    }
    if (opened == SQLITE_OK && !stopped) {
        sqlite3_db_config(check, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        sqlite3_busy_timeout(check, RecordConnection::kBusyMilliseconds);
        // The full check: besides the pages, it finds an index that disagrees with its table
        // (a log applied to a file it does not belong to leaves such indexes).
        Statement fullCheck(check, "PRAGMA integrity_check");
        if (fullCheck.row()) {
            // The first row says "ok" when nothing is wrong, else names the first fault.
            sound = fullCheck.text(0) == "ok";
        } else {
            const int code = sqlite3_errcode(check);
            stopped = code == SQLITE_INTERRUPT;
            sound = !Statement::damagedCode(code);
        }
    }
    {
        // Once the handle is forgotten, stop() no longer interrupts it.
        const std::lock_guard<std::mutex> guard(handleLock);
        running = nullptr;
    }
    sqlite3_close_v2(check);
    if (stopped) {
        return Result::Pending;
    }
    return sound ? Result::Sound : Result::Damaged;
}
