#pragma once

#include <chrono>
#include <string>
#include <utility>

namespace testsupport {

/// Times the calls a test makes as the window would, each on its own (steady clock), and keeps
/// the longest: how long the window's thread would have stood still. The figures are printed
/// and measured in the benchmark; a test shows that the window never waits by holding the
/// writer still on purpose (see ProgressRecordWindowTest), not by a bound on the time.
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
