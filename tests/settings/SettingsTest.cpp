/*
 * Checks how a Settings record is read from and written to its text file, and what becomes of that
 * file when a save fails or two writers save at once. Tests that touch the disk first make a
 * RuntimeTree, then load or save a record whose relative path leads into that tree. Values gathers
 * eight fields so that one comparison covers them: assign puts them into a record and valuesOf
 * takes them out. The reading rules sit in the table kLoadCases, which feeds one parameterised
 * test; the remaining tests cover saving, permissions, leftover files, and toLines and fromLines,
 * which work on text without a file.
 */
#include "settings/Settings.hpp"
#include "support/RuntimeTree.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#ifndef _WIN32
#include <csignal>
#include <sys/resource.h>
#endif

using testsupport::RuntimeTree;
namespace fs = std::filesystem;

namespace {

// The same relative path a default Settings uses, so what a test writes here through the tree is
// what Settings() loads.
const char* const kFile = "resources/settings.txt";

// The exact bytes a save of a default record must give, in the written order. The language tests
// append to it, so a change to the written format has to be made here too.
const std::string kDefaultFile = "Difficulty:BEGINNER\n"
                                 "Autosetup:ON\n"
                                 "Direction:RTOL\n"
                                 "Autozeroes:ON\n"
                                 "Highlight:ON\n"
                                 "Crosscarry:ON\n"
                                 "Inputhint:OFF\n"
                                 "Hints:ON\n"
                                 "Coach:ON\n";

// The file as it was before the Hints line existed.
const std::string kSevenLineDefaults = "Difficulty:BEGINNER\n"
                                       "Autosetup:ON\n"
                                       "Direction:RTOL\n"
                                       "Autozeroes:ON\n"
                                       "Highlight:ON\n"
                                       "Crosscarry:ON\n"
                                       "Inputhint:OFF\n";

// The eight saved fields, for comparing records in one go.
struct Values {
    // The tests fill this by position, so a new or moved field must be matched in valuesOf,
    // kDefaults, kAllChanged and the braces passed to assign. The int fields hold 0 for OFF and 1
    // for ON. Equal Values say nothing of coach, language, largecarries or directionChangeable;
    // tests check those by name.
    Difficulty difficulty;
    int autosetup;
    Direction direction;
    int autozeroes;
    int highlight;
    int crosscarry;
    int inputhint;
    int hints;

    // EXPECT_EQ needs this; a field left out here would go unchecked in the tests that compare
    // Values.
    bool operator==(const Values& o) const {
        return difficulty == o.difficulty && autosetup == o.autosetup && direction == o.direction &&
               autozeroes == o.autozeroes && highlight == o.highlight &&
               crosscarry == o.crosscarry && inputhint == o.inputhint && hints == o.hints;
    }
};

// GoogleTest uses this to print both records when a comparison fails, in place of raw bytes.
std::ostream& operator<<(std::ostream& out, const Values& v) {
    return out << "{difficulty " << v.difficulty << ", autosetup " << v.autosetup << ", direction "
               << v.direction << ", autozeroes " << v.autozeroes << ", highlight " << v.highlight
               << ", crosscarry " << v.crosscarry << ", inputhint " << v.inputhint << ", hints "
               << v.hints << "}";
}

// The braces follow the order of the fields in Values. Swapping two of the int fields would still
// compile and compare the wrong settings.
Values valuesOf(const Settings& s) {
    return {s.difficulty, s.autosetup,  s.direction, s.autozeroes,
            s.highlight,  s.crosscarry, s.inputhint, s.hints};
}

// Fields outside Values keep what the record had. That is why a default record changed through
// here is still expected to save Coach:ON.
void assign(Settings& s, const Values& v) {
    s.difficulty = v.difficulty;
    s.autosetup = v.autosetup;
    s.direction = v.direction;
    s.autozeroes = v.autozeroes;
    s.highlight = v.highlight;
    s.crosscarry = v.crosscarry;
    s.inputhint = v.inputhint;
    s.hints = v.hints;
}

// Inputhint is the one toggle that starts off, so a case that shows it being read has to turn it
// on, where the others are turned off.
const Values kDefaults{BEGINNER, 1, RTOL, 1, 1, 1, 0, 1};

// A default record with the given changes.
Values defaultsWith(void (*change)(Values&)) {
    // The change is a plain function pointer, so only a lambda without captures fits. Cases can
    // still use kAllChanged inside theirs because it is a namespace-level constant.
    Values v = kDefaults;
    change(v);
    return v;
}

// A literal with embedded NULs, without its terminating one.
template <std::size_t N> std::string bytes(const char (&text)[N]) {
    // Taking the length from the array type keeps what follows a NUL, where the constructor from a
    // plain pointer would stop at it. For the NUL case below the array has 31 chars, so the string
    // gets 30, with the NUL and the x among them.
    return std::string(text, N - 1);
}

// One file text and the record expected after loading it over the defaults. The name becomes part
// of the test's name, and text is a std::string so that it can hold a NUL.
struct LoadCase {
    const char* name;
    std::string text;
    Values expected;
};

// Shows a case by its name alone, so that line ends and odd bytes in the text stay out of the test
// output.
std::ostream& operator<<(std::ostream& out, const LoadCase& c) {
    return out << c.name;
}

// Gives the changed value of each of the eight fields in the opposite of the written order, so a
// reader that relied on line order would fail. The line end is a parameter because the same text
// must also load with a carriage return before each newline.
std::string allEightReversed(const char* lineEnd) {
    const std::vector<std::string> lines = {"Hints:OFF",     "Inputhint:ON",       "Crosscarry:OFF",
                                            "Highlight:OFF", "Autozeroes:OFF",     "Direction:LTOR",
                                            "Autosetup:OFF", "Difficulty:ADVANCED"};
    std::string text;
    for (const std::string& line : lines) {
        text += line + lineEnd;
    }
    return text;
}

// Differs from kDefaults in each of the eight fields, so a line that was not read shows up as a
// leftover default.
const Values kAllChanged{ADVANCED, 0, LTOR, 0, 0, 0, 1, 0};
// Stops before Hints so that users can add that line as they need it: with a line end, without
// one, or not at all.
const std::string kAllChangedSevenLines = "Difficulty:ADVANCED\nAutosetup:OFF\nDirection:LTOR\n"
                                          "Autozeroes:OFF\nHighlight:OFF\nCrosscarry:OFF\n"
                                          "Inputhint:ON\n";

// The expected results fit a reader that takes the key up to the colon, then one
// whitespace-delimited word as the value, then drops the rest of the line. An unknown word gives
// EXPERT, LTOR or OFF depending on the key, while an unknown key changes nothing. The byte order
// mark is a literal of its own because a hex escape runs on through hex digits and would swallow
// the D of Difficulty. The constants used here must be defined above, since namespace-level
// objects in one source file are initialised in order of definition.
const LoadCase kLoadCases[] = {
    {"Empty", "", kDefaults},
    {"CanonicalDefaults", kDefaultFile, kDefaults},
    {"AllChangedInWrittenOrder", kAllChangedSevenLines + "Hints:OFF\n", kAllChanged},
    {"AnyKeyOrder", allEightReversed("\n"), kAllChanged},
    {"CrLfLineEnds", allEightReversed("\r\n"), kAllChanged},
    // Files written before the Hints line existed: Hints keeps its default.
    {"SevenLineDefaults", kSevenLineDefaults, kDefaults},
    {"SevenLinesAllChanged", kAllChangedSevenLines, defaultsWith([](Values& v) {
         v = kAllChanged;
         // kAllChanged has hints at 0, but without a Hints line the default 1 must survive.
         v.hints = 1;
     })},
    {"HintsOff", "Hints:OFF\n", defaultsWith([](Values& v) { v.hints = 0; })},
    {"HintsOn", "Hints:OFF\nHints:ON\n", kDefaults},
    {"HintsInLowerCaseIsOff", "Hints:on\n", defaultsWith([](Values& v) { v.hints = 0; })},
    {"HintsOtherWordIsOff", "Hints:YES\n", defaultsWith([](Values& v) { v.hints = 0; })},
    {"HintsEmptyValueTakesTheNextLine", "Hints:\nInputhint:ON\n",
     defaultsWith([](Values& v) { v.hints = 0; })},
    {"HintsKeyIsCaseSensitive", "hints:OFF\nHINTS:OFF\nHint:OFF\n", kDefaults},
    {"HintsAsTheLastLineWithoutLineEnd", kAllChangedSevenLines + "Hints:OFF", kAllChanged},
    {"NoFinalLineEnd", "Autosetup:OFF\nInputhint:ON", defaultsWith([](Values& v) {
         v.autosetup = 0;
         v.inputhint = 1;
     })},
    {"Novice", "Difficulty:NOVICE\n", defaultsWith([](Values& v) { v.difficulty = NOVICE; })},
    {"Intermediate", "Difficulty:INTERMEDIATE\n",
     defaultsWith([](Values& v) { v.difficulty = INTERMEDIATE; })},
    {"Expert", "Difficulty:EXPERT\n", defaultsWith([](Values& v) { v.difficulty = EXPERT; })},
    {"ExpertInLowerCase", "Difficulty:expert\n",
     defaultsWith([](Values& v) { v.difficulty = EXPERT; })},
    {"NoviceMisCasedFallsToExpert", "Difficulty:Novice\n",
     defaultsWith([](Values& v) { v.difficulty = EXPERT; })},
    {"Ltor", "Direction:LTOR\n", defaultsWith([](Values& v) { v.direction = LTOR; })},
    {"LtorInLowerCase", "Direction:ltor\n", defaultsWith([](Values& v) { v.direction = LTOR; })},
    {"UnknownDirectionFallsToLtor", "Direction:X\n",
     defaultsWith([](Values& v) { v.direction = LTOR; })},
    {"OnInLowerCaseIsOff", "Highlight:on\n", defaultsWith([](Values& v) { v.highlight = 0; })},
    {"SpaceAfterColonIsSkipped", "Inputhint: ON\n",
     defaultsWith([](Values& v) { v.inputhint = 1; })},
    {"TabAfterColonIsSkipped", "Inputhint:\tON\n",
     defaultsWith([](Values& v) { v.inputhint = 1; })},
    {"SpaceBeforeColonIsAnotherKey", "Highlight :OFF\nInputhint :ON\n", kDefaults},
    {"OnlyTheFirstWordCounts", "Autosetup:OFF please\nHighlight:OFF\n", defaultsWith([](Values& v) {
         v.autosetup = 0;
         v.highlight = 0;
     })},
    {"EmptyValueTakesTheNextLine", "Difficulty:\nAutosetup:OFF\nHighlight:OFF\n",
     defaultsWith([](Values& v) {
         // The word taken as the value is \"Autosetup:OFF\", which is no known level and so gives
         // EXPERT. Autosetup was used up as that value and keeps its default 1; reading goes on
         // normally with Highlight.
         v.difficulty = EXPERT;
         v.highlight = 0;
     })},
    {"BlankLineHidesTheNextSetting", "Autosetup:OFF\n\nHighlight:OFF\nInputhint:ON\n",
     defaultsWith([](Values& v) {
         // After the first line the next key runs up to the next colon and so is a newline
         // followed by Highlight. That matches no setting, so highlight stays 1, and Inputhint on
         // the line after is read again.
         v.autosetup = 0;
         v.inputhint = 1;
     })},
    {"LeadingColonEndsTheReading", "Autosetup:OFF\n:Highlight\nInputhint:ON\n",
     defaultsWith([](Values& v) { v.autosetup = 0; })},
    {"LeadingColonOnTheFirstLine", ":\nAutosetup:OFF\n", kDefaults},
    {"ByteOrderMarkHidesTheFirstSetting",
     "\xEF\xBB\xBF"
     "Difficulty:ADVANCED\nAutosetup:OFF\n",
     defaultsWith([](Values& v) { v.autosetup = 0; })},
    {"UnknownKeyIsSkipped", "Colour:RED\nCrosscarry:OFF\n",
     defaultsWith([](Values& v) { v.crosscarry = 0; })},
    {"KeysAreCaseSensitive", "highlight:OFF\nAUTOSETUP:OFF\n", kDefaults},
    {"LastOfTwiceGivenKeyWins",
     "Inputhint:OFF\nInputhint:ON\nDifficulty:NOVICE\nDifficulty:ADVANCED\n",
     defaultsWith([](Values& v) {
         v.difficulty = ADVANCED;
         v.inputhint = 1;
     })},
    {"LineWithoutColonAtTheEnd", "Autosetup:OFF\ngarbage",
     defaultsWith([](Values& v) { v.autosetup = 0; })},
    {"KeyWithoutColonAtTheEndTakesAnEmptyValue", "Autosetup:OFF\nDifficulty",
     defaultsWith([](Values& v) {
         v.autosetup = 0;
         // The key ends with the text, so its value is the empty word, which counts as an unknown
         // level.
         v.difficulty = EXPERT;
     })},
    {"CarriageReturnAloneIsWhitespace", "Autosetup:OFF\rHighlight:OFF\nInputhint:ON\n",
     defaultsWith([](Values& v) {
         // The carriage return ends the word OFF but not the line, so Highlight:OFF is dropped
         // with the rest of that line and highlight stays 1.
         v.autosetup = 0;
         v.inputhint = 1;
     })},
    {"NulAfterTheValueSpoilsIt", bytes("Autosetup:OFF\nCrosscarry:ON\0x\n"),
     defaultsWith([](Values& v) {
         v.autosetup = 0;
         // A NUL is not whitespace, so the word is ON, NUL and x together. It differs from ON and
         // therefore reads as off.
         v.crosscarry = 0;
     })},
};

// Has no setup of its own; it gives TEST_P a fixture that carries one LoadCase.
class SettingsLoadTest : public testing::TestWithParam<LoadCase> {};

// The names in a folder of the tree, less the links to the program's assets: shows a temporary
// file left behind.
std::vector<std::string> filesIn(const RuntimeTree& tree, const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(tree.file(folder))) {
        // Folders are listed like files, which the test with a folder named settings.txt depends
        // on. The iterator's order is unspecified, so compare the result only with lists of at
        // most one name, or sort it first.
        if (!entry.is_symlink()) {
            names.push_back(entry.path().filename().string());
        }
    }
    return names;
}

// A temporary file left beside the settings would add a second name and make the comparison fail.
const std::vector<std::string> kOnlyTheSettings{"settings.txt"};

// A file that cannot be opened gives an empty string, which the two-writers test takes to mean
// that no file is there yet. Binary mode keeps line ends as they are on disk.
std::string readAll(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace

TEST(SettingsTest, DefaultsAreTheDocumentedOnes) {
    const Settings s;
    EXPECT_EQ(valuesOf(s), kDefaults);
    EXPECT_TRUE(s.directionChangeable);
    // The path is relative, so the file that load and save use depends on the working folder.
    EXPECT_EQ(s.path, "resources/settings.txt");
}

TEST(SettingsTest, MissingFileLeavesTheRecordAndReportsFalse) {
    RuntimeTree tree;
    Settings s;
    // Moves one field off its default, so a failed load that reset the record would be noticed.
    s.highlight = 0;
    EXPECT_FALSE(s.load());
    EXPECT_EQ(valuesOf(s), defaultsWith([](Values& v) { v.highlight = 0; }));
    EXPECT_FALSE(fs::exists(tree.file(kFile)));
}

TEST(SettingsTest, OnlyAStartWithoutAFileIsBrandNewAndTheMarkIsNotSaved) {
    RuntimeTree tree;
    Settings fresh;
    EXPECT_FALSE(fresh.createdFresh) << "nothing loaded yet";
    EXPECT_FALSE(fresh.load());
    EXPECT_TRUE(fresh.createdFresh);
    ASSERT_TRUE(fresh.save());
    // Leaving out the first letter makes the search find the mark written with either a small or a
    // capital F.
    EXPECT_EQ(tree.read(kFile).find("resh"), std::string::npos);

    // The next start finds the file it wrote.
    Settings next;
    EXPECT_TRUE(next.load());
    EXPECT_FALSE(next.createdFresh);

    // A file that is there but cannot be read is no brand-new start either.
    fs::permissions(tree.file(kFile), fs::perms::none);
    Settings unreadable;
    // The result is not checked, because a superuser can open the file in spite of its missing
    // permission bits. The mark must stay false either way.
    unreadable.load();
    EXPECT_FALSE(unreadable.createdFresh);
    fs::permissions(tree.file(kFile), fs::perms::owner_read | fs::perms::owner_write);
}

TEST_P(SettingsLoadTest, LoadsTheFileByTheRules) {
    RuntimeTree tree;
    tree.write(kFile, GetParam().text);
    Settings s;
    // True means that a file was found, not that a line was understood: the empty text and the one
    // that starts with a colon must report it too.
    EXPECT_TRUE(s.load());
    EXPECT_EQ(valuesOf(s), GetParam().expected);
    EXPECT_TRUE(s.directionChangeable);
}

INSTANTIATE_TEST_SUITE_P(Texts, SettingsLoadTest, testing::ValuesIn(kLoadCases),
                         [](const testing::TestParamInfo<LoadCase>& param) {
                             // GoogleTest accepts only letters, digits and underscores here, and
                             // the names must differ from each other.
                             return std::string(param.param.name);
                         });

TEST(SettingsTest, RtolAndTheOtherLevelsLoadOverChangedValues) {
    RuntimeTree tree;
    tree.write(kFile, "Direction:RTOL\nDifficulty:BEGINNER\nInputhint:OFF\nHints:ON\n");
    Settings s;
    // The file holds default values, so a fresh record would pass even if its lines were ignored.
    // Starting from other values proves that each line is applied.
    s.direction = LTOR;
    s.difficulty = EXPERT;
    s.inputhint = 1;
    s.hints = 0;
    s.directionChangeable = false;
    EXPECT_TRUE(s.load());
    EXPECT_EQ(s.direction, RTOL);
    EXPECT_EQ(s.difficulty, BEGINNER);
    EXPECT_EQ(s.inputhint, 0);
    EXPECT_EQ(s.hints, 1);
    // The file has no line for this flag, so loading must leave the false set above.
    EXPECT_FALSE(s.directionChangeable);
}

TEST(SettingsTest, SevenLineFileLeavesHintsAsItWas) {
    RuntimeTree tree;
    tree.write(kFile, kSevenLineDefaults);
    // Both starting values are needed: with 1 alone, a reader that reset Hints to its default
    // would pass. Coach differs, since a file without its line turns it off.
    for (int hints : {0, 1}) {
        Settings s;
        s.hints = hints;
        EXPECT_TRUE(s.load());
        EXPECT_EQ(s.hints, hints);
    }
}

TEST(SettingsTest, ReadsTheFileNamedByItsPath) {
    RuntimeTree tree;
    tree.write("elsewhere.txt", "Autozeroes:OFF\n");
    Settings s("elsewhere.txt");
    EXPECT_TRUE(s.load());
    EXPECT_EQ(s.autozeroes, 0);
}

TEST(SettingsTest, SavesTheNineCanonicalLinesFromTheDefaults) {
    RuntimeTree tree;
    const Settings s;
    EXPECT_TRUE(s.save());
    // Nine lines and no more: a default record writes neither a Largecarries nor a Language line.
    EXPECT_EQ(tree.read(kFile), kDefaultFile);
}

TEST(SettingsTest, SavesChangedValuesInTheWrittenOrder) {
    RuntimeTree tree;
    Settings s;
    // In field order: autosetup off, autozeroes off, highlight on, crosscarry off, inputhint on,
    // hints off. The mix of on and off would reveal two toggles written under each other's key.
    assign(s, {INTERMEDIATE, 0, LTOR, 0, 1, 0, 1, 0});
    s.directionChangeable = false;
    EXPECT_TRUE(s.save());
    EXPECT_EQ(tree.read(kFile), "Difficulty:INTERMEDIATE\n"
                                "Autosetup:OFF\n"
                                "Direction:LTOR\n"
                                "Autozeroes:OFF\n"
                                "Highlight:ON\n"
                                "Crosscarry:OFF\n"
                                "Inputhint:ON\n"
                                "Hints:OFF\n"
                                "Coach:ON\n");
}

// A new learner's file is written with the coach on; a file from before the coach, without its
// line, reads OFF, so the program behaves for its learner as it did.
TEST(SettingsTest, CoachIsOnForANewFileAndOffForAFileWithoutItsLine) {
    struct Case {
        const char* name;
        const char* text;
        int coach;
    };
    const Case cases[] = {
        {"EightLinesFromBefore", "Difficulty:NOVICE\nHints:ON\n", 0},
        {"Empty", "", 0},
        {"On", "Coach:ON\n", 1},
        {"Off", "Coach:OFF\n", 0},
        {"LowerCaseIsOff", "Coach:on\n", 0},
        {"LastOneCounts", "Coach:OFF\nHints:ON\nCoach:ON", 1},
    };
    RuntimeTree tree;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tree.write(kFile, c.text);
        // A new record has the coach on, so the expected zeros show that load turns it off when
        // the file has no Coach line, even when the file is empty.
        Settings s;
        ASSERT_TRUE(s.load());
        EXPECT_EQ(s.coach, c.coach);
        // Saved back, the value is written as the ninth line.
        ASSERT_TRUE(s.save());
        // The newline in front means that only a whole line can match, and one that is not the
        // first in the file.
        EXPECT_NE(tree.read(kFile).find(c.coach == 1 ? "\nCoach:ON\n" : "\nCoach:OFF\n"),
                  std::string::npos);
    }
    // No file: nothing is read and the coach stays on for the first save.
    fs::remove(tree.file(kFile));
    Settings fresh;
    EXPECT_FALSE(fresh.load());
    // This is the difference between no file and an empty one: the first leaves the coach on, the
    // second turns it off.
    EXPECT_EQ(fresh.coach, 1);
}

TEST(SettingsTest, SaveThenLoadGivesTheSameRecord) {
    RuntimeTree tree;
    for (int level = BEGINNER; level <= EXPERT; ++level) {
        for (int pattern = 0; pattern < 128; ++pattern) {
            // Each bit of pattern sets one field, from autosetup in bit 0 to hints in bit 6, and
            // seven bits give the 128 patterns. Pattern 5 is binary 101: autosetup and autozeroes
            // are 1, direction has the value 0 and the rest are 0. The cast relies on the two
            // Direction values being 0 and 1.
            const Values v{static_cast<Difficulty>(level),
                           pattern & 1,
                           static_cast<Direction>((pattern >> 1) & 1),
                           (pattern >> 2) & 1,
                           (pattern >> 3) & 1,
                           (pattern >> 4) & 1,
                           (pattern >> 5) & 1,
                           (pattern >> 6) & 1};
            Settings written;
            assign(written, v);
            ASSERT_TRUE(written.save());
            Settings read;
            // Start from the opposite of every toggle so that each line must be read.
            assign(read, {level == BEGINNER ? EXPERT : BEGINNER, 1 - v.autosetup,
                          v.direction == RTOL ? LTOR : RTOL, 1 - v.autozeroes, 1 - v.highlight,
                          1 - v.crosscarry, 1 - v.inputhint, 1 - v.hints});
            ASSERT_TRUE(read.load());
            // ASSERT stops at the first bad combination, and the message names the level and
            // pattern needed to repeat it.
            ASSERT_EQ(valuesOf(read), v) << "level " << level << " pattern " << pattern;
        }
    }
}

TEST(SettingsTest, SaveReplacesALongerFileAndLeavesNoTemporaryBehind) {
    RuntimeTree tree;
    // Much longer than what save writes, so writing over the old bytes without cutting the file
    // short would leave a tail of x.
    tree.write(kFile, std::string(5000, 'x') + "\nDifficulty:EXPERT\n");
    const Settings s;
    EXPECT_TRUE(s.save());
    EXPECT_EQ(tree.read(kFile), kDefaultFile);
    EXPECT_EQ(filesIn(tree, "resources"), kOnlyTheSettings);
}

TEST(SettingsTest, NewFileIsNotPrivate) {
    RuntimeTree tree;
    // A file made the ordinary way shows the permissions a new file of this process gets.
    tree.write("resources/ordinary.txt", "x");
    const fs::perms ordinary = fs::status(tree.file("resources/ordinary.txt")).permissions();
    const Settings s;
    EXPECT_TRUE(s.save());
    // With a umask of 022, for example, both must be 644. A temporary made by mkstemp starts as
    // 600, so moving it into place unchanged would fail here.
    EXPECT_EQ(fs::status(tree.file(kFile)).permissions(), ordinary);
}

TEST(SettingsTest, SaveKeepsThePermissionsOfTheOldFile) {
    RuntimeTree tree;
    tree.write(kFile, "Difficulty:EXPERT\n");
    fs::permissions(tree.file(kFile), fs::perms::owner_read | fs::perms::owner_write);
    const Settings s;
    EXPECT_TRUE(s.save());
    // The mask drops the set-id and sticky bits, leaving the read, write and execute bits to
    // compare. A save that puts a new file in place of the old one must carry these over.
    EXPECT_EQ(fs::status(tree.file(kFile)).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
}

TEST(SettingsTest, ReadOnlyFileIsLeftAsItWas) {
    RuntimeTree tree;
    const std::string old = "Difficulty:EXPERT\nHand-edited: yes\n";
    tree.write(kFile, old);
    // The folder stays writable, and POSIX lets a rename replace a read-only file in such a
    // folder. Save therefore has to respect the file's own permissions, not just wait for an
    // error.
    fs::permissions(tree.file(kFile),
                    fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    Settings s;
    s.autosetup = 0;
    EXPECT_FALSE(s.save());
    EXPECT_EQ(tree.read(kFile), old);
    EXPECT_EQ(filesIn(tree, "resources"), kOnlyTheSettings);
    EXPECT_EQ(s.autosetup, 0);
}

TEST(SettingsTest, ReadOnlyFolderLeavesTheFileAsItWas) {
    RuntimeTree tree;
    const std::string old = "Difficulty:NOVICE\n";
    tree.write(kFile, old);
    const fs::perms readOnlyFolder = fs::perms::owner_read | fs::perms::owner_exec |
                                     fs::perms::group_read | fs::perms::group_exec |
                                     fs::perms::others_read | fs::perms::others_exec;
    // This stops files from being created or renamed in the folder but not from being listed or
    // read. The file's own permissions are untouched, so the expected failure also rules out
    // falling back to writing into it directly.
    fs::permissions(tree.file("resources"), readOnlyFolder);
    const Settings s;
    EXPECT_FALSE(s.save());
    EXPECT_EQ(tree.read(kFile), old);
    EXPECT_EQ(filesIn(tree, "resources"), kOnlyTheSettings);
}

TEST(SettingsTest, ReadOnlyFolderWithoutAFileStaysEmpty) {
    RuntimeTree tree;
    // The remove option clears only the named bits and keeps the others, so the folder can still
    // be listed below.
    fs::permissions(tree.file("resources"),
                    fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    const Settings s;
    EXPECT_FALSE(s.save());
    EXPECT_TRUE(filesIn(tree, "resources").empty());
}

TEST(SettingsTest, MissingFolderIsNotCreated) {
    RuntimeTree tree;
    const Settings s("missing/settings.txt");
    EXPECT_FALSE(s.save());
    EXPECT_FALSE(fs::exists(tree.file("missing")));
}

TEST(SettingsTest, FileInTheWorkingFolderItself) {
    RuntimeTree tree;
    // A path without a folder part has an empty parent path, which save must treat as the working
    // folder.
    const Settings s("plain.txt");
    EXPECT_TRUE(s.save());
    EXPECT_EQ(tree.read("plain.txt"), kDefaultFile);
}

TEST(SettingsTest, FolderInPlaceOfTheFileIsNeitherReadNorReplaced) {
    RuntimeTree tree;
    fs::create_directory(tree.file(kFile));
    Settings s;
    // The result is left unchecked because opening a folder as an input stream succeeds with some
    // standard libraries and fails with others. What counts is that no value changes.
    s.load();
    EXPECT_EQ(valuesOf(s), kDefaults);
    EXPECT_FALSE(s.save());
    EXPECT_TRUE(fs::is_directory(tree.file(kFile)));
    // The folder itself is the one expected name, so anything else listed would be a leftover of
    // the failed save.
    EXPECT_EQ(filesIn(tree, "resources"), kOnlyTheSettings);
}

#ifndef _WIN32
TEST(SettingsTest, FailedWriteOfTheNewContentsLeavesTheOldFileAndNoTemporary) {
    RuntimeTree tree;
    const std::string old = "Difficulty:ADVANCED\n";
    tree.write(kFile, old);
    // A file size limit below the eight lines makes the write of the new contents fail
    // part-way (with the signal ignored, the write reports the error instead).
    rlimit normal{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &normal), 0);
    rlimit small = normal;
    // The first line alone, \"Difficulty:BEGINNER\" with its newline, takes 20 bytes, so a limit
    // of 16 is reached inside it. Only the soft limit is lowered, which lets the process raise it
    // again without special rights.
    small.rlim_cur = 16;
    // By default this signal ends the process, so it must be ignored before the limit is lowered.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    // The result is kept and checked only after the limit is back, since the limit holds for the
    // whole process and would also hit a report file written by the test runner. The limit is
    // restored before the signal handler for the same reason.
    const bool saved = Settings().save();
    setrlimit(RLIMIT_FSIZE, &normal);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_FALSE(saved);
    EXPECT_EQ(tree.read(kFile), old);
    EXPECT_EQ(filesIn(tree, "resources"), kOnlyTheSettings);
}
#endif

TEST(SettingsTest, TwoWritersAtOnceNeverMixTheirFiles) {
    RuntimeTree tree;
    Settings first;
    Settings second;
    assign(second, kAllChanged);
    const std::string firstText = kDefaultFile;
    // Assign does not touch coach, so the second record still saves its default ON.
    const std::string secondText = kAllChangedSevenLines + "Hints:OFF\nCoach:ON\n";
    const int savesEach = 300;

    // Holds both threads back until the main thread is ready to read, so that their saves overlap
    // with each other and with the reads.
    std::atomic<bool> go{false};
    std::atomic<int> writersDone{0};
    std::atomic<int> failedSaves{0};
    // Each thread saves its own record, so the file is the only thing the two compete for. The
    // counters are atomic because both threads change them, and failures are counted here and
    // checked after the joins.
    const auto writer = [&](const Settings* s) {
        while (!go) {
            std::this_thread::yield();
        }
        for (int n = 0; n < savesEach; ++n) {
            if (!s->save()) {
                ++failedSaves;
            }
        }
        ++writersDone;
    };
    // The threads use local variables by reference and must be joined before the test returns. Do
    // not put an ASSERT between here and the joins: its early return would destroy a running
    // std::thread, which ends the program.
    std::thread a(writer, &first);
    std::thread b(writer, &second);

    // Meanwhile every read finds one writer's whole file (or, before the first save, none).
    std::vector<std::string> strayContents;
    int reads = 0;
    const std::string file = tree.file(kFile);
    go = true;
    while (writersDone < 2) {
        const std::string text = readAll(file);
        ++reads;
        // Keeps at most three bad samples, so a broken save does not fill memory during the loop.
        if (!text.empty() && text != firstText && text != secondText && strayContents.size() < 3) {
            strayContents.push_back(text);
        }
    }
    a.join();
    b.join();

    EXPECT_EQ(failedSaves, 0);
    EXPECT_TRUE(strayContents.empty())
        << (strayContents.empty() ? std::string() : strayContents.front());
    // Without a single read the check for stray contents would pass without having looked at
    // anything.
    EXPECT_GT(reads, 0);
    const std::string last = tree.read(kFile);
    // Either writer may finish last, so both texts are valid endings.
    EXPECT_TRUE(last == firstText || last == secondText) << last;
    EXPECT_EQ(filesIn(tree, "resources"), kOnlyTheSettings);
}

// A learner's settings kept in the record are the file's lines: what toLines gives is what
// save writes, and lines read back by fromLines give the same values as loading the file.
TEST(SettingsTest, LinesAreTheFileAndReadBackAsTheFileDoes) {
    RuntimeTree tree;
    Settings written;
    assign(written, {EXPERT, 0, LTOR, 1, 0, 1, 1, 0});
    // Coach is not part of Values, so it is set here and checked on its own below.
    written.coach = 0;
    ASSERT_TRUE(written.save());
    // The two must match byte for byte, including the order of the lines and the final newline.
    EXPECT_EQ(written.toLines(), tree.read(kFile));

    Settings fromFile;
    ASSERT_TRUE(fromFile.load());
    Settings fromText;
    fromText.fromLines(written.toLines());
    EXPECT_EQ(valuesOf(fromText), valuesOf(written));
    EXPECT_EQ(valuesOf(fromText), valuesOf(fromFile));
    EXPECT_EQ(fromText.coach, 0);
    // Reading lines touches no file.
    EXPECT_EQ(tree.read(kFile), written.toLines());
}

TEST(SettingsTest, LinesReadOverTheCurrentValuesByTheFileRules) {
    struct Case {
        const char* name;
        const char* lines;
        Difficulty difficulty;
        int hints;
        int coach;
    };
    // Each case starts from ADVANCED with hints and coach on.
    const Case cases[] = {
        {"OnlyTheLevel", "Difficulty:NOVICE\n", NOVICE, 1, 0},
        {"NoLastNewline", "Hints:OFF\nCoach:ON", ADVANCED, 0, 1},
        {"UnknownWordIsHardest", "Difficulty:NONSENSE\nCoach:ON\n", EXPERT, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Settings s;
        // Only the level needs setting, since a new record already has hints and coach on. The
        // first case then shows the difference between the two: without their lines hints stays 1
        // and coach becomes 0.
        s.difficulty = ADVANCED;
        s.fromLines(c.lines);
        EXPECT_EQ(s.difficulty, c.difficulty);
        EXPECT_EQ(s.hints, c.hints);
        EXPECT_EQ(s.coach, c.coach);
    }
}

// The learner's language: its line is read over any earlier choice, kept only with the shape of
// a language code, and written after the others only when one is chosen.
TEST(SettingsTest, LanguageLineIsReadAndWrittenByTheTable) {
    struct Case {
        const char* name;
        std::string lines;
        std::string language;
    };
    // An accepted value is two small letters, optionally followed by an underscore and two
    // capitals. Shape alone is not enough: xx and pt_PT both fit it and still give an empty
    // language. A rejected value also clears the earlier choice instead of keeping it.
    const Case cases[] = {
        {"NoLineIsTheSystems", kDefaultFile, ""},
        {"Plain", kDefaultFile + "Language:de\n", "de"},
        {"WithRegion", "Language:pt_BR\nCoach:ON\n", "pt_BR"},
        {"EnglishChosen", "Language:en\n", "en"},
        {"Crlf", "Coach:ON\r\nLanguage:uk\r\n", "uk"},
        {"LastLineWins", "Language:fr\nLanguage:es\n", "es"},
        {"EmptyValue", "Language:\nCoach:ON\n", ""},
        {"Capitals", "Language:DE\n", ""},
        {"OneLetter", "Language:d\n", ""},
        {"TooLong", "Language:deutsch\n", ""},
        {"SmallRegion", "Language:pt_br\n", ""},
        {"LongRegion", "Language:pt_BRA\n", ""},
        {"APath", "Language:../de\n", ""},
        {"NotLatin", "Language:\xD1\x83\xD0\xBA\n", ""},
        {"UnknownLanguage", "Language:xx\n", ""},
        {"UnknownRegion", "Language:pt_PT\n", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each read starts from another learner's choice, which a missing line clears.
        Settings s;
        s.language = "pl";
        s.fromLines(c.lines);
        EXPECT_EQ(s.language, c.language);

        Settings written;
        written.language = c.language;
        const std::string text = written.toLines();
        // An empty language writes no line at all, so the text is exactly the default file.
        // Otherwise the line comes last, after Coach.
        EXPECT_EQ(text, c.language.empty() ? kDefaultFile
                                           : kDefaultFile + "Language:" + c.language + "\n");
        Settings reread;
        // Starts from another choice again, so that text without a Language line has to clear it
        // and text with one has to replace it.
        reread.language = "pl";
        reread.fromLines(text);
        EXPECT_EQ(reread.language, c.language);
    }
}

TEST(SettingsTest, FileWithALanguageSavesAndLoadsIt) {
    RuntimeTree tree;
    Settings written;
    written.language = "pt_BR";
    // Turned on so that its line appears; the expected text places it after Coach and before
    // Language.
    written.largecarries = 1;
    ASSERT_TRUE(written.save());
    EXPECT_EQ(tree.read(kFile), kDefaultFile + "Largecarries:ON\nLanguage:pt_BR\n");
    Settings loaded;
    ASSERT_TRUE(loaded.load());
    EXPECT_EQ(loaded.language, "pt_BR");
    EXPECT_EQ(loaded.largecarries, 1);
}
