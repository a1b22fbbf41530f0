#pragma once

#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace testsupport {

/// A tmpfs of `bytes` mounted on a temporary folder while it lives.
class SmallDisk {
public:
    explicit SmallDisk(std::size_t bytes) {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "pommavel-disk-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) {
            return;
        }
        folder = pattern;
        const std::string options = "size=" + std::to_string(bytes);
        mounted =
            geteuid() == 0 && mount("tmpfs", folder.c_str(), "tmpfs", 0, options.c_str()) == 0;
    }
    ~SmallDisk() {
        if (mounted) {
            umount2(folder.c_str(), MNT_DETACH);
        }
        if (!folder.empty()) {
            rmdir(folder.c_str());
        }
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool ready() const { return mounted; }
    std::string file(const std::string& name) const { return folder + "/" + name; }

    /// Fills every byte left with a file of its own.
    void fill() const {
        const int out = open(file("filler").c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        if (out < 0) {
            return;
        }
        // Smaller and smaller writes until not a byte more goes in.
        for (std::size_t chunk = 64 * 1024; chunk > 0; chunk /= 4) {
            const std::vector<char> bytes(chunk, 'x');
            while (write(out, bytes.data(), chunk) > 0) {
            }
        }
        close(out);
    }
    /// Gives back `bytes` of the filler's room (all of it when none are given).
    void giveRoom(std::uintmax_t bytes = 0) const {
        std::error_code error;
        const std::uintmax_t size = std::filesystem::file_size(file("filler"), error);
        if (error || bytes == 0 || bytes >= size) {
            std::filesystem::remove(file("filler"), error);
            return;
        }
        std::filesystem::resize_file(file("filler"), size - bytes, error);
    }

private:
    std::string folder;
    bool mounted = false;
};

} // namespace testsupport

/// Skips the test, saying why, when the small disk could not be mounted.
#define SKIP_WITHOUT_SMALL_DISK(disk)                                                              \
    if (!(disk).ready()) {                                                                         \
        GTEST_SKIP() << "a tmpfs could not be mounted (the test needs root): not tested";          \
    }
