#pragma once

#include <cstdlib>
#include <string>

namespace testsupport {

/// Sets (or, with nullptr, unsets) an environment variable while it lives, then puts back what
/// was there before.
class ScopedEnvironment {
public:
    ScopedEnvironment(const char* name, const char* value) : variable(name) {
        const char* old = std::getenv(name);
        hadOld = old != nullptr;
        previous = hadOld ? old : "";
        if (value != nullptr) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    }
    ~ScopedEnvironment() {
        if (hadOld) {
            setenv(variable.c_str(), previous.c_str(), 1);
        } else {
            unsetenv(variable.c_str());
        }
    }
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    std::string variable;
    bool hadOld = false;
    std::string previous;
};

} // namespace testsupport
