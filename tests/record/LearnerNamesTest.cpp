#include "record/LearnerNames.hpp"

#include <gtest/gtest.h>

#include <string>

// Names are compared without case in the letters children's names are written with; SQLite's
// own comparison folds ASCII alone, so "ZOË" and "Zoë" would be two learners there.
TEST(LearnerNames, CapitalsAndSmallLettersAreOneNameAcrossEuropeanAlphabets) {
    struct Case {
        const char* a;
        const char* b;
        bool same;
    };
    const Case cases[] = {
        {"Mia", "MIA", true},        {"ZOË", "Zoë", true}, // Latin-1
        {"SØREN", "søren", true},                          // Latin-1, a letter past the times sign
        {"José", "JOSÉ", true},                            //
        {"łukasz", "Łukasz", true}, // Latin Extended-A, odd capital (Ł U+0141)
        {"ŽOFIE", "žofie", true},   // Latin Extended-A, odd capital (Ž U+017D)
        {"ŠTĚPÁN", "štěpán", true}, // Latin Extended-A, even capitals
        {"ŸVES", "ÿves", true},     // Ÿ lives apart from ÿ
        {"ΑΝΝΑ", "αννα", true},     // Greek
        {"ОЛЯ", "оля", true},       // Cyrillic
        {"Zoe", "Zoë", false},      // a different letter, not a case
        {"Mia×", "Mia÷", false},    // signs are no letters
        {"Lukasz", "Łukasz", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " / " + c.b);
        EXPECT_EQ(LearnerNames::sameName(c.a, c.b), c.same);
    }
}

TEST(LearnerNames, LengthIsCountedInCharactersAfterTrimming) {
    EXPECT_EQ(LearnerNames::trimmed("  Mia Berg \t"), "Mia Berg");
    EXPECT_EQ(LearnerNames::trimmed(" \t "), "");
    EXPECT_EQ(LearnerNames::characters("Łukasz"), 6);
    EXPECT_EQ(LearnerNames::characters("Zoë 🦊"), 5);

    std::string thirty;
    for (int i = 0; i < kMaxLearnerNameLength; ++i) {
        thirty += "é"; // two bytes each: sixty bytes, thirty characters
    }
    EXPECT_EQ(LearnerNames::check(thirty), LearnerChange::Done);
    EXPECT_EQ(LearnerNames::check(thirty + "a"), LearnerChange::TooLong);
    EXPECT_EQ(LearnerNames::check(""), LearnerChange::EmptyName);
}
