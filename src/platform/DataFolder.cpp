#include "platform/DataFolder.hpp"

#include <cstdlib>

namespace {

// The value of an environment variable; empty when unset.
std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value == nullptr ? std::string() : std::string(value);
}

} // namespace

std::string dataFolder() {
#ifdef _WIN32
    const std::string appData = environment("APPDATA");
    return appData.empty() ? std::string() : appData + "\\pommavel";
#else
    // A relative XDG_DATA_HOME is invalid and ignored, as the XDG rules say.
    const std::string data = environment("XDG_DATA_HOME");
    if (!data.empty() && data.front() == '/') {
        return data + "/pommavel";
    }
    const std::string home = environment("HOME");
    return home.empty() ? std::string() : home + "/.local/share/pommavel";
#endif
}
