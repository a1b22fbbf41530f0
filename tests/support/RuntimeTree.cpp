/*
 * Builds a temporary directory tree and moves the whole process into it until the object is
 * destroyed. `resources` is a real folder with links inside, so files written directly in it stay
 * out of the source tree. The working directory is shared by the process, so nested objects must
 * end in reverse order.
 */
#include "support/RuntimeTree.hpp"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <stdlib.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace testsupport {

std::string sourcePath(const std::string& relative) {
    return std::string(POMMAVEL_SOURCE_DIR) + "/" + relative;
}

RuntimeTree::RuntimeTree() {
    // mkdtemp replaces the six X characters in place, so this string becomes the path.
    std::string pattern = (fs::temp_directory_path() / "pommavel-test-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("cannot make a temporary directory");
    }
    root = pattern;
    fs::create_directories(root + "/resources");
    for (const char* sub : {"images", "fonts", "sounds"}) {
        fs::create_directory_symlink(sourcePath(std::string("resources/") + sub),
                                     root + "/resources/" + sub);
    }
    fs::create_directory_symlink(sourcePath("Help"), root + "/Help");
    // Changing directory comes last: if an earlier step throws, no destructor runs to change it
    // back.
    previous = fs::current_path().string();
    fs::current_path(root);
}

RuntimeTree::~RuntimeTree() {
    std::error_code ignored;
    fs::current_path(previous, ignored);
    // Restore write access that a test may have taken away before removing everything.
    fs::permissions(root + "/resources", fs::perms::owner_all, fs::perm_options::add, ignored);
    // remove_all deletes symbolic links without following them, so the linked source folders keep
    // their contents.
    fs::remove_all(root, ignored);
}

std::string RuntimeTree::read(const std::string& relative) const {
    std::ifstream in(file(relative), std::ios::binary);
    std::ostringstream contents;
    contents << in.rdbuf();
    return contents.str();
}

void RuntimeTree::write(const std::string& relative, const std::string& contents) const {
    std::ofstream out(file(relative), std::ios::binary | std::ios::trunc);
    out << contents;
}

} // namespace testsupport
