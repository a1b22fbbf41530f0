#pragma once

#include <filesystem>
#include <fstream>

/// Replaces a file in one rename: the new contents go to a temporary file of a unique name in
/// the same folder, which takes the target's place only when all of it was written. The file
/// at the target is therefore always either the whole old or the whole new contents, even
/// while another writer replaces the same file or another file in the same folder. The
/// temporary file is removed when the replacement is not committed or fails.
///
/// The same contents can instead be given a new name that no file has yet (placeAsNew), never
/// replacing a file that is there: for files that are added beside earlier ones.
class FileReplacement {
public:
    /// What came of giving the contents a new name.
    enum class Placing {
        /// The file stands under the new name, whole.
        Placed,
        /// A file of that name is there already; it was left as it was.
        NameTaken,
        /// The contents could not be written or given the name.
        Failed,
    };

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
    /// Flushes the new contents (at the first call) and gives them the name `name` in the same
    /// folder, whole and at once, only when no file has that name; the temporary file stays,
    /// so a taken name can be followed by another, until this object is gone. A file placed
    /// gets the permissions this process gives new files.
    Placing placeAsNew(const std::filesystem::path& name);

private:
    /// Closes the stream once and sets the permissions of a new file; false when a write
    /// failed.
    bool finishWriting();

    std::filesystem::path target;
    std::filesystem::path temporary;
    std::ofstream out;
    bool committed = false;
    /// The stream was closed: 1 when all of it was written, -1 when a write failed.
    int written = 0;
};
