/*
 * Checks how ServiceFile finds a named section in libpq's service files: first inside one given
 * file, then across the places chosen by HOME, PGSERVICEFILE and PGSYSCONFDIR. Files are written
 * into a temporary tree and the variables are pointed at it.
 */
#include "school/ServiceFile.hpp"

#include "support/RuntimeTree.hpp"
#include "support/ScopedEnvironment.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

using testsupport::RuntimeTree;
using testsupport::ScopedEnvironment;

namespace {

struct ServiceCase {
    const char* contents;
    bool pommavel;
};

// The name must fill the brackets and the brackets the line, apart from blanks and a carriage
// return around them. A longer name, a comment or a plain value does not count, and a missing file
// defines nothing.
TEST(ServiceFile, FindsOnlyAWholeSectionLine) {
    const std::vector<ServiceCase> cases = {
        {"[pommavel]\nhost=school\n", true},
        {"[other]\nhost=a\n\n  [pommavel]  \r\nhost=b\n", true},
        {"[pommavel-teacher]\nhost=school\n", false},
        {"# [pommavel]\nhost=school\n", false},
        {"host=pommavel\n", false},
        {"", false},
    };
    RuntimeTree tree;
    for (const ServiceCase& one : cases) {
        tree.write("services.conf", one.contents);
        EXPECT_EQ(ServiceFile::definesIn(tree.file("services.conf"), "pommavel"), one.pommavel)
            << one.contents;
    }
    EXPECT_FALSE(ServiceFile::definesIn(tree.file("missing.conf"), "pommavel"));
}

// Each block sets all three variables, so the outcome does not hang on the environment the tests
// run in. The two section names sit in different files, which shows which file was read.
TEST(ServiceFile, LooksWhereLibpqLooks) {
    RuntimeTree tree;
    std::filesystem::create_directories(tree.file("home"));
    std::filesystem::create_directories(tree.file("system"));
    tree.write("home/.pg_service.conf", "[pommavel]\n");
    tree.write("own.conf", "[pommavel-teacher]\n");
    tree.write("system/pg_service.conf", "[pommavel-teacher]\n");
    {
        // The user's own file in the home folder, when no other is named.
        ScopedEnvironment home("HOME", tree.file("home").c_str());
        ScopedEnvironment own("PGSERVICEFILE", nullptr);
        // This folder is never created, so only the user's file can supply a section.
        ScopedEnvironment system("PGSYSCONFDIR", tree.file("nowhere").c_str());
        EXPECT_TRUE(ServiceFile::defined("pommavel"));
        EXPECT_FALSE(ServiceFile::defined("pommavel-teacher"));
    }
    {
        // PGSERVICEFILE takes the home folder's place; the system's file is still read.
        ScopedEnvironment home("HOME", tree.file("home").c_str());
        ScopedEnvironment own("PGSERVICEFILE", tree.file("own.conf").c_str());
        ScopedEnvironment system("PGSYSCONFDIR", tree.file("nowhere").c_str());
        EXPECT_FALSE(ServiceFile::defined("pommavel"));
        EXPECT_TRUE(ServiceFile::defined("pommavel-teacher"));
    }
    {
        // The home folder now has no service file, leaving the system one as the only source.
        ScopedEnvironment home("HOME", tree.file("nowhere").c_str());
        ScopedEnvironment own("PGSERVICEFILE", nullptr);
        ScopedEnvironment system("PGSYSCONFDIR", tree.file("system").c_str());
        EXPECT_TRUE(ServiceFile::defined("pommavel-teacher"));
        EXPECT_FALSE(ServiceFile::defined("pommavel"));
        const std::vector<std::string> files = ServiceFile::candidates();
        // The system's file comes second, after the user's own place, and is listed by its full
        // path.
        ASSERT_EQ(files.size(), 2u);
        EXPECT_EQ(files[1], tree.file("system") + "/pg_service.conf");
    }
}

} // namespace
