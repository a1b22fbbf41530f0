/*
 * Runs the query on a detached thread that reports through a state object both sides own. Each
 * start makes a new object, so a thread that was forgotten finishes into its own old one and
 * cannot disturb the next read. The lock guards the state's contents but not the `shared` pointer,
 * so calls on one run must not overlap.
 */
#include "school/ClassOverviewRun.hpp"

#include <mutex>
#include <thread>

struct ClassOverviewRun::Shared {
    mutable std::mutex lock;
    Stage reached = Stage::Reading;
    std::string name;
    int count = 0;
    std::vector<LearnerActivity> lines;
};

void ClassOverviewRun::start(int place, Clock::time_point now, PgConnection::Keywords keywords) {
    shared = std::make_shared<Shared>();
    std::thread([state = shared, place, now, keywords = std::move(keywords)] {
        ClassOverviewQuery query(keywords);
        const auto classes = query.classes();
        std::optional<std::vector<LearnerActivity>> lines;
        const bool there = classes && place >= 0 && place < static_cast<int>(classes->size());
        if (there) {
            lines = query.overview((*classes)[static_cast<std::size_t>(place)].id, now);
        }
        // Taken only after the network reads, so the getters never wait for the server. Everything
        // is set under one hold: whoever sees Done also finds the name and lines.
        const std::lock_guard<std::mutex> hold(state->lock);
        // Set on failure too: with two classes, place 2 ends as Failed with a count of 2.
        state->count = classes ? static_cast<int>(classes->size()) : 0;
        if (there && lines) {
            state->name = (*classes)[static_cast<std::size_t>(place)].name;
            state->lines = std::move(*lines);
            state->reached = Stage::Done;
        } else {
            state->reached = Stage::Failed;
        }
    }).detach();
}

ClassOverviewRun::Stage ClassOverviewRun::stage() const {
    if (shared == nullptr) {
        return Stage::Idle;
    }
    const std::lock_guard<std::mutex> hold(shared->lock);
    return shared->reached;
}

std::string ClassOverviewRun::className() const {
    if (shared == nullptr) {
        return std::string();
    }
    const std::lock_guard<std::mutex> hold(shared->lock);
    return shared->name;
}

int ClassOverviewRun::classCount() const {
    if (shared == nullptr) {
        return 0;
    }
    const std::lock_guard<std::mutex> hold(shared->lock);
    return shared->count;
}

std::vector<LearnerActivity> ClassOverviewRun::lines() const {
    if (shared == nullptr) {
        return {};
    }
    const std::lock_guard<std::mutex> hold(shared->lock);
    return shared->lines;
}
