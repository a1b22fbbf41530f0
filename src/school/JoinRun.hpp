#pragma once

#include "school/JoinClass.hpp"

#include <memory>
#include <optional>
#include <string>

/// Joining a class beside the window: joinClass runs on a thread of its own, and the window
/// asks each frame whether it is over. The window never waits for it, not even at exit: the
/// thread keeps what it shares with the run alive until it ends.
class JoinRun {
public:
    JoinRun() = default;
    JoinRun(const JoinRun&) = delete;
    JoinRun& operator=(const JoinRun&) = delete;

    /// Starts joining with `code` and `word`, the login kept in `folder`; a join under way is
    /// forgotten (its outcome is never taken).
    void start(const std::string& code, const std::string& word, const std::string& folder);
    /// Whether a join was started and its outcome not taken yet.
    bool running() const { return shared != nullptr; }
    /// The outcome once the join is over (then the run is idle again); nullopt before.
    std::optional<JoinOutcome> take();
    /// Forgets the join under way.
    void forget() { shared.reset(); }

private:
    struct Shared;
    std::shared_ptr<Shared> shared;
};
