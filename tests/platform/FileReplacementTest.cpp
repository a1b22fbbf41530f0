/*
 * Checks the two ways a FileReplacement can put its contents in place: commit, which takes over
 * the target's name, and placeAsNew, which refuses a name already in use. In both, the text goes
 * through stream into a temporary file first, and the object removes what is left of that file
 * when it ends. The tests therefore put each object in a scope of its own where they look at the
 * folder afterwards. Two of them set the process-wide umask and put it back.
 */
#include "platform/FileReplacement.hpp"
#include "support/RuntimeTree.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <sys/stat.h>

namespace fs = std::filesystem;
using testsupport::RuntimeTree;

namespace {

// The order of a directory listing is unspecified, so callers sort the names, expect a single one
// or only count them.
std::vector<std::string> filesIn(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    return names;
}

} // namespace

TEST(FileReplacementTest, CommitReplacesTheWholeFileAndKeepsItsPermissions) {
    RuntimeTree tree;
    fs::create_directory(tree.file("box"));
    tree.write("box/notes.txt", "old contents that are longer than the new\n");
    // Narrower than a new file usually gets, so permissions that were not carried over would show.
    fs::permissions(tree.file("box/notes.txt"), fs::perms::owner_read | fs::perms::owner_write);

    FileReplacement replacement(tree.file("box/notes.txt"));
    ASSERT_TRUE(replacement.ready());
    // A rename is atomic only within one file system, so the temporary file has to sit beside its
    // target.
    EXPECT_EQ(replacement.temporaryPath().parent_path(), fs::path(tree.file("box")));
    replacement.stream() << "new\n";
    // Until the commit the old file stands.
    EXPECT_EQ(tree.read("box/notes.txt"), "old contents that are longer than the new\n");
    ASSERT_TRUE(replacement.commit());

    EXPECT_EQ(tree.read("box/notes.txt"), "new\n");
    EXPECT_EQ(fs::status(tree.file("box/notes.txt")).permissions(),
              fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(filesIn(tree.file("box")), std::vector<std::string>{"notes.txt"});
}

TEST(FileReplacementTest, ANewFileGetsThePermissionsOfAnyNewFile) {
    RuntimeTree tree;
    // Fixes the mask so that the result is known: 0666 without 022 is 0644. The old mask is put
    // back because it holds for the whole process.
    const mode_t previous = umask(022);
    {
        FileReplacement replacement(tree.file("fresh.txt"));
        replacement.stream() << "x";
        ASSERT_TRUE(replacement.commit());
    }
    umask(previous);
    // The temporary file starts private; the file it becomes is as readable as any other.
    EXPECT_EQ(fs::status(tree.file("fresh.txt")).permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                  fs::perms::others_read);
}

TEST(FileReplacementTest, WhatIsNotCommittedLeavesNoTrace) {
    RuntimeTree tree;
    fs::create_directory(tree.file("box"));
    tree.write("box/notes.txt", "old\n");
    {
        FileReplacement abandoned(tree.file("box/notes.txt"));
        ASSERT_TRUE(abandoned.ready());
        abandoned.stream() << "half of it";
    }
    EXPECT_EQ(tree.read("box/notes.txt"), "old\n");
    EXPECT_EQ(filesIn(tree.file("box")), std::vector<std::string>{"notes.txt"});

    // The target's place is taken by a folder: the rename fails and the temporary goes.
    fs::create_directory(tree.file("box/taken"));
    fs::create_directory(tree.file("box/taken/inside"));
    {
        FileReplacement blocked(tree.file("box/taken"));
        blocked.stream() << "new\n";
        EXPECT_FALSE(blocked.commit());
    }
    // Only notes.txt and the folder taken remain, with no temporary file beside them.
    EXPECT_EQ(filesIn(tree.file("box")).size(), 2u);
    EXPECT_TRUE(fs::is_directory(tree.file("box/taken/inside")));
}

TEST(FileReplacementTest, AFolderThatIsNotThereGivesNoReplacement) {
    RuntimeTree tree;
    FileReplacement replacement(tree.file("missing/notes.txt"));
    EXPECT_FALSE(replacement.ready());
    // Calling commit on an object that never became ready is allowed and reports failure; it does
    // not create the folder either.
    EXPECT_FALSE(replacement.commit());
    EXPECT_FALSE(fs::exists(tree.file("missing")));
}

// Placing as new never takes the place of a file: a taken name is left as it was and the same
// contents can go to the next name; the placed file is whole, readable as any new file, and
// the temporary file goes with the object.
TEST(FileReplacementTest, PlaceAsNewNeverReplacesAFile) {
    RuntimeTree tree;
    fs::create_directory(tree.file("box"));
    tree.write("box/report.csv", "earlier\n");
    const mode_t mask = umask(022);
    {
        FileReplacement file(tree.file("box/report.csv"));
        ASSERT_TRUE(file.ready());
        file.stream() << "new\n";
        // A taken name leaves the contents unspent, which is what lets the next call place them
        // under another name.
        EXPECT_EQ(file.placeAsNew(tree.file("box/report.csv")),
                  FileReplacement::Placing::NameTaken);
        EXPECT_EQ(tree.read("box/report.csv"), "earlier\n");
        EXPECT_EQ(file.placeAsNew(tree.file("box/report-2.csv")), FileReplacement::Placing::Placed);
        EXPECT_EQ(tree.read("box/report-2.csv"), "new\n");
        // The file this object has just placed counts as taken like any other.
        EXPECT_EQ(file.placeAsNew(tree.file("box/report-2.csv")),
                  FileReplacement::Placing::NameTaken);
        // Failed is kept apart from NameTaken, since trying further names cannot help when the
        // folder is missing.
        EXPECT_EQ(file.placeAsNew(tree.file("missing/report.csv")),
                  FileReplacement::Placing::Failed);
    }
    umask(mask);
    EXPECT_EQ(fs::status(tree.file("box/report-2.csv")).permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                  fs::perms::others_read);
    std::vector<std::string> names = filesIn(tree.file("box"));
    // After sorting, report-2.csv comes first because '-' orders before '.' in ASCII.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"report-2.csv", "report.csv"}));
}
