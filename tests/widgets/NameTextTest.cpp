#include "widgets/NameText.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

struct ShownCase {
    const char* name;
    const char* shown;
};

// Letters of the scripts the shipped font holds are kept; those of scripts it lacks, and
// control characters, become "?" one for one.
const ShownCase kShown[] = {
    {"Mia", "Mia"},
    {"Zo\xC3\xAB", "Zo\xC3\xAB"},                             // Zoë
    {"\xC5\x81ukasz", "\xC5\x81ukasz"},                       // Łukasz
    {"\xD0\x90\xD0\xBD\xD1\x8F", "\xD0\x90\xD0\xBD\xD1\x8F"}, // Аня (Cyrillic)
    {"\xE6\x98\x8E", "?"},                                    // 明
    {"\xE0\xA4\x85\xE0\xA4\xA8\xE0\xA5\x81", "???"},          // अनु
    {"Ana \xF0\x9F\x98\x80", "Ana ?"},                        // an emoji
    {"Li\xE6\x98\x8E"
     "a",
     "Li?a"},
    {"Tab\there", "Tab?here"},
    {"", ""},
};

TEST(NameText, ALetterTheFontCannotDrawShowsAsAQuestionMark) {
    for (const ShownCase& c : kShown) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(NameText::drawable(std::string(c.name)), c.shown);
    }
    // The box the font draws for a missing letter is not mistaken for a letter of its own.
    EXPECT_FALSE(NameText::drawable(sf::Uint32(0x4E00)));
    EXPECT_TRUE(NameText::drawable(sf::Uint32('?')));
}

TEST(NameText, ANameWiderThanItsPlaceIsCutWithAnEllipsis) {
    const unsigned size = 24;
    const float room = 200;
    // A short name stays whole.
    EXPECT_EQ(NameText::fitting("Mia", size, room), "Mia");

    // 500 letters: cut to as many as fit with "..." after them.
    const std::string long500(500, 'W');
    const std::string cut = NameText::fitting(long500, size, room);
    ASSERT_GE(cut.size(), 4u);
    EXPECT_EQ(cut.substr(cut.size() - 3), "...");
    EXPECT_LE(NameText::width(cut, size), room);
    const std::string letters = cut.substr(0, cut.size() - 3);
    EXPECT_EQ(letters, std::string(letters.size(), 'W'));
    // One letter more would not fit.
    EXPECT_GT(NameText::width(letters + "W...", size), room);

    // A cut never splits a letter of two bytes, and letters the font lacks are "?" first.
    const std::string start = std::string(60, 'x') + "\xC3\xAB"; // 60 x and an ë
    const float justRoom = NameText::width(start + "...", size) + 1;
    EXPECT_EQ(NameText::fitting(start + "\xE6\x98\x8E"
                                        "abc",
                                size, justRoom),
              start + "...");
    EXPECT_EQ(NameText::fitting(start + "\xE6\x98\x8E", size, 1000), start + "?");

    // Not even one letter fits.
    EXPECT_EQ(NameText::fitting(long500, size, 1), "...");
}

} // namespace
