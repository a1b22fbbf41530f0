/*
 * Finds the folder for the user's documents. Windows is asked directly, with the profile folder as
 * fallback; elsewhere the text of user-dirs.dirs is read whole and handed to a parser that touches
 * no disk. A folder is returned only after a check that it exists, so a stale entry leads to the
 * home folder, and an empty path means that failed too.
 */
#include "platform/DocumentsFolder.hpp"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <system_error>

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <shlobj.h>
#endif

namespace fs = std::filesystem;

namespace {

// The value of an environment variable; empty when unset.
std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value == nullptr ? std::string() : std::string(value);
}

// The error_code overload keeps an unreadable or missing path from throwing; it simply counts as
// no folder.
bool isFolder(const fs::path& path) {
    std::error_code error;
    return !path.empty() && fs::is_directory(path, error);
}

} // namespace

std::string documentsFolderIn(const std::string& userDirsText, const std::string& home) {
    const std::string key = "XDG_DOCUMENTS_DIR=";
    std::istringstream lines(userDirsText);
    std::string line;
    std::string found;
    while (std::getline(lines, line)) {
        const std::size_t start = line.find_first_not_of(" \t");
        // The key must stand first after the blanks, so a line commented out with # is passed
        // over.
        if (start == std::string::npos || line.compare(start, key.size(), key) != 0) {
            continue;
        }
        std::string value = line.substr(start + key.size());
        if (!value.empty() && value.back() == '\r') {
            value.pop_back();
        }
        // The value stands in double quotes; a backslash keeps the character after it.
        if (value.size() < 2 || value.front() != '"') {
            continue;
        }
        std::string path;
        bool closed = false;
        for (std::size_t i = 1; i < value.size(); ++i) {
            if (value[i] == '\\' && i + 1 < value.size()) {
                path += value[++i];
            } else if (value[i] == '"') {
                closed = true;
                break;
            } else {
                path += value[i];
            }
        }
        const std::string homeMark = "$HOME";
        if (!closed) {
            continue;
        }
        // The mark must end the path or be followed by a slash: with home /home/mia,
        // "$HOME/Papers" gives /home/mia/Papers, while "$HOMEWORK" is not expanded and, being no
        // absolute path, leaves the earlier result standing.
        if (path.compare(0, homeMark.size(), homeMark) == 0 &&
            (path.size() == homeMark.size() || path[homeMark.size()] == '/')) {
            found = home + path.substr(homeMark.size());
        } else if (!path.empty() && path.front() == '/') {
            found = path;
        }
        // As with a shell reading the file, the last line naming the folder wins.
    }
    return found;
}

fs::path documentsFolder() {
#ifdef _WIN32
    wchar_t path[MAX_PATH];
    if (SUCCEEDED(SHGetFolderPathW(nullptr, CSIDL_PERSONAL, nullptr, SHGFP_TYPE_CURRENT, path)) &&
        isFolder(path)) {
        return fs::path(path);
    }
    const std::string profile = environment("USERPROFILE");
    return isFolder(profile) ? fs::path(profile) : fs::path();
#else
    const std::string home = environment("HOME");
    std::string config = environment("XDG_CONFIG_HOME");
    // A relative XDG_CONFIG_HOME is treated like an unset one.
    if (config.empty() || config.front() != '/') {
        config = home.empty() ? std::string() : home + "/.config";
    }
    if (!config.empty()) {
        std::ifstream file(fs::path(config) / "user-dirs.dirs");
        std::ostringstream text;
        text << file.rdbuf();
        // A file that cannot be opened leaves the text empty, which names no folder, so the home
        // folder is tried below.
        const fs::path named = documentsFolderIn(text.str(), home);
        if (isFolder(named)) {
            return named;
        }
    }
    return isFolder(home) ? fs::path(home) : fs::path();
#endif
}
