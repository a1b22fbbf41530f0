/*
 * Checks which folder dataFolder derives from pairs of XDG_DATA_HOME and HOME values.
 */
#include "platform/DataFolder.hpp"
#include "support/ScopedEnvironment.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using testsupport::ScopedEnvironment;

// The data folder follows XDG_DATA_HOME when it is an absolute path, else the home folder.
TEST(DataFolderTest, FollowsXdgDataHomeElseHome) {
    struct Case {
        const char* dataHome;
        const char* home;
        std::string expected;
    };
    // An empty or relative XDG_DATA_HOME counts as unset. With neither variable there is no folder
    // to name, and the result is empty.
    const std::vector<Case> cases = {
        {"/srv/data", "/home/ana", "/srv/data/pommavel"},
        {nullptr, "/home/ana", "/home/ana/.local/share/pommavel"},
        {"", "/home/ana", "/home/ana/.local/share/pommavel"},
        {"relative/data", "/home/ana", "/home/ana/.local/share/pommavel"},
        {nullptr, nullptr, ""},
    };
    for (const Case& each : cases) {
        // Both variables are set or removed for each case, so none sees the values of the one
        // before.
        ScopedEnvironment dataHome("XDG_DATA_HOME", each.dataHome);
        ScopedEnvironment home("HOME", each.home);
        EXPECT_EQ(dataFolder(), each.expected)
            << (each.dataHome ? each.dataHome : "(unset)") << " " << (each.home ? each.home : "");
    }
}
