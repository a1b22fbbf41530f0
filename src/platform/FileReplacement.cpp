#include "platform/FileReplacement.hpp"

#include <cerrno>
#include <string>
#include <system_error>
#include <utility>

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <atomic>
#include <fcntl.h>
#include <io.h>
#include <process.h>
#include <sys/stat.h>
#else
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace {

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
// less the file creation mask. mkstemp makes its files private, which a file that did not
// exist before should not stay.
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

FileReplacement::FileReplacement(fs::path targetPath)
    : target(std::move(targetPath)), temporary(createTemporaryBeside(target)) {
    if (!temporary.empty()) {
        out.open(temporary, std::ios::binary | std::ios::trunc);
    }
}

FileReplacement::~FileReplacement() {
    // After placeAsNew the placed file holds the contents under its own name.
    if (!committed && !temporary.empty()) {
        out.close();
        std::error_code error;
        fs::remove(temporary, error);
    }
}

bool FileReplacement::finishWriting() {
    if (written == 0) {
        // A stream that failed to open fails every write and the close, so a failed write
        // shows here.
        out.flush();
        out.close();
        written = out.fail() ? -1 : 1;
    }
    return written > 0;
}

bool FileReplacement::commit() {
    if (committed || temporary.empty() || !finishWriting()) {
        return false;
    }
    std::error_code error;
    const fs::file_status existing = fs::status(target, error);
    const fs::perms permissions =
        !error && fs::exists(existing) ? existing.permissions() : newFilePermissions();
    fs::permissions(temporary, permissions, error);
    error.clear();
    fs::rename(temporary, target, error);
    if (error) {
        return false;
    }
    committed = true;
    return true;
}

FileReplacement::Placing FileReplacement::placeAsNew(const fs::path& name) {
    if (committed || temporary.empty() || !finishWriting()) {
        return Placing::Failed;
    }
    std::error_code error;
    fs::permissions(temporary, newFilePermissions(), error);
#ifdef _WIN32
    // A second name for the same file comes whole or not at all, and never takes the place of
    // a file that is there; a file system without such names gets a copy.
    if (CreateHardLinkW(name.c_str(), temporary.c_str(), nullptr)) {
        return Placing::Placed;
    }
    DWORD code = GetLastError();
    if (code == ERROR_ALREADY_EXISTS || code == ERROR_FILE_EXISTS) {
        return Placing::NameTaken;
    }
    if (CopyFileW(temporary.c_str(), name.c_str(), TRUE)) {
        return Placing::Placed;
    }
    code = GetLastError();
    return code == ERROR_ALREADY_EXISTS || code == ERROR_FILE_EXISTS ? Placing::NameTaken
                                                                     : Placing::Failed;
#else
    // A second name for the same file comes whole or not at all, and never takes the place of
    // a file that is there.
    if (::link(temporary.c_str(), name.c_str()) == 0) {
        return Placing::Placed;
    }
    if (errno == EEXIST) {
        return Placing::NameTaken;
    }
    // A file system without hard links: claim the name with an empty file of our own, then
    // move a whole copy of the contents over it.
    const int claim = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0666);
    if (claim < 0) {
        return errno == EEXIST ? Placing::NameTaken : Placing::Failed;
    }
    ::close(claim);
    const fs::path copy = createTemporaryBeside(name);
    const bool copied =
        !copy.empty() &&
        fs::copy_file(temporary, copy, fs::copy_options::overwrite_existing, error) && !error;
    if (copied) {
        fs::permissions(copy, newFilePermissions(), error);
        error.clear();
        fs::rename(copy, name, error);
    }
    if (!copied || error) {
        std::error_code ignored;
        fs::remove(copy, ignored);
        fs::remove(name, ignored);
        return Placing::Failed;
    }
    return Placing::Placed;
#endif
}
