#pragma once

#include "record/RecordWrites.hpp"

#include <chrono>

/// When the writer tries again after a write that did not go in, and whether the learner should
/// be told: the wait doubles at each failure up to a second; another program's lock is told
/// only once it has been held a while, a full disk at once. Pure: the time is passed in.
class WriteRetry {
public:
    using Steady = std::chrono::steady_clock;

    /// Why writes wait, as the learner is told.
    enum class Trouble { None, Busy, DiskFull };

    /// The wait before the first retry, doubled at each failure up to the longest wait.
    static constexpr std::chrono::milliseconds kFirstRetry{20};
    static constexpr std::chrono::milliseconds kLongestRetry{1000};
    /// How long the lock must stay held before the learner is told.
    static constexpr std::chrono::milliseconds kTellAfter{1000};

    /// A write went in at `now`: the next may follow at once.
    void succeeded(Steady::time_point now);
    /// A write failed at `now` for `result`; the trouble is updated.
    void failed(RecordWrites::Result result, Steady::time_point now);
    /// When the next write may be tried.
    Steady::time_point nextTry() const { return retryAt; }
    /// What the learner is told.
    Trouble trouble() const { return problem; }

private:
    Steady::time_point retryAt{};
    Steady::time_point failingSince{};
    int failures = 0;
    Trouble problem = Trouble::None;
};
