// Settings files that no one wrote by hand on purpose: binary bytes, huge lines, huge files.
// Whatever the bytes, reading them follows the same word rules and leaves a legal record.
#include "settings/Settings.hpp"
#include "support/RuntimeTree.hpp"

#include <gtest/gtest.h>

#include <random>
#include <string>

using testsupport::RuntimeTree;

namespace {

const char* const kFile = "resources/settings.txt";

// Spelling out the six characters keeps the answer independent of the locale and of whether char
// is signed. NUL is not among them, so it counts as part of a word.
bool isWhitespace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// An independent reading of the file rules over a byte string, to compare the loader with.
void readByTheRules(const std::string& text, Settings& s) {
    std::size_t at = 0;
    for (;;) {
        // The key is everything up to the next colon, newlines and spaces included. A line without
        // a colon therefore spoils the next one: "junk\nHints:ON" gives the key "junk\nHints",
        // which matches no setting.
        const std::size_t colon = text.find(':', at);
        const std::string key =
            text.substr(at, colon == std::string::npos ? std::string::npos : colon - at);
        // With no colon left, the rest of the text is the key and the value is empty, so a bare
        // "Hints" at the end still sets hints to 0.
        at = colon == std::string::npos ? text.size() : colon + 1;
        // This skip crosses newlines. In "Hints:\nDirection:RTOL" the value is "Direction:RTOL",
        // so hints becomes 0 and direction stays as it was.
        while (at < text.size() && isWhitespace(text[at])) {
            ++at;
        }
        const std::size_t start = at;
        while (at < text.size() && !isWhitespace(text[at])) {
            ++at;
        }
        const std::string value = text.substr(start, at - start);
        const int on = value == "ON" ? 1 : 0;
        if (key == "Difficulty") {
            // Any other word, even an empty one, falls through to EXPERT, so a known key always
            // replaces the old level with a legal one.
            s.difficulty = value == "BEGINNER"       ? BEGINNER
                           : value == "NOVICE"       ? NOVICE
                           : value == "INTERMEDIATE" ? INTERMEDIATE
                           : value == "ADVANCED"     ? ADVANCED
                                                     : EXPERT;
        } else if (key == "Direction") {
            s.direction = value == "RTOL" ? RTOL : LTOR;
        } else if (key == "Autosetup") {
            s.autosetup = on;
        } else if (key == "Autozeroes") {
            s.autozeroes = on;
        } else if (key == "Highlight") {
            s.highlight = on;
        } else if (key == "Crosscarry") {
            s.crosscarry = on;
        } else if (key == "Inputhint") {
            s.inputhint = on;
        } else if (key == "Hints") {
            s.hints = on;
        }
        // An empty key ends the reading, at the end of the text or at a line that starts with a
        // colon, whatever follows it. Checking this late is harmless because an empty key matches
        // no setting above.
        if (key.empty()) {
            return;
        }
        // The rest of the value's line is dropped: "Hints:ON Direction:RTOL" sets hints only.
        const std::size_t lineEnd = text.find('\n', at);
        at = lineEnd == std::string::npos ? text.size() : lineEnd + 1;
    }
}

void expectLegal(const Settings& s) {
    EXPECT_GE(s.difficulty, BEGINNER);
    EXPECT_LE(s.difficulty, EXPERT);
    EXPECT_TRUE(s.direction == RTOL || s.direction == LTOR);
    for (int toggle :
         {s.autosetup, s.autozeroes, s.highlight, s.crosscarry, s.inputhint, s.hints}) {
        EXPECT_TRUE(toggle == 0 || toggle == 1) << toggle;
    }
}

void expectSameRecord(const Settings& a, const Settings& b) {
    EXPECT_EQ(a.difficulty, b.difficulty);
    EXPECT_EQ(a.autosetup, b.autosetup);
    EXPECT_EQ(a.direction, b.direction);
    EXPECT_EQ(a.autozeroes, b.autozeroes);
    EXPECT_EQ(a.highlight, b.highlight);
    EXPECT_EQ(a.crosscarry, b.crosscarry);
    EXPECT_EQ(a.inputhint, b.inputhint);
    EXPECT_EQ(a.hints, b.hints);
    // No key sets this field, so comparing it checks that loading leaves the starting value alone.
    EXPECT_EQ(a.directionChangeable, b.directionChangeable);
}

// Loads `text` over `start` and checks the result against the independent reading.
void expectLoadedByTheRules(const RuntimeTree& tree, const std::string& text,
                            const Settings& start) {
    tree.write(kFile, text);
    // Both records begin with the same values, so a setting the text never names must keep its
    // starting value in each.
    Settings loaded = start;
    EXPECT_TRUE(loaded.load());
    Settings expected = start;
    readByTheRules(text, expected);
    expectSameRecord(loaded, expected);
    expectLegal(loaded);
}

// Pieces that make random texts come close to real settings lines.
const char* const kPieces[] = {"Difficulty", "Autosetup",   "Direction", "Autozeroes", "Highlight",
                               "Crosscarry", "Inputhint",   "Hints",     "BEGINNER",   "NOVICE",
                               "ADVANCED",   "EXPERT",      "RTOL",      "LTOR",       "ON",
                               "OFF",        ":",           "\n",        "\r\n",       " ",
                               "\t",         "\xEF\xBB\xBF"};

std::string randomText(std::mt19937& random) {
    // This counts parts, not characters: 60 pieces of ten letters make 600 bytes, and 0 gives an
    // empty file.
    std::uniform_int_distribution<int> length(0, 60);
    std::uniform_int_distribution<int> kind(0, 2);
    // The upper bound is inclusive, hence the minus one; it follows the array when pieces are
    // added.
    std::uniform_int_distribution<int> piece(0, int(sizeof(kPieces) / sizeof(kPieces[0])) - 1);
    // Drawn as int because the standard does not allow character types for this distribution.
    std::uniform_int_distribution<int> byte(0, 255);
    std::string text;
    for (int n = length(random); n > 0; --n) {
        if (kind(random) == 0) {
            text += static_cast<char>(byte(random));
        } else {
            text += kPieces[piece(random)];
        }
    }
    return text;
}

// Starting from random values rather than the defaults exposes a loader that resets settings the
// text does not mention.
Settings randomRecord(std::mt19937& random) {
    std::uniform_int_distribution<int> level(BEGINNER, EXPERT);
    std::uniform_int_distribution<int> bit(0, 1);
    Settings s;
    s.difficulty = static_cast<Difficulty>(level(random));
    s.autosetup = bit(random);
    // Relies on RTOL and LTOR having the values 0 and 1; otherwise expectLegal could reject a
    // record that loading never touched.
    s.direction = static_cast<Direction>(bit(random));
    s.directionChangeable = bit(random) == 1;
    s.autozeroes = bit(random);
    s.highlight = bit(random);
    s.crosscarry = bit(random);
    s.inputhint = bit(random);
    s.hints = bit(random);
    return s;
}

} // namespace

TEST(SettingsBadInputTest, RandomTextsLoadByTheWordRules) {
    RuntimeTree tree;
    // The fixed seed repeats the same texts on each run with the same standard library, so the
    // round number in the trace is enough to find a failing one.
    std::mt19937 random(20240521);
    for (int round = 0; round < 3000; ++round) {
        const std::string text = randomText(random);
        SCOPED_TRACE(testing::Message() << "round " << round);
        expectLoadedByTheRules(tree, text, randomRecord(random));
        // Stops at the first bad round, so one fault does not fill the log with thousands of
        // repeats.
        if (testing::Test::HasFailure()) {
            break;
        }
    }
}

TEST(SettingsBadInputTest, RandomBinaryLoadsLegally) {
    RuntimeTree tree;
    std::mt19937 random(7);
    std::uniform_int_distribution<int> length(0, 4096);
    std::uniform_int_distribution<int> byte(0, 255);
    for (int round = 0; round < 200; ++round) {
        std::string text(static_cast<std::size_t>(length(random)), '\0');
        for (char& c : text) {
            c = static_cast<char>(byte(random));
        }
        SCOPED_TRACE(testing::Message() << "round " << round);
        expectLoadedByTheRules(tree, text, randomRecord(random));
    }
}

TEST(SettingsBadInputTest, EveryByteAsAValueOrAKey) {
    RuntimeTree tree;
    std::string text;
    // Whitespace bytes take a different path from the rest: for a space, the skip runs over the
    // newline and the next space, and the value becomes ":ON", which sets highlight to 0.
    for (int b = 0; b < 256; ++b) {
        text += "Highlight:";
        text += static_cast<char>(b);
        text += "\n";
        text += static_cast<char>(b);
        text += ":ON\n";
    }
    expectLoadedByTheRules(tree, text, Settings());
}

TEST(SettingsBadInputTest, NulBytesAreOrdinaryCharacters) {
    RuntimeTree tree;
    // The explicit length keeps the text from ending at the first NUL. It is 14 + 1 + 14 + 14 + 14
    // = 57 and must change with the literal.
    const std::string text("Autosetup:OFF\n\0Highlight:OFF\nInputhint:O\0N\nCrosscarry:OFF", 57);
    ASSERT_EQ(text.back(), 'F');
    tree.write(kFile, text);
    Settings s;
    EXPECT_TRUE(s.load());
    EXPECT_EQ(s.autosetup, 0);
    // The NUL belongs to the key, which then is not "Highlight", so the default of 1 remains.
    EXPECT_EQ(s.highlight, 1);
    EXPECT_EQ(s.inputhint, 0);
    EXPECT_EQ(s.crosscarry, 0);
}

TEST(SettingsBadInputTest, VeryLongLinesDoNotHideTheLinesAfterThem) {
    RuntimeTree tree;
    const std::string longWord(1 << 20, 'x');
    // The long word serves in turn as an unknown key, as a value other than ON and as ignored text
    // after a value; the third line puts a megabyte of spaces before its value.
    const std::string text = longWord + ":ON\n" + "Autosetup:" + longWord + "\n" +
                             "Inputhint:" + std::string(1 << 20, ' ') + "ON\n" + "Highlight:OFF " +
                             longWord + "\n";
    tree.write(kFile, text);
    Settings s;
    EXPECT_TRUE(s.load());
    EXPECT_EQ(s.autosetup, 0);
    EXPECT_EQ(s.inputhint, 1);
    EXPECT_EQ(s.highlight, 0);
}

TEST(SettingsBadInputTest, MultiMegabyteFilesLoad) {
    RuntimeTree tree;
    std::string lines;
    while (lines.size() < (8u << 20)) {
        lines += "Inputhint:ON\nInputhint:OFF\n";
    }
    // Placed last, so ADVANCED shows that the loader reached the end of the file; the repeated key
    // before it ends on OFF, and the last one wins.
    lines += "Difficulty:ADVANCED\n";
    tree.write(kFile, lines);
    Settings s;
    EXPECT_TRUE(s.load());
    EXPECT_EQ(s.inputhint, 0);
    EXPECT_EQ(s.difficulty, ADVANCED);

    // The first, second and fourth shapes are one huge key without a colon, the third stops at
    // once on an empty key, and the last has an empty value and so gives EXPERT.
    const std::string shapes[] = {std::string(6u << 20, 'k'), std::string(6u << 20, '\n'),
                                  std::string(6u << 20, ':'), std::string(6u << 20, '\0'),
                                  "Difficulty:" + std::string(6u << 20, ' ')};
    for (const std::string& text : shapes) {
        tree.write(kFile, text);
        Settings t;
        EXPECT_TRUE(t.load());
        Settings expected;
        readByTheRules(text, expected);
        expectSameRecord(t, expected);
        expectLegal(t);
    }
}
