/*
 * Asks the permission bits first and the system's own access check second, so the answer is yes
 * only when both agree.
 */
#include "platform/WriteAccess.hpp"

#include <system_error>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

bool writableByUs(const std::filesystem::path& path) {
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::file_status status = fs::status(path, error);
    // A failed status lookup counts as not writable rather than throwing.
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
