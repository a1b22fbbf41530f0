/*
 * Keeps the program's settings as text lines of the form "Key:word" and reads them back. load()
 * and fromLines() share the parser readLines(), while save() writes what toLines() produces, so a
 * key added to one side needs its match on the other. Unknown words fall back to a fixed value
 * instead of failing.
 */
#include "settings/Settings.hpp"

#include "platform/FileReplacement.hpp"
#include "platform/WriteAccess.hpp"
#include "text/Levels.hpp"
#include "text/Translation.hpp"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <system_error>

namespace fs = std::filesystem;

namespace {

static_assert(EXPERT + 1 == levels::count, "every difficulty has its place in the levels' table");

// A word the file does not know reads as the hardest level.
Difficulty difficultyFromWord(const std::string& word) {
    // indexOf gives the word's place in the levels' table, which the static_assert above ties to
    // the Difficulty values; a negative result means the word is not there.
    const int level = levels::indexOf(word);
    return level < 0 ? EXPERT : static_cast<Difficulty>(level);
}

const char* difficultyWord(Difficulty level) {
    // The range check keeps the index inside the table: a value outside BEGINNER to EXPERT is
    // written as EXPERT's word.
    return levels::generated[level >= BEGINNER && level <= EXPERT ? level : EXPERT].name;
}

int toggleFromWord(const std::string& word) {
    // Only the exact word "ON" switches a toggle on; "on" or "1" reads as off.
    return word == "ON" ? 1 : 0;
}

const char* toggleWord(int toggle) {
    return toggle == 1 ? "ON" : "OFF";
}

} // namespace

bool Settings::load() {
    std::error_code error;
    // True only when the check itself worked and found no file; if the path could not be examined,
    // this stays false.
    createdFresh = !fs::exists(fs::path(path), error) && !error;
    std::ifstream in(path, std::ios::binary);
    if (!in.is_open()) {
        // The fields keep the values they had, because readLines() has not run.
        return false;
    }
    readLines(in);
    return true;
}

std::string Settings::toLines() const {
    std::ostringstream out;
    out << "Difficulty:" << difficultyWord(difficulty) << '\n'
        << "Autosetup:" << toggleWord(autosetup) << '\n'
        << "Direction:" << (direction == RTOL ? "RTOL" : "LTOR") << '\n'
        << "Autozeroes:" << toggleWord(autozeroes) << '\n'
        << "Highlight:" << toggleWord(highlight) << '\n'
        << "Crosscarry:" << toggleWord(crosscarry) << '\n'
        << "Inputhint:" << toggleWord(inputhint) << '\n'
        << "Hints:" << toggleWord(hints) << '\n'
        << "Coach:" << toggleWord(coach) << '\n';
    // Written only when on, as is the language when set. readLines() clears both before reading,
    // so a missing line means off or no language.
    if (largecarries == 1) {
        out << "Largecarries:ON\n";
    }
    if (!language.empty()) {
        out << "Language:" << language << '\n';
    }
    return out.str();
}

// Accepts two or three small letters, optionally followed by an underscore and two capitals: "de"
// and "pt_BR" pass, while "de_" fails because its region part is one character long instead of
// three.
bool Settings::languageCodeShape(const std::string& code) {
    const auto small = [](char c) { return c >= 'a' && c <= 'z'; };
    const auto capital = [](char c) { return c >= 'A' && c <= 'Z'; };
    const std::size_t letters = code.find('_') == std::string::npos ? code.size() : code.find('_');
    if (letters < 2 || letters > 3 || !std::all_of(code.begin(), code.begin() + letters, small)) {
        return false;
    }
    const std::string region = code.substr(letters);
    return region.empty() || (region.size() == 3 && capital(region[1]) && capital(region[2]));
}

void Settings::fromLines(const std::string& lines) {
    std::istringstream in(lines);
    readLines(in);
}

void Settings::readLines(std::istream& in) {
    // Files from before the coach have no Coach line: the program behaves as it did for them.
    coach = 0;
    // Settings outside these resets keep their current value when their line is missing.
    largecarries = 0;
    language.clear();
    for (;;) {
        std::string key;
        std::string value;
        // Reads up to the colon, then one word as the value. At the end of the input the key stays
        // empty, which ends the loop below; a last line without a line end is still handled first.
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
        } else if (key == "Coach") {
            coach = toggleFromWord(value);
        } else if (key == "Largecarries") {
            largecarries = toggleFromWord(value);
        } else if (key == "Language") {
            // Only a language the program knows by name is kept.
            language = languageCodeShape(value) && wording::languageName(value) != value
                           ? value
                           : std::string();
        }
        if (key.empty()) {
            return;
        }
        // Skips the rest of the line, line end included; otherwise the next key would begin with
        // that line end and match nothing.
        in.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
    }
}

// The new contents replace the file in one rename (see FileReplacement): the file on disk is
// always either the old or the new nine lines, even while another program saves into the same
// folder.
bool Settings::save() const {
    const fs::path target(path);
    fs::path folder = target.parent_path();
    // A bare file name has no parent path, so its folder is the current one.
    if (folder.empty()) {
        folder = ".";
    }
    std::error_code error;
    const bool targetExists = fs::exists(target, error);
    // The folder must be writable because the rename changes its entries. The file is checked too,
    // since a rename can replace a write-protected file on some systems.
    if (!writableByUs(folder) || (targetExists && !writableByUs(target))) {
        return false;
    }

    FileReplacement replacement(target);
    if (!replacement.ready()) {
        return false;
    }
    replacement.stream() << toLines();
    return replacement.commit();
}
