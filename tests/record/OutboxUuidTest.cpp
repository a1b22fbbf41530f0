/*
 * Checks that random UUIDs carry their version and variant marks and do not repeat, that a step's
 * UUID depends only on its question's UUID and its ordinal, and which spellings count as well
 * formed.
 */
#include "record/OutboxUuid.hpp"

#include <gtest/gtest.h>

#include <set>
#include <string>

TEST(OutboxUuid, RandomUuidsAreVersionFourAndDiffer) {
    std::set<std::string> seen;
    for (int i = 0; i < 200; ++i) {
        const std::string uuid = OutboxUuid::random();
        ASSERT_TRUE(OutboxUuid::wellFormed(uuid)) << uuid;
        EXPECT_EQ(uuid[14], '4');
        // Index 19 opens the fourth group, whose top two bits must be 10, so its hex digit runs
        // from 8 (1000) to b (1011).
        EXPECT_NE(std::string("89ab").find(uuid[19]), std::string::npos) << uuid;
        seen.insert(uuid);
    }
    EXPECT_EQ(seen.size(), 200u);
}

// A step's UUID: SHA-1 over the question's 16 bytes and the ordinal in decimal, as version 5.
TEST(OutboxUuid, StepUuidsFollowFromTheQuestionAndThePlace) {
    const std::string question = "6ba7b810-9dad-11d1-80b4-00c04fd430c8";
    // Python: uuid.uuid5(uuid.UUID(question), "0") and "1".
    EXPECT_EQ(OutboxUuid::forStep(question, 0), "6af613b6-569c-5c22-9c37-2ed93f31d3af");
    EXPECT_EQ(OutboxUuid::forStep(question, 1), "b04965e6-a9bb-591f-8f8a-1adcb2c8dc39");
    EXPECT_NE(OutboxUuid::forStep(question, 1),
              OutboxUuid::forStep("6ba7b811-9dad-11d1-80b4-00c04fd430c8", 1));
}

TEST(OutboxUuid, WellFormedTakesOnlyLowerCaseHexInFiveGroups) {
    struct Case {
        const char* text;
        bool ok;
    };
    // The last case has the full 36 characters and four hyphens, but one hyphen sits at the end:
    // checking the length or counting hyphens would not be enough to refuse it.
    const Case cases[] = {
        {"6ba7b810-9dad-11d1-80b4-00c04fd430c8", true},
        {"6BA7B810-9DAD-11D1-80B4-00C04FD430C8", false},
        {"6ba7b8109dad11d180b400c04fd430c8", false},
        {"6ba7b810-9dad-11d1-80b4-00c04fd430c", false},
        {"6ba7b810-9dad-11d1-80b4-00c04fd430cg", false},
        {"6ba7b810-9dad-11d180b4-00c04fd430c8-", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(OutboxUuid::wellFormed(c.text), c.ok) << c.text;
    }
}
