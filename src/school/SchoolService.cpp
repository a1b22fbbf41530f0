#include "school/SchoolService.hpp"

#include "school/ServiceFile.hpp"

#include <cstdlib>
#include <string>

namespace {

const char* const kService = "pommavel";

// The value of an environment variable; empty when unset.
std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value == nullptr ? std::string() : std::string(value);
}

} // namespace

bool SchoolService::serviceDefined() {
    return environment("PGSERVICE").empty() && ServiceFile::defined(kService);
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
