/*
 * Checks how the documents folder is found, in two layers. The first test gives documentsFolderIn
 * the text of a user-dirs file and a home path, without touching the disk. The second runs
 * documentsFolder on a temporary tree, steering it through HOME and XDG_CONFIG_HOME.
 */
#include "platform/DocumentsFolder.hpp"
#include "support/RuntimeTree.hpp"
#include "support/ScopedEnvironment.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace fs = std::filesystem;
using testsupport::RuntimeTree;
using testsupport::ScopedEnvironment;

TEST(DocumentsFolderTest, TheFolderNamedInUserDirs) {
    struct Case {
        const char* text;
        const char* expected;
    };
    // A value counts only when it is closed in double quotes and is absolute or starts with $HOME
    // as a whole word: $HOMEWORK/x is refused, not read as $HOME followed by WORK/x. Anything else
    // gives an empty string.
    const Case cases[] = {
        {"# comment\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_DOCUMENTS_DIR=\"$HOME/Documents\"\n",
         "/home/kim/Documents"},
        {"XDG_DOCUMENTS_DIR=\"/srv/papers\"\r\n", "/srv/papers"},
        {"  XDG_DOCUMENTS_DIR=\"$HOME/My \\\"Work\\\"\"\n", "/home/kim/My \"Work\""},
        // The home folder itself, as when the folder was switched off.
        {"XDG_DOCUMENTS_DIR=\"$HOME\"\n", "/home/kim"},
        // The last line naming it wins, as in a shell.
        {"XDG_DOCUMENTS_DIR=\"$HOME/Old\"\nXDG_DOCUMENTS_DIR=\"$HOME/New\"\n", "/home/kim/New"},
        {"", ""},
        {"# XDG_DOCUMENTS_DIR=\"$HOME/Commented\"\n", ""},
        {"XDG_DOCUMENTS_DIR=$HOME/Unquoted\n", ""},
        {"XDG_DOCUMENTS_DIR=\"relative/path\"\n", ""},
        {"XDG_DOCUMENTS_DIR=\"$HOMEWORK/x\"\n", ""},
        {"XDG_DOCUMENTS_DIR=\"$HOME/Unclosed\n", ""},
        {"XDG_DOWNLOAD_DIR=\"$HOME/Downloads\"\n", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(documentsFolderIn(c.text, "/home/kim"), c.expected);
    }
}

TEST(DocumentsFolderTest, FoundThroughHomeAndTheConfigFolder) {
    RuntimeTree tree;
    const std::string home = tree.file("home");
    fs::create_directories(home + "/.config");
    fs::create_directories(home + "/Dokumente");
    fs::create_directories(tree.file("elsewhere/config"));
    fs::create_directories(tree.file("elsewhere/papers"));
    // Stays set to the end of the test, while the guards for XDG_CONFIG_HOME change beneath it.
    const ScopedEnvironment homeSet("HOME", home.c_str());
    {
        // With the variable unset, the file is looked for in .config under HOME.
        const ScopedEnvironment noConfig("XDG_CONFIG_HOME", nullptr);
        // No user-dirs.dirs: the home folder.
        EXPECT_EQ(documentsFolder(), fs::path(home));
        tree.write("home/.config/user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n");
        EXPECT_EQ(documentsFolder(), fs::path(home + "/Dokumente"));
        // A named folder that is not there: the home folder.
        tree.write("home/.config/user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"$HOME/Missing\"\n");
        EXPECT_EQ(documentsFolder(), fs::path(home));
    }
    tree.write("elsewhere/config/user-dirs.dirs",
               "XDG_DOCUMENTS_DIR=\"" + tree.file("elsewhere/papers") + "\"\n");
    const ScopedEnvironment config("XDG_CONFIG_HOME", tree.file("elsewhere/config").c_str());
    // The file under HOME still names a missing folder and would give home, so this answer can
    // only come from XDG_CONFIG_HOME.
    EXPECT_EQ(documentsFolder(), fs::path(tree.file("elsewhere/papers")));
}
