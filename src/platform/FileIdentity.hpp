#pragma once

#include <optional>
#include <string>

/// Who a file on disk is and what state it is in: the device and inode name the file itself
/// (a file renamed over it is another one), the size and modification time tell a change of
/// its contents.
struct FileIdentity {
    unsigned long long device = 0;
    unsigned long long inode = 0;
    unsigned long long size = 0;
    /// Last modification, in nanoseconds since the epoch (whole seconds on Windows).
    unsigned long long modifiedNanoseconds = 0;

    /// The identity of the file at `path` now; nothing when it is not there.
    static std::optional<FileIdentity> of(const std::string& path);

    /// True when both name the same file (device and inode), whatever its contents.
    bool sameFileAs(const FileIdentity& other) const {
        return device == other.device && inode == other.inode;
    }
};
