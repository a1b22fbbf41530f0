#pragma once

#include <chrono>
#include <functional>

/// How long to wait before trying an unreachable server again: exponential backoff with full
/// jitter. The n-th wait in a row is a random share of min(cap, first * 2^(n-1)), so many
/// computers that lost the server together do not come back at the same moment.
class Backoff {
public:
    /// A random number in [0, 1).
    using Random = std::function<double()>;

    explicit Backoff(Random random, std::chrono::milliseconds first = std::chrono::seconds(1),
                     std::chrono::milliseconds cap = std::chrono::minutes(15));

    /// The wait before the next try after one more failure.
    std::chrono::milliseconds next();
    /// The upper bound of the wait next() would give now.
    std::chrono::milliseconds ceiling() const;
    /// Failures in a row so far.
    int failures() const { return count; }
    /// Forgets the failures: the server was reached.
    void reset() { count = 0; }

private:
    Random random;
    std::chrono::milliseconds first;
    std::chrono::milliseconds cap;
    int count = 0;
};
