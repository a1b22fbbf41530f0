/*
 * Takes a snapshot of a file's identity and state from one stat call, so all its fields describe
 * the same moment. The platforms differ only in how the modification time is read.
 */
#include "platform/FileIdentity.hpp"

#include <sys/stat.h>
#include <sys/types.h>

std::optional<FileIdentity> FileIdentity::of(const std::string& path) {
#ifdef _WIN32
    struct _stat64 info;
    if (_stat64(path.c_str(), &info) != 0) {
        return std::nullopt;
    }
    const unsigned long long nanoseconds =
        static_cast<unsigned long long>(info.st_mtime) * 1000000000ULL;
#else
    struct stat info;
    // Any failure gives nothing, not just a missing file. A symbolic link is followed, so the
    // identity is its target's.
    if (stat(path.c_str(), &info) != 0) {
        return std::nullopt;
    }
#if defined(__APPLE__)
    const unsigned long long nanoseconds =
        static_cast<unsigned long long>(info.st_mtimespec.tv_sec) * 1000000000ULL +
        static_cast<unsigned long long>(info.st_mtimespec.tv_nsec);
#else
    // Widening before multiplying keeps the product in 64 bits: 2 s and 5 ns give 2000000005.
    const unsigned long long nanoseconds =
        static_cast<unsigned long long>(info.st_mtim.tv_sec) * 1000000000ULL +
        static_cast<unsigned long long>(info.st_mtim.tv_nsec);
#endif
#endif
    FileIdentity identity;
    identity.device = static_cast<unsigned long long>(info.st_dev);
    identity.inode = static_cast<unsigned long long>(info.st_ino);
    identity.size = static_cast<unsigned long long>(info.st_size);
    identity.modifiedNanoseconds = nanoseconds;
    return identity;
}
