#pragma once

#include <string>

namespace testsupport {

/// Absolute path of a file in the source tree.
std::string sourcePath(const std::string& relative);

/// A fresh temporary working directory holding links to the program's images, font, sound
/// and help page, but its own (empty) settings; the process works in it while the object lives.
class RuntimeTree {
public:
    RuntimeTree();
    ~RuntimeTree();
    RuntimeTree(const RuntimeTree&) = delete;
    RuntimeTree& operator=(const RuntimeTree&) = delete;

    /// The directory's absolute path.
    const std::string& path() const { return root; }
    /// Path of a file inside the directory.
    std::string file(const std::string& relative) const { return root + "/" + relative; }
    /// Reads a whole file of the directory ("" when it is missing).
    std::string read(const std::string& relative) const;
    /// Writes a whole file of the directory.
    void write(const std::string& relative, const std::string& contents) const;

private:
    std::string root;
    std::string previous;
};

} // namespace testsupport
