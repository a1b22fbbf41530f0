#include "settings/Settings.hpp"

#include <filesystem>
#include <fstream>
#include <limits>
#include <system_error>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace {

const char* const kDifficultyWords[] = {"BEGINNER", "NOVICE", "INTERMEDIATE", "ADVANCED", "EXPERT"};

Difficulty difficultyFromWord(const std::string& word) {
    for (int level = BEGINNER; level < EXPERT; ++level) {
        if (word == kDifficultyWords[level]) {
            return static_cast<Difficulty>(level);
        }
    }
    return EXPERT;
}

const char* difficultyWord(Difficulty level) {
    return level >= BEGINNER && level <= EXPERT ? kDifficultyWords[level] : "EXPERT";
}

int toggleFromWord(const std::string& word) {
    return word == "ON" ? 1 : 0;
}

const char* toggleWord(int toggle) {
    return toggle == 1 ? "ON" : "OFF";
}

// Writable for this process, and not marked read-only: the superuser passes every access()
// check, so a file or folder without any write permission bit counts as read-only for all.
bool writable(const fs::path& path) {
    std::error_code error;
    const fs::file_status status = fs::status(path, error);
    if (error || !fs::exists(status)) {
        return false;
    }
    const fs::perms writeBits =
        fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
    if ((status.permissions() & writeBits) == fs::perms::none) {
        return false;
    }
#ifdef _WIN32
    return _waccess(path.c_str(), 2) == 0;
#else
    return access(path.c_str(), W_OK) == 0;
#endif
}

} // namespace

bool Settings::load() {
    std::ifstream in(path, std::ios::binary);
    if (!in.is_open()) {
        return false;
    }
    for (;;) {
        std::string key;
        std::string value;
        std::getline(in, key, ':');
        in >> value;
        if (key == "Difficulty") {
            difficulty = difficultyFromWord(value);
        } else if (key == "Direction") {
            direction = value == "RTOL" ? RTOL : LTOR;
        } else if (key == "Autosetup") {
            autosetup = toggleFromWord(value);
        } else if (key == "Autozeroes") {
            autozeroes = toggleFromWord(value);
        } else if (key == "Highlight") {
            highlight = toggleFromWord(value);
        } else if (key == "Crosscarry") {
            crosscarry = toggleFromWord(value);
        } else if (key == "Inputhint") {
            inputhint = toggleFromWord(value);
        }
        if (key.empty()) {
            return true;
        }
        in.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
    }
}

// The new contents go to a temporary file beside the old one, which then replaces it in one
// rename, so the file on disk is always either the old or the new seven lines.
bool Settings::save() const {
    const fs::path target(path);
    fs::path folder = target.parent_path();
    if (folder.empty()) {
        folder = ".";
    }
    std::error_code error;
    const bool targetExists = fs::exists(target, error);
    if (!writable(folder) || (targetExists && !writable(target))) {
        return false;
    }

    const fs::perms oldPermissions = fs::status(target, error).permissions();
    fs::path temporary = target;
    temporary += ".tmp";
    bool written = false;
    {
        // An unopened stream fails every write and the close, so `written` stays false.
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << "Difficulty:" << difficultyWord(difficulty) << '\n'
            << "Autosetup:" << toggleWord(autosetup) << '\n'
            << "Direction:" << (direction == RTOL ? "RTOL" : "LTOR") << '\n'
            << "Autozeroes:" << toggleWord(autozeroes) << '\n'
            << "Highlight:" << toggleWord(highlight) << '\n'
            << "Crosscarry:" << toggleWord(crosscarry) << '\n'
            << "Inputhint:" << toggleWord(inputhint) << '\n';
        out.flush();
        out.close();
        written = out.good();
    }
    if (written) {
        if (targetExists) {
            fs::permissions(temporary, oldPermissions, error);
        }
        fs::rename(temporary, target, error);
        if (!error) {
            return true;
        }
    }
    fs::remove(temporary, error);
    return false;
}
