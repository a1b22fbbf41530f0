#pragma once

#include <filesystem>
#include <fstream>

/// Replaces a file in one rename: the new contents go to a temporary file of a unique name in
/// the same folder, which takes the target's place only when all of it was written. The file
/// at the target is therefore always either the whole old or the whole new contents, even
/// while another writer replaces the same file or another file in the same folder. The
/// temporary file is removed when the replacement is not committed or fails.
class FileReplacement {
public:
    /// Creates the temporary file beside `target`; see ready().
    explicit FileReplacement(std::filesystem::path targetPath);
    ~FileReplacement();
    FileReplacement(const FileReplacement&) = delete;
    FileReplacement& operator=(const FileReplacement&) = delete;

    /// True when the temporary file could be created and opened for writing.
    bool ready() const { return out.is_open(); }
    /// Where the new contents are written.
    std::ofstream& stream() { return out; }
    /// The temporary file's name (empty when none could be made).
    const std::filesystem::path& temporaryPath() const { return temporary; }

    /// Flushes the new contents and renames them over the target, keeping the target's
    /// permissions (a new file gets those this process gives new files); false, with the
    /// target untouched and the temporary file removed, when any of that fails.
    bool commit();

private:
    std::filesystem::path target;
    std::filesystem::path temporary;
    std::ofstream out;
    bool committed = false;
};
