#include "platform/AccountName.hpp"

#include <gtest/gtest.h>

// The account's comment field holds the full name before its first comma; the rest (room,
// telephone numbers) is no part of the name.
TEST(AccountName, TheFullNameIsTheCommentUpToItsFirstComma) {
    struct Case {
        const char* comment;
        const char* name;
    };
    const Case cases[] = {
        {"Mia Berg,Room 4,,", "Mia Berg"},
        {"Søren Kierkegaard", "Søren Kierkegaard"},
        {"  Zoë  ,", "Zoë"},
        {",,,", ""},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.comment);
        EXPECT_EQ(AccountName::fullNameOf(c.comment), c.name);
    }
}
