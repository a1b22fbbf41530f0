/*
 * Checks that a FileIdentity follows the file itself and not its path, size or contents, and that
 * a missing file has none.
 */
#include "platform/FileIdentity.hpp"
#include "support/RuntimeTree.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;
using testsupport::RuntimeTree;

TEST(FileIdentityTest, SameFileWhenRewrittenInPlaceAnotherWhenRenamedOver) {
    RuntimeTree tree;
    EXPECT_FALSE(FileIdentity::of(tree.file("a.txt")).has_value());
    tree.write("a.txt", "one");
    const auto first = FileIdentity::of(tree.file("a.txt"));
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(first->size, 3u);

    // The unnamed stream closes at the end of this statement, so the added bytes are in the file
    // before its size is read.
    std::ofstream(tree.file("a.txt"), std::ios::app) << "two";
    const auto grown = FileIdentity::of(tree.file("a.txt"));
    ASSERT_TRUE(grown.has_value());
    EXPECT_TRUE(grown->sameFileAs(*first));
    EXPECT_EQ(grown->size, 6u);

    // Another file renamed over it is another file, even with the same contents.
    tree.write("b.txt", "onetwo");
    // Both files exist side by side until here, so they cannot share an identity.
    fs::rename(tree.file("b.txt"), tree.file("a.txt"));
    const auto replaced = FileIdentity::of(tree.file("a.txt"));
    ASSERT_TRUE(replaced.has_value());
    EXPECT_FALSE(replaced->sameFileAs(*first));
}
