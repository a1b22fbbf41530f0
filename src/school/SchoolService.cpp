#include "school/SchoolService.hpp"

#include <cstdlib>
#include <fstream>
#include <string>

namespace {

const char* const kService = "pommavel";

// The value of an environment variable; empty when unset.
std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value == nullptr ? std::string() : std::string(value);
}

// True when the service file at `path` has a section [pommavel].
bool definesService(const std::string& path) {
    std::ifstream file(path);
    std::string line;
    while (std::getline(file, line)) {
        const std::size_t start = line.find_first_not_of(" \t");
        const std::size_t end = line.find_last_not_of(" \t\r");
        if (start != std::string::npos &&
            line.substr(start, end - start + 1) == std::string("[") + kService + "]") {
            return true;
        }
    }
    return false;
}

} // namespace

bool SchoolService::serviceDefined() {
    if (!environment("PGSERVICE").empty()) {
        return false;
    }
    // The files libpq reads: the user's (PGSERVICEFILE or ~/.pg_service.conf), then the
    // system's (PGSYSCONFDIR, else Debian's folder).
    const std::string userFile = environment("PGSERVICEFILE");
    const std::string home = environment("HOME");
    if (!userFile.empty() ? definesService(userFile)
                          : (!home.empty() && definesService(home + "/.pg_service.conf"))) {
        return true;
    }
    const std::string systemFolder = environment("PGSYSCONFDIR");
    return definesService(
        (systemFolder.empty() ? std::string("/etc/postgresql-common") : systemFolder) +
        "/pg_service.conf");
}

PgConnection::Keywords SchoolService::keywords(const std::string& role,
                                               const std::string& password) {
    PgConnection::Keywords keywords;
    if (serviceDefined()) {
        keywords.emplace_back("service", kService);
    }
    keywords.emplace_back("user", role);
    keywords.emplace_back("password", password);
    keywords.emplace_back("application_name", "pommavel");
    // A server that vanishes without closing the connection is noticed within the timeout,
    // not after the system's two hours.
    keywords.emplace_back("tcp_user_timeout", std::to_string(kConnectTimeoutSeconds * 1000));
    keywords.emplace_back("keepalives_idle", "10");
    keywords.emplace_back("keepalives_interval", "5");
    keywords.emplace_back("keepalives_count", "2");
    return keywords;
}
