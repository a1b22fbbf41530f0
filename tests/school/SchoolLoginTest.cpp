#include "school/SchoolLogin.hpp"
#include "support/RuntimeTree.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace fs = std::filesystem;
using testsupport::RuntimeTree;

namespace {

// The permission bits of a file.
unsigned modeOf(const std::string& path) {
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 ? (status.st_mode & 07777u) : 0u;
}

} // namespace

// The login is kept readable by the user alone even when the process would give new files
// to everyone, replaces a wider file left there, and reads back as it was written.
TEST(SchoolLoginTest, KeptForTheUserAloneAndReadBack) {
    RuntimeTree tree;
    const std::string folder = tree.file("data/pommavel");
    const mode_t umaskBefore = ::umask(0);
    const SchoolLogin login{"pommavel_m_0a1b", "s3cret=with=equals"};
    EXPECT_TRUE(login.save(folder));
    EXPECT_EQ(modeOf(folder + "/school-login"), 0600u);

    fs::permissions(folder + "/school-login", fs::perms::all);
    EXPECT_TRUE((SchoolLogin{"pommavel_m_ffff", "other"}.save(folder)));
    ::umask(umaskBefore);
    EXPECT_EQ(modeOf(folder + "/school-login"), 0600u);
    // Nothing but the file is left behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);

    EXPECT_TRUE(login.save(folder));
    const auto loaded = SchoolLogin::load(folder);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->role, login.role);
    EXPECT_EQ(loaded->password, login.password);
}

// A missing or partial file is no login; values that would break the file are not written.
TEST(SchoolLoginTest, PartialFilesAreNoLoginAndLineBreaksAreRefused) {
    RuntimeTree tree;
    const std::string folder = tree.path();
    EXPECT_FALSE(SchoolLogin::load(folder));
    EXPECT_FALSE(SchoolLogin::load(""));
    const std::vector<std::string> partial = {"", "role=pommavel_m_1\n", "password=x\n",
                                              "role=\npassword=x\n", "role=r\npassword=\n"};
    for (const std::string& text : partial) {
        tree.write("school-login", text);
        EXPECT_FALSE(SchoolLogin::load(folder)) << text;
    }
    tree.write("school-login", "role=r\r\npassword=p\r\n");
    ASSERT_TRUE(SchoolLogin::load(folder));
    EXPECT_EQ(SchoolLogin::load(folder)->password, "p");

    EXPECT_FALSE((SchoolLogin{"r", "p\nrole=evil"}.save(folder)));
    EXPECT_FALSE((SchoolLogin{"", "p"}.save(folder)));
    EXPECT_EQ(SchoolLogin::load(folder)->role, "r");
}
