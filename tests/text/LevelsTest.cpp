/*
 * Checks that a source's stored name gives a matching index, sort rank and display text, one table
 * row per source.
 */
#include "text/Levels.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(LevelsTest, SourcesReadAndSortByTheTable) {
    struct Case {
        const char* source;
        int index;
        int rank;
        const char* words;
    };
    // For the five levels rank equals index. TYPED has no index (-1) but still ranks 5, ahead of
    // unknown names at 6, so index and rank are not interchangeable.
    const Case cases[] = {
        {"BEGINNER", 0, 0, "Beginner"},
        {"NOVICE", 1, 1, "Novice"},
        {"INTERMEDIATE", 2, 2, "Intermediate"},
        {"ADVANCED", 3, 3, "Advanced"},
        {"EXPERT", 4, 4, "Expert"},
        {"TYPED", -1, 5, "Typed in"},
        // Names are matched exactly; anything else is shown as it stands and sorted last.
        {"expert", -1, 6, "expert"},
        {"", -1, 6, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        EXPECT_EQ(levels::indexOf(c.source), c.index);
        EXPECT_EQ(levels::rank(c.source), c.rank);
        EXPECT_EQ(levels::words(c.source), c.words);
    }
}

} // namespace
