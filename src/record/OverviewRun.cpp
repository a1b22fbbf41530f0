#include "record/OverviewRun.hpp"

#include "record/CoachEvidenceQuery.hpp"
#include "record/LearnerOverviewQuery.hpp"
#include "record/RecordConnection.hpp"

#include <sqlite3.h>

#include <utility>

OverviewRun::~OverviewRun() {
    stop();
}

void OverviewRun::start(const std::string& path, std::vector<Learner> learners,
                        Clock::time_point now, int stepsNeeded) {
    stop();
    stopRequested = false;
    {
        const std::lock_guard<std::mutex> guard(lock);
        reached = Stage::Reading;
    }
    worker = std::thread([this, path, learners = std::move(learners), now, stepsNeeded] {
        run(path, learners, now, stepsNeeded);
    });
}

OverviewRun::Stage OverviewRun::stage() const {
    const std::lock_guard<std::mutex> guard(lock);
    return reached;
}

std::vector<LearnerActivity> OverviewRun::lines() const {
    const std::lock_guard<std::mutex> guard(lock);
    return readLines;
}

std::vector<CoachEvidence> OverviewRun::evidence() const {
    const std::lock_guard<std::mutex> guard(lock);
    return readEvidence;
}

void OverviewRun::stop() {
    stopRequested = true;
    {
        const std::lock_guard<std::mutex> guard(lock);
        if (reading != nullptr) {
            sqlite3_interrupt(reading);
        }
    }
    if (worker.joinable()) {
        worker.join();
    }
    const std::lock_guard<std::mutex> guard(lock);
    reached = Stage::Idle;
    readLines.clear();
    readEvidence.clear();
}

void OverviewRun::run(const std::string& path, const std::vector<Learner>& learners,
                      Clock::time_point now, int stepsNeeded) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close_v2(db);
        db = nullptr;
    } else {
        sqlite3_busy_timeout(db, RecordConnection::kBusyMilliseconds);
        const std::lock_guard<std::mutex> guard(lock);
        reading = db;
    }
    // What a damaged file fails is told by the window's own reads; here it reads nothing more.
    bool damaged = false;
    std::vector<LearnerActivity> lines;
    if (db != nullptr && !stopRequested.load()) {
        lines = LearnerOverviewQuery(db, &damaged).overview(learners, now);
    }
    {
        const std::lock_guard<std::mutex> guard(lock);
        readLines = lines;
        reached = Stage::LinesRead;
    }
    std::vector<long long> ids;
    for (const Learner& learner : learners) {
        ids.push_back(learner.id);
    }
    std::vector<CoachEvidence> evidence;
    if (db != nullptr && !stopRequested.load() && !damaged) {
        evidence = CoachEvidenceQuery::evidenceOf(db, &damaged, ids, stepsNeeded);
    }
    const std::lock_guard<std::mutex> guard(lock);
    reading = nullptr;
    sqlite3_close_v2(db);
    readEvidence = stopRequested.load() ? std::vector<CoachEvidence>() : evidence;
    reached = Stage::Done;
}
