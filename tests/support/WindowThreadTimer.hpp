#pragma once

#include <chrono>
#include <string>
#include <utility>

namespace testsupport {

/// The longest a single call on the window's thread may take in a test: far below a freeze
/// (a 5 s wait for another program's lock, a salvage of a second or more), far above what a
/// loaded two-core machine makes of the few milliseconds a call takes. The goal of 50 ms is
/// measured in the benchmark, not here.
constexpr double kWindowFreezeMs = 500;

/// Times the calls a test makes as the window would, each on its own (steady clock), and keeps
/// the longest: how long the window's thread would have stood still.
class WindowThreadTimer {
public:
    using Duration = std::chrono::steady_clock::duration;

    /// Runs `call` and notes how long it took under `name`; its result.
    template <typename Call> decltype(auto) time(const char* name, Call&& call) {
        const Stopwatch watch(*this, name);
        return std::forward<Call>(call)();
    }

    /// The longest call so far, and its name.
    Duration longest() const { return worst; }
    const std::string& longestCall() const { return worstName; }
    /// The longest call in milliseconds.
    double longestMilliseconds() const {
        return std::chrono::duration<double, std::milli>(worst).count();
    }

private:
    struct Stopwatch {
        Stopwatch(WindowThreadTimer& timer, const char* name)
            : owner(timer), what(name), began(std::chrono::steady_clock::now()) {}
        ~Stopwatch() {
            const Duration took = std::chrono::steady_clock::now() - began;
            if (took > owner.worst) {
                owner.worst = took;
                owner.worstName = what;
            }
        }
        Stopwatch(const Stopwatch&) = delete;
        Stopwatch& operator=(const Stopwatch&) = delete;
        WindowThreadTimer& owner;
        const char* what;
        std::chrono::steady_clock::time_point began;
    };

    Duration worst{};
    std::string worstName;
};

} // namespace testsupport
