// libFuzzer target for the settings reader: any bytes at all are a settings file. After each
// load the record must hold only legal values, and writing it out and reading it back into a
// record that starts from different values must give the same settings.

#include "settings/Settings.hpp"
#include "text/Translation.hpp"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace fs = std::filesystem;

namespace {

std::string workDir;

void removeWorkDir() {
    std::error_code ignored;
    fs::remove_all(workDir, ignored);
}

[[noreturn]] void fault(const char* what) {
    std::fprintf(stderr, "settings fuzz: %s\n", what);
    std::abort();
}

// A language read from the file is empty or a known code like "de" or "pt_BR", nothing else.
bool legalLanguage(const std::string& code) {
    const auto between = [](char c, char from, char to) { return c >= from && c <= to; };
    const std::size_t cut = code.find('_');
    const std::string letters = code.substr(0, cut);
    const std::string region = cut == std::string::npos ? "" : code.substr(cut + 1);
    for (const char c : letters) {
        if (!between(c, 'a', 'z')) {
            return false;
        }
    }
    for (const char c : region) {
        if (!between(c, 'A', 'Z')) {
            return false;
        }
    }
    // And only a language known by name.
    return code.empty() || ((letters.size() == 2 || letters.size() == 3) &&
                            (cut == std::string::npos || region.size() == 2) &&
                            wording::languageName(code) != code);
}

bool legal(const Settings& s) {
    const auto toggle = [](int value) { return value == 0 || value == 1; };
    return s.difficulty >= BEGINNER && s.difficulty <= EXPERT &&
           (s.direction == RTOL || s.direction == LTOR) && toggle(s.autosetup) &&
           toggle(s.autozeroes) && toggle(s.highlight) && toggle(s.crosscarry) &&
           toggle(s.inputhint) && toggle(s.hints) && toggle(s.coach) && toggle(s.largecarries) &&
           legalLanguage(s.language);
}

bool sameSaved(const Settings& a, const Settings& b) {
    return a.difficulty == b.difficulty && a.autosetup == b.autosetup &&
           a.direction == b.direction && a.autozeroes == b.autozeroes &&
           a.highlight == b.highlight && a.crosscarry == b.crosscarry &&
           a.inputhint == b.inputhint && a.hints == b.hints && a.coach == b.coach &&
           a.largecarries == b.largecarries && a.language == b.language;
}

// The canonical file for a record, written out here independently of the writer.
std::string canonical(const Settings& s) {
    static const char* const levels[] = {"BEGINNER", "NOVICE", "INTERMEDIATE", "ADVANCED",
                                         "EXPERT"};
    const auto word = [](int toggle) { return toggle == 1 ? "ON" : "OFF"; };
    return std::string("Difficulty:") + levels[s.difficulty] + "\n" +
           "Autosetup:" + word(s.autosetup) + "\n" +
           "Direction:" + (s.direction == RTOL ? "RTOL" : "LTOR") + "\n" +
           "Autozeroes:" + word(s.autozeroes) + "\n" + "Highlight:" + word(s.highlight) + "\n" +
           "Crosscarry:" + word(s.crosscarry) + "\n" + "Inputhint:" + word(s.inputhint) + "\n" +
           "Hints:" + word(s.hints) + "\n" + "Coach:" + word(s.coach) + "\n" +
           // The large carries' line is written only while they are on.
           (s.largecarries == 1 ? "Largecarries:ON\n" : "") +
           // And the language's only when one is chosen.
           (s.language.empty() ? "" : "Language:" + s.language + "\n");
}

std::string readAll(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Every saved field changed to another legal value, so a line the reader misses shows.
void flip(Settings& s) {
    s.difficulty = static_cast<Difficulty>((s.difficulty + 1) % 5);
    s.direction = s.direction == RTOL ? LTOR : RTOL;
    s.autosetup = 1 - s.autosetup;
    s.autozeroes = 1 - s.autozeroes;
    s.highlight = 1 - s.highlight;
    s.crosscarry = 1 - s.crosscarry;
    s.inputhint = 1 - s.inputhint;
    s.hints = 1 - s.hints;
    s.coach = 1 - s.coach;
    s.largecarries = 1 - s.largecarries;
    s.language = s.language.empty() ? "fr" : "";
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    std::error_code error;
    fs::path base = fs::temp_directory_path(error);
    if (error) {
        base = ".";
    }
    std::string pattern = (base / "pommavel-fuzz-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
        fault("cannot make a working directory");
    }
    workDir = pattern;
    std::atexit(removeWorkDir);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string input = workDir + "/settings.txt";
    const std::string copy = workDir + "/copy.txt";
    {
        std::ofstream out(input, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }

    // Read once over the defaults and once over a record with every value changed: both
    // must end legal.
    Settings loaded(input);
    if (!loaded.load()) {
        fault("an existing file was reported unreadable");
    }
    Settings overOthers(input);
    flip(overOthers);
    if (!overOthers.load()) {
        fault("an existing file was reported unreadable (second read)");
    }
    if (!legal(loaded) || !legal(overOthers)) {
        fault("a loaded record holds an illegal value");
    }

    // Save, check the text, and read it back into a record that differs in every setting.
    Settings writer = loaded;
    writer.path = copy;
    if (!writer.save()) {
        fault("save into a writable folder failed");
    }
    if (readAll(copy) != canonical(loaded)) {
        fault("the saved file is not the canonical lines");
    }
    Settings reread(copy);
    reread.difficulty = loaded.difficulty;
    reread.direction = loaded.direction;
    reread.autosetup = loaded.autosetup;
    reread.autozeroes = loaded.autozeroes;
    reread.highlight = loaded.highlight;
    reread.crosscarry = loaded.crosscarry;
    reread.inputhint = loaded.inputhint;
    reread.hints = loaded.hints;
    reread.coach = loaded.coach;
    reread.largecarries = loaded.largecarries;
    reread.language = loaded.language;
    flip(reread);
    if (!reread.load() || !sameSaved(reread, loaded)) {
        fault("save followed by load does not give the same settings");
    }
    return 0;
}
