/*
 * Runs joinClass on a detached thread and hands its outcome over once, through a state object that
 * a forgotten thread keeps to itself.
 */
#include "school/JoinRun.hpp"

#include <mutex>
#include <thread>

struct JoinRun::Shared {
    std::mutex lock;
    std::optional<JoinOutcome> outcome;
};

void JoinRun::start(const std::string& code, const std::string& word, const std::string& folder) {
    shared = std::make_shared<Shared>();
    std::thread([state = shared, code, word, folder] {
        JoinOutcome outcome = joinClass(code, word, folder);
        const std::lock_guard<std::mutex> hold(state->lock);
        state->outcome = std::move(outcome);
    }).detach();
}

std::optional<JoinOutcome> JoinRun::take() {
    if (shared == nullptr) {
        return std::nullopt;
    }
    std::optional<JoinOutcome> outcome;
    {
        const std::lock_guard<std::mutex> hold(shared->lock);
        outcome = std::move(shared->outcome);
    }
    // A moved-from optional still holds a value, so dropping the state is what prevents a second
    // take. The block above has released the lock by now, as the mutex may be destroyed here.
    if (outcome) {
        shared.reset();
    }
    return outcome;
}
