#include "settings/Settings.hpp"

#include "platform/FileReplacement.hpp"
#include "platform/WriteAccess.hpp"

#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <system_error>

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
        } else if (key == "Hints") {
            hints = toggleFromWord(value);
        }
        if (key.empty()) {
            return true;
        }
        in.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
    }
}

// The new contents replace the file in one rename (see FileReplacement): the file on disk is
// always either the old or the new eight lines, even while another program saves into the same
// folder.
bool Settings::save() const {
    const fs::path target(path);
    fs::path folder = target.parent_path();
    if (folder.empty()) {
        folder = ".";
    }
    std::error_code error;
    const bool targetExists = fs::exists(target, error);
    if (!writableByUs(folder) || (targetExists && !writableByUs(target))) {
        return false;
    }

    FileReplacement replacement(target);
    if (!replacement.ready()) {
        return false;
    }
    replacement.stream() << "Difficulty:" << difficultyWord(difficulty) << '\n'
                         << "Autosetup:" << toggleWord(autosetup) << '\n'
                         << "Direction:" << (direction == RTOL ? "RTOL" : "LTOR") << '\n'
                         << "Autozeroes:" << toggleWord(autozeroes) << '\n'
                         << "Highlight:" << toggleWord(highlight) << '\n'
                         << "Crosscarry:" << toggleWord(crosscarry) << '\n'
                         << "Inputhint:" << toggleWord(inputhint) << '\n'
                         << "Hints:" << toggleWord(hints) << '\n';
    return replacement.commit();
}
