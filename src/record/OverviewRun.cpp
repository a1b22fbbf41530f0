/*
 * Reads the learners' overview lines and then their coach evidence in a background job, on a
 * read-only connection which that job opens and closes itself. start() first stops and clears the
 * previous read, then marks the stage Reading; run() hands over the lines and then the evidence,
 * moving the stage on with each under the lock. The getters copy under the same lock, so a caller
 * can check stage() and then fetch what is ready.
 */
#include "record/OverviewRun.hpp"

#include "record/CoachEvidenceQuery.hpp"
#include "record/LearnerOverviewQuery.hpp"
#include "record/RecordConnection.hpp"

#include <sqlite3.h>

#include <utility>

void OverviewRun::start(const std::string& path, std::vector<Learner> learners,
                        Clock::time_point now, int stepsNeeded) {
    stop();
    {
        const std::lock_guard<std::mutex> guard(lock);
        reached = Stage::Reading;
    }
    // At the window's priority: the page the learner opened waits for it.
    job.startAtOnce([this, path, learners = std::move(learners), now,
                     stepsNeeded](RecordJob::Control& control) {
        run(path, learners, now, stepsNeeded, control);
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
    // Comes before the lock is taken: run() needs the same lock to hand over its results, and the
    // clearing below has to follow its last write.
    job.stop();
    const std::lock_guard<std::mutex> guard(lock);
    reached = Stage::Idle;
    readLines.clear();
    readEvidence.clear();
}

void OverviewRun::run(const std::string& path, const std::vector<Learner>& learners,
                      Clock::time_point now, int stepsNeeded, RecordJob::Control& control) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        // SQLite can hand back a connection even when opening fails, and that one must be closed
        // too.
        sqlite3_close_v2(db);
        db = nullptr;
    } else {
        sqlite3_busy_timeout(db, RecordConnection::kBusyMilliseconds);
        control.watch(db);
    }
    // What a damaged file fails is told by the window's own reads; here it reads nothing more.
    bool damaged = false;
    std::vector<LearnerActivity> lines;
    if (db != nullptr && !control.stopping()) {
        lines = LearnerOverviewQuery(db, &damaged).overview(learners, now);
    }
    {
        const std::lock_guard<std::mutex> guard(lock);
        readLines = lines;
        // Reached even when the file did not open, with no lines, so the stage still goes on to
        // Done.
        reached = Stage::LinesRead;
    }
    std::vector<long long> ids;
    for (const Learner& learner : learners) {
        ids.push_back(learner.id);
    }
    std::vector<CoachEvidence> evidence;
    if (db != nullptr && !control.stopping() && !damaged) {
        evidence = CoachEvidenceQuery::evidenceOf(db, &damaged, ids, stepsNeeded);
    }
    // Must come before the close, so that a stop has no closed connection left to interrupt.
    control.watch(nullptr);
    sqlite3_close_v2(db);
    const std::lock_guard<std::mutex> guard(lock);
    readEvidence = control.stopping() ? std::vector<CoachEvidence>() : evidence;
    reached = Stage::Done;
}
