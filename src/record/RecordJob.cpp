/*
 * Runs one piece of work at a time on its own thread and ends it on request. A stop reaches the
 * work as a flag it can read and as an interrupt of the SQLite connection it registered; both
 * happen under one lock, so a stop and a registration cannot miss each other.
 */
#include "record/RecordJob.hpp"

#include "platform/BackgroundPriority.hpp"

#include <sqlite3.h>

#include <utility>

void RecordJob::Control::watch(sqlite3* db) {
    const std::lock_guard<std::mutex> guard(handleLock);
    watched = db;
    // A stop asked for before the connection was opened interrupts its first statement.
    if (db != nullptr && stopFlag.load()) {
        sqlite3_interrupt(db);
    }
}

RecordJob::~RecordJob() {
    stop();
}

void RecordJob::start(Work work) {
    launch(std::move(work), true);
}

void RecordJob::startAtOnce(Work work) {
    launch(std::move(work), false);
}

void RecordJob::launch(Work work, bool lower) {
    // The former thread is joined first: assigning over a joinable std::thread would terminate the
    // program.
    stop();
    control.stopFlag.store(false);
    finished.store(false);
    started = true;
    worker = std::thread([this, lower, job = std::move(work)] {
        if (lower) {
            BackgroundPriority::lowerThisThread();
        }
        job(control);
        control.watch(nullptr);
        finished.store(true);
    });
}

void RecordJob::wait() {
    if (worker.joinable()) {
        worker.join();
    }
}

void RecordJob::stop(std::chrono::milliseconds patience) {
    if (!worker.joinable()) {
        return;
    }
    const auto until = std::chrono::steady_clock::now() + patience;
    while (!finished.load() && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    halt();
    wait();
}

void RecordJob::halt() {
    // Holding the lock keeps the work from forgetting and closing its connection before the
    // interrupt.
    const std::lock_guard<std::mutex> guard(control.handleLock);
    control.stopFlag.store(true);
    if (control.watched != nullptr) {
        sqlite3_interrupt(control.watched);
    }
}
