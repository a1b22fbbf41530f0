/*
 * Tells whether a libpq service is defined by scanning the service files as plain text for its
 * header line. defined() asks definesIn() about each path from candidates() and stops at the first
 * match. Nothing is cached, so a changed environment or file counts at the next call.
 */
#include "school/ServiceFile.hpp"

#include <cstdlib>
#include <fstream>

namespace {

std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? std::string(value) : std::string();
}

std::string trimmed(const std::string& line) {
    const std::size_t first = line.find_first_not_of(" \t\r");
    if (first == std::string::npos) {
        return std::string();
    }
    const std::size_t last = line.find_last_not_of(" \t\r");
    return line.substr(first, last - first + 1);
}

} // namespace

std::vector<std::string> ServiceFile::candidates() {
    std::vector<std::string> out;
    const std::string own = environment("PGSERVICEFILE");
    const std::string home = environment("HOME");
    if (!own.empty()) {
        // PGSERVICEFILE takes the place of the file in the home folder, even if it names a file
        // that does not exist.
        out.push_back(own);
    } else if (!home.empty()) {
        out.push_back(home + "/.pg_service.conf");
    }
    const std::string system = environment("PGSYSCONFDIR");
    out.push_back((system.empty() ? std::string("/etc/postgresql-common") : system) +
                  "/pg_service.conf");
    return out;
}

bool ServiceFile::defined(const std::string& name) {
    for (const std::string& path : candidates()) {
        if (definesIn(path, name)) {
            return true;
        }
    }
    return false;
}

bool ServiceFile::definesIn(const std::string& path, const std::string& name) {
    std::ifstream file(path);
    const std::string wanted = "[" + name + "]";
    std::string line;
    // A file that did not open fails the first getline, so it counts as not defining the service.
    while (std::getline(file, line)) {
        if (trimmed(line) == wanted) {
            return true;
        }
    }
    return false;
}
