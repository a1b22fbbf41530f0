#include "settings/Settings.hpp"

#include "app/Platform.hpp"
#include "text/Levels.hpp"

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <system_error>

#ifdef _WIN32
#include <atomic>
#include <fcntl.h>
#include <io.h>
#include <process.h>
#include <sys/stat.h>
#else
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace {

static_assert(EXPERT + 1 == levels::count, "every difficulty has its place in the levels' table");

// A word the file does not know reads as the hardest level.
Difficulty difficultyFromWord(const std::string& word) {
    const int level = levels::indexOf(word);
    return level < 0 ? EXPERT : static_cast<Difficulty>(level);
}

const char* difficultyWord(Difficulty level) {
    return levels::generated[level >= BEGINNER && level <= EXPERT ? level : EXPERT].name;
}

int toggleFromWord(const std::string& word) {
    return word == "ON" ? 1 : 0;
}

const char* toggleWord(int toggle) {
    return toggle == 1 ? "ON" : "OFF";
}

// Creates a new, empty file with a name no other writer uses, in the folder of `target`, and
// returns its name; an empty path when none could be made.
fs::path createTemporaryBeside(const fs::path& target) {
#ifdef _WIN32
    // The process id keeps other programs off the name, the counter other threads of this one;
    // the exclusive create settles any clash left over from an earlier run.
    static std::atomic<unsigned> counter{0};
    for (int attempt = 0; attempt < 100; ++attempt) {
        fs::path name = target;
        name += ".tmp-" + std::to_string(_getpid()) + "-" + std::to_string(counter++);
        const int handle =
            _wopen(name.c_str(), _O_CREAT | _O_EXCL | _O_WRONLY | _O_BINARY, _S_IREAD | _S_IWRITE);
        if (handle >= 0) {
            _close(handle);
            return name;
        }
        if (errno != EEXIST) {
            return {};
        }
    }
    return {};
#else
    std::string pattern = target.string() + ".tmp-XXXXXX";
    const int handle = mkstemp(pattern.data());
    if (handle < 0) {
        return {};
    }
    close(handle);
    return pattern;
#endif
}

// The permissions a newly created file gets from this process: read and write for everybody
// less the file creation mask. mkstemp makes its files private, which a settings file that
// did not exist before should not stay.
fs::perms newFilePermissions() {
    const fs::perms readWrite = fs::perms::owner_read | fs::perms::owner_write |
                                fs::perms::group_read | fs::perms::group_write |
                                fs::perms::others_read | fs::perms::others_write;
#ifdef _WIN32
    return readWrite;
#else
    // The mask can only be read by setting it, which would race with other threads; Linux
    // shows it in the process status, elsewhere the usual mask is assumed.
    fs::perms mask = fs::perms::group_write | fs::perms::others_write;
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("Umask:", 0) == 0) {
            mask = static_cast<fs::perms>(std::strtoul(line.c_str() + 6, nullptr, 8)) &
                   fs::perms::mask;
            break;
        }
    }
    return readWrite & ~mask;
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
        } else if (key == "Hints") {
            hints = toggleFromWord(value);
        }
        if (key.empty()) {
            return true;
        }
        in.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
    }
}

// The new contents go to a temporary file of a unique name beside the old one, which then
// replaces it in one rename: the file on disk is always either the old or the new eight lines,
// even while another program saves into the same folder.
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

    const fs::perms permissions =
        targetExists ? fs::status(target, error).permissions() : newFilePermissions();
    const fs::path temporary = createTemporaryBeside(target);
    if (temporary.empty()) {
        return false;
    }
    bool written = false;
    {
        // A stream that failed to open fails every write and the close, so `written` stays
        // false.
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << "Difficulty:" << difficultyWord(difficulty) << '\n'
            << "Autosetup:" << toggleWord(autosetup) << '\n'
            << "Direction:" << (direction == RTOL ? "RTOL" : "LTOR") << '\n'
            << "Autozeroes:" << toggleWord(autozeroes) << '\n'
            << "Highlight:" << toggleWord(highlight) << '\n'
            << "Crosscarry:" << toggleWord(crosscarry) << '\n'
            << "Inputhint:" << toggleWord(inputhint) << '\n'
            << "Hints:" << toggleWord(hints) << '\n';
        out.flush();
        out.close();
        written = !out.fail();
    }
    if (written) {
        fs::permissions(temporary, permissions, error);
        fs::rename(temporary, target, error);
        if (!error) {
            return true;
        }
    }
    fs::remove(temporary, error);
    return false;
}
