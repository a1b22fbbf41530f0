#include "platform/HelpViewer.hpp"
#include "support/RuntimeTree.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace fs = std::filesystem;

namespace {

/// Puts a stand-in `xdg-open` first on PATH that writes its arguments, one a line, to a file,
/// and ends with the given status.
class StandInViewer {
public:
    explicit StandInViewer(const testsupport::RuntimeTree& tree, int status = 0)
        : bin(tree.file("bin")), record(tree.file("viewer-args.txt")) {
        const char* path = std::getenv("PATH");
        previousPath = path != nullptr ? path : "";
        fs::create_directories(bin);
        std::ofstream script(bin + "/xdg-open");
        script << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > '" << record << "'\nexit " << status
               << "\n";
        script.close();
        fs::permissions(bin + "/xdg-open", fs::perms::owner_all);
        setenv("PATH", (bin + ":" + previousPath).c_str(), 1);
    }
    ~StandInViewer() { setenv("PATH", previousPath.c_str(), 1); }

    /// What the viewer was given: the argument count, then each argument, one a line.
    std::string recorded() const {
        std::ifstream in(record);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    std::string bin;
    std::string record;
    std::string previousPath;
};

/// Calls reapChildren until every started helper is collected (at most a few seconds); adds
/// the quick failures it reports to `failures`. `late` pretends every collection happens that
/// long after now.
bool waitForChildren(std::size_t* failures = nullptr,
                     std::chrono::seconds late = std::chrono::seconds(0)) {
    for (int i = 0; i < 500 && pendingChildren() > 0; ++i) {
        const std::size_t failed = reapChildren(std::chrono::steady_clock::now() + late);
        if (failures != nullptr) {
            *failures += failed;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return pendingChildren() == 0;
}

} // namespace

TEST(HelpViewerTest, HelpGoesToTheViewerAsOneAbsolutePathAndTheHelperIsCollected) {
    testsupport::RuntimeTree tree;
    StandInViewer viewer(tree);

    EXPECT_TRUE(openHelpPage());
    EXPECT_EQ(pendingChildren(), 1u);
    std::size_t failures = 0;
    ASSERT_TRUE(waitForChildren(&failures));
    EXPECT_EQ(failures, 0u);
    EXPECT_EQ(viewer.recorded(), "1\n" + helpPagePath() + "\n");
    EXPECT_EQ(helpPagePath(), (fs::current_path() / "Help/help.html").string());
}

TEST(HelpViewerTest, PathIsPassedVerbatimWithoutAShell) {
    testsupport::RuntimeTree tree;
    StandInViewer viewer(tree);
    // A working directory whose name a shell would split, expand and run.
    const std::string awkward = tree.file("it's $(touch gotcha); a *dir*");
    fs::create_directories(awkward);
    fs::current_path(awkward);

    openHelpPage();
    ASSERT_TRUE(waitForChildren());
    EXPECT_EQ(viewer.recorded(), "1\n" + awkward + "/Help/help.html\n");
    EXPECT_FALSE(fs::exists(awkward + "/gotcha"));
    EXPECT_FALSE(fs::exists(tree.file("gotcha")));
}

TEST(HelpViewerTest, MissingViewerIsReportedAtOnce) {
    testsupport::RuntimeTree tree;
    const char* path = std::getenv("PATH");
    const std::string previousPath = path != nullptr ? path : "";
    fs::create_directories(tree.file("empty"));
    setenv("PATH", tree.file("empty").c_str(), 1);

    EXPECT_FALSE(openHelpPage());
    EXPECT_EQ(pendingChildren(), 0u);
    setenv("PATH", previousPath.c_str(), 1);
}

// A viewer launcher that gives up (no browser, or one that refuses to start) ends with a
// failing status at once; one that fails long after its start had shown the page already.
TEST(HelpViewerTest, AViewerFailingAtOnceIsReportedOnceAndALateFailureIsNot) {
    testsupport::RuntimeTree tree;
    StandInViewer viewer(tree, 3);

    EXPECT_TRUE(openHelpPage());
    std::size_t failures = 0;
    ASSERT_TRUE(waitForChildren(&failures));
    EXPECT_EQ(failures, 1u);
    EXPECT_EQ(reapChildren(), 0u) << "reported once";

    EXPECT_TRUE(openHelpPage());
    failures = 0;
    ASSERT_TRUE(waitForChildren(&failures, std::chrono::seconds(60)));
    EXPECT_EQ(failures, 0u);
}

TEST(HelpViewerTest, CollectingHelpersLeavesOtherChildrenToTheirOwners) {
    testsupport::RuntimeTree tree;
    StandInViewer viewer(tree);
    pid_t other = 0;
    char program[] = "true";
    char* argv[] = {program, nullptr};
    ASSERT_EQ(posix_spawnp(&other, "true", nullptr, nullptr, argv, environ), 0);

    openHelpPage();
    ASSERT_TRUE(waitForChildren());
    // The unrelated child is still there to be waited for by whoever started it.
    int status = -1;
    EXPECT_EQ(waitpid(other, &status, 0), other);
    EXPECT_TRUE(WIFEXITED(status));
}

// The page in the learner's language when it is there, its language without the region next,
// English otherwise; the viewer is handed the page chosen.
TEST(HelpViewerTest, OpensTheHelpPageOfTheLanguageWhenItIsThere) {
    struct Case {
        const char* language;
        std::vector<std::string> present;
        const char* opened;
    };
    const Case cases[] = {
        {"", {"help.de.html"}, "help.html"},
        {"en", {"help.en.html"}, "help.html"},
        {"de", {"help.de.html", "help.fr.html"}, "help.de.html"},
        {"fr", {"help.de.html"}, "help.html"},
        {"pt_BR", {"help.pt_BR.html", "help.pt.html"}, "help.pt_BR.html"},
        {"pt_BR", {"help.pt.html"}, "help.pt.html"},
        {"pt_BR", {"help.es.html"}, "help.html"},
        {"pt", {"help.pt_BR.html"}, "help.html"},
        {"uk", {}, "help.html"},
    };
    testsupport::RuntimeTree tree;
    StandInViewer viewer(tree);
    int place = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.language) + " -> " + c.opened);
        // Each case in a folder of its own, beside an English page.
        const std::string site = tree.file("site" + std::to_string(place++));
        fs::create_directories(site + "/Help");
        std::ofstream(site + "/Help/help.html") << "English";
        for (const std::string& page : c.present) {
            std::ofstream(site + "/Help/" + page) << page;
        }
        fs::current_path(site);

        EXPECT_EQ(helpPageFor(c.language), std::string("Help/") + c.opened);
        EXPECT_EQ(helpPagePath(c.language), site + "/Help/" + c.opened);
        EXPECT_TRUE(openHelpPage(c.language));
        ASSERT_TRUE(waitForChildren());
        EXPECT_EQ(viewer.recorded(), "1\n" + site + "/Help/" + c.opened + "\n");
    }
}

TEST(HelpViewerTest, AFolderNamedLikeTheLanguagesPageIsNotOpened) {
    testsupport::RuntimeTree tree;
    const std::string site = tree.file("site");
    fs::create_directories(site + "/Help/help.de.html");
    fs::current_path(site);
    EXPECT_EQ(helpPageFor("de"), "Help/help.html");
}
