/*
 * Reads and writes a small key=value file holding one role and one password. save() writes a
 * complete temporary file beside the target and then renames it over the old one, so a failed save
 * leaves the earlier login in place. load() accepts only a file that gives both values, and save()
 * refuses values that load() could not read back.
 */
#include "school/SchoolLogin.hpp"

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <system_error>

#ifdef _WIN32
#include <io.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace {

const char* const kFileName = "school-login";

// Writes all of `text` to `fd`; false on any failure.
bool writeAll(int fd, const std::string& text) {
    // One write may take only part of the text, so `done` moves on by what was accepted and the
    // rest is offered again.
    std::size_t done = 0;
    while (done < text.size()) {
#ifdef _WIN32
        const int wrote = _write(fd, text.data() + done, static_cast<unsigned>(text.size() - done));
#else
        const ssize_t wrote = ::write(fd, text.data() + done, text.size() - done);
#endif
        // A signal that interrupts the call before it wrote anything is no failure. This test must
        // come before the next, which gives up on any negative count, and on 0 so that the loop
        // can't spin.
        if (wrote < 0 && errno == EINTR) {
            continue;
        }
        if (wrote <= 0) {
            return false;
        }
        done += static_cast<std::size_t>(wrote);
    }
    return true;
}

} // namespace

std::optional<SchoolLogin> SchoolLogin::load(const std::string& folder) {
    if (folder.empty()) {
        return std::nullopt;
    }
    std::ifstream file(fs::path(folder) / kFileName);
    if (!file) {
        return std::nullopt;
    }
    SchoolLogin login;
    bool role = false;
    bool password = false;
    std::string line;
    while (std::getline(file, line)) {
        // Accepts files with Windows line ends; otherwise the carriage return would become part of
        // the value.
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        // rfind from position 0 matches only at the start of the line. Only the prefix is cut off,
        // so a value may itself contain "=". Other lines are skipped, and if a key is repeated the
        // last one counts.
        if (line.rfind("role=", 0) == 0) {
            login.role = line.substr(5);
            role = true;
        } else if (line.rfind("password=", 0) == 0) {
            login.password = line.substr(9);
            password = true;
        }
    }
    if (!role || !password || login.role.empty() || login.password.empty()) {
        return std::nullopt;
    }
    return login;
}

bool SchoolLogin::save(const std::string& folder) const {
    // A line break in either value would make the file read back as something else.
    if (folder.empty() || role.empty() || password.empty() ||
        role.find_first_of("\r\n") != std::string::npos ||
        password.find_first_of("\r\n") != std::string::npos) {
        return false;
    }
    std::error_code error;
    // The error is not tested here: if the folder could not be made, opening the temporary file
    // fails and save() returns false.
    fs::create_directories(folder, error);
    const fs::path target = fs::path(folder) / kFileName;
    std::random_device entropy;
    // In the same folder as the target, so the rename stays within one file system. The random
    // suffix keeps two saves from sharing a name, and the exclusive open fails if the file exists
    // already.
    const fs::path temporary =
        fs::path(folder) / (std::string(kFileName) + ".new-" + std::to_string(entropy()));
    const std::string text = "role=" + role + "\npassword=" + password + "\n";
#ifdef _WIN32
    const int fd = _open(temporary.string().c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY,
                         _S_IREAD | _S_IWRITE);
    if (fd < 0) {
        return false;
    }
    const bool written = writeAll(fd, text);
    const bool closed = _close(fd) == 0;
#else
    // Readable by the user alone from the moment it exists, never widened by the umask.
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        return false;
    }
    // The data is forced to disk before the rename, so that a crash can't leave the new name on a
    // file whose contents never arrived.
    const bool written = writeAll(fd, text) && ::fsync(fd) == 0;
    const bool closed = ::close(fd) == 0;
#endif
    // A failed close counts too, since a delayed write error may show only there.
    if (!written || !closed) {
        fs::remove(temporary, error);
        return false;
    }
    // Replaces an existing login in one step; a reader finds either the old file or the new one.
    fs::rename(temporary, target, error);
    if (error) {
        fs::remove(temporary, error);
        return false;
    }
    return true;
}
