#include "settings/Settings.hpp"
#include "support/RuntimeTree.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

using testsupport::RuntimeTree;
namespace fs = std::filesystem;

namespace {

const char* const kFile = "resources/settings.txt";

const std::string kDefaultFile = "Difficulty:BEGINNER\n"
                                 "Autosetup:ON\n"
                                 "Direction:RTOL\n"
                                 "Autozeroes:ON\n"
                                 "Highlight:ON\n"
                                 "Crosscarry:ON\n"
                                 "Inputhint:OFF\n";

// The seven saved fields (and the unsaved one), for comparing records in one go.
struct Values {
    Difficulty difficulty;
    int autosetup;
    Direction direction;
    int autozeroes;
    int highlight;
    int crosscarry;
    int inputhint;

    bool operator==(const Values& o) const {
        return difficulty == o.difficulty && autosetup == o.autosetup && direction == o.direction &&
               autozeroes == o.autozeroes && highlight == o.highlight &&
               crosscarry == o.crosscarry && inputhint == o.inputhint;
    }
};

std::ostream& operator<<(std::ostream& out, const Values& v) {
    return out << "{difficulty " << v.difficulty << ", autosetup " << v.autosetup << ", direction "
               << v.direction << ", autozeroes " << v.autozeroes << ", highlight " << v.highlight
               << ", crosscarry " << v.crosscarry << ", inputhint " << v.inputhint << "}";
}

Values valuesOf(const Settings& s) {
    return {s.difficulty, s.autosetup,  s.direction, s.autozeroes,
            s.highlight,  s.crosscarry, s.inputhint};
}

void assign(Settings& s, const Values& v) {
    s.difficulty = v.difficulty;
    s.autosetup = v.autosetup;
    s.direction = v.direction;
    s.autozeroes = v.autozeroes;
    s.highlight = v.highlight;
    s.crosscarry = v.crosscarry;
    s.inputhint = v.inputhint;
}

const Values kDefaults{BEGINNER, 1, RTOL, 1, 1, 1, 0};

// A default record with the given changes.
Values defaultsWith(void (*change)(Values&)) {
    Values v = kDefaults;
    change(v);
    return v;
}

// A literal with embedded NULs, without its terminating one.
template <std::size_t N> std::string bytes(const char (&text)[N]) {
    return std::string(text, N - 1);
}

struct LoadCase {
    const char* name;
    std::string text;
    Values expected;
};

std::ostream& operator<<(std::ostream& out, const LoadCase& c) {
    return out << c.name;
}

std::string allSevenReversed(const char* lineEnd) {
    const std::vector<std::string> lines = {"Inputhint:ON",       "Crosscarry:OFF", "Highlight:OFF",
                                            "Autozeroes:OFF",     "Direction:LTOR", "Autosetup:OFF",
                                            "Difficulty:ADVANCED"};
    std::string text;
    for (const std::string& line : lines) {
        text += line + lineEnd;
    }
    return text;
}

const Values kAllChanged{ADVANCED, 0, LTOR, 0, 0, 0, 1};

const LoadCase kLoadCases[] = {
    {"Empty", "", kDefaults},
    {"CanonicalDefaults", kDefaultFile, kDefaults},
    {"AllChangedInWrittenOrder",
     "Difficulty:ADVANCED\nAutosetup:OFF\nDirection:LTOR\nAutozeroes:OFF\nHighlight:OFF\n"
     "Crosscarry:OFF\nInputhint:ON\n",
     kAllChanged},
    {"AnyKeyOrder", allSevenReversed("\n"), kAllChanged},
    {"CrLfLineEnds", allSevenReversed("\r\n"), kAllChanged},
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
         v.difficulty = EXPERT;
         v.highlight = 0;
     })},
    {"BlankLineHidesTheNextSetting", "Autosetup:OFF\n\nHighlight:OFF\nInputhint:ON\n",
     defaultsWith([](Values& v) {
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
         v.difficulty = EXPERT;
     })},
    {"CarriageReturnAloneIsWhitespace", "Autosetup:OFF\rHighlight:OFF\nInputhint:ON\n",
     defaultsWith([](Values& v) {
         v.autosetup = 0;
         v.inputhint = 1;
     })},
    {"NulAfterTheValueSpoilsIt", bytes("Autosetup:OFF\nCrosscarry:ON\0x\n"),
     defaultsWith([](Values& v) {
         v.autosetup = 0;
         v.crosscarry = 0;
     })},
};

class SettingsLoadTest : public testing::TestWithParam<LoadCase> {};

} // namespace

TEST(SettingsTest, DefaultsAreTheDocumentedOnes) {
    const Settings s;
    EXPECT_EQ(valuesOf(s), kDefaults);
    EXPECT_TRUE(s.directionChangeable);
    EXPECT_EQ(s.path, "resources/settings.txt");
}

TEST(SettingsTest, MissingFileLeavesTheRecordAndReportsFalse) {
    RuntimeTree tree;
    Settings s;
    s.highlight = 0;
    EXPECT_FALSE(s.load());
    EXPECT_EQ(valuesOf(s), defaultsWith([](Values& v) { v.highlight = 0; }));
    EXPECT_FALSE(fs::exists(tree.file(kFile)));
}

TEST_P(SettingsLoadTest, LoadsTheFileByTheRules) {
    RuntimeTree tree;
    tree.write(kFile, GetParam().text);
    Settings s;
    EXPECT_TRUE(s.load());
    EXPECT_EQ(valuesOf(s), GetParam().expected);
    EXPECT_TRUE(s.directionChangeable);
}

INSTANTIATE_TEST_SUITE_P(Texts, SettingsLoadTest, testing::ValuesIn(kLoadCases),
                         [](const testing::TestParamInfo<LoadCase>& param) {
                             return std::string(param.param.name);
                         });

TEST(SettingsTest, RtolAndTheOtherLevelsLoadOverChangedValues) {
    RuntimeTree tree;
    tree.write(kFile, "Direction:RTOL\nDifficulty:BEGINNER\nInputhint:OFF\n");
    Settings s;
    s.direction = LTOR;
    s.difficulty = EXPERT;
    s.inputhint = 1;
    s.directionChangeable = false;
    EXPECT_TRUE(s.load());
    EXPECT_EQ(s.direction, RTOL);
    EXPECT_EQ(s.difficulty, BEGINNER);
    EXPECT_EQ(s.inputhint, 0);
    EXPECT_FALSE(s.directionChangeable);
}

TEST(SettingsTest, ReadsTheFileNamedByItsPath) {
    RuntimeTree tree;
    tree.write("elsewhere.txt", "Autozeroes:OFF\n");
    Settings s("elsewhere.txt");
    EXPECT_TRUE(s.load());
    EXPECT_EQ(s.autozeroes, 0);
}

TEST(SettingsTest, SavesTheSevenCanonicalLinesFromTheDefaults) {
    RuntimeTree tree;
    const Settings s;
    EXPECT_TRUE(s.save());
    EXPECT_EQ(tree.read(kFile), kDefaultFile);
}

TEST(SettingsTest, SavesChangedValuesInTheWrittenOrder) {
    RuntimeTree tree;
    Settings s;
    assign(s, {INTERMEDIATE, 0, LTOR, 0, 1, 0, 1});
    s.directionChangeable = false;
    EXPECT_TRUE(s.save());
    EXPECT_EQ(tree.read(kFile), "Difficulty:INTERMEDIATE\n"
                                "Autosetup:OFF\n"
                                "Direction:LTOR\n"
                                "Autozeroes:OFF\n"
                                "Highlight:ON\n"
                                "Crosscarry:OFF\n"
                                "Inputhint:ON\n");
}

TEST(SettingsTest, SaveThenLoadGivesTheSameRecord) {
    RuntimeTree tree;
    for (int level = BEGINNER; level <= EXPERT; ++level) {
        for (int pattern = 0; pattern < 64; ++pattern) {
            const Values v{static_cast<Difficulty>(level),
                           pattern & 1,
                           static_cast<Direction>((pattern >> 1) & 1),
                           (pattern >> 2) & 1,
                           (pattern >> 3) & 1,
                           (pattern >> 4) & 1,
                           (pattern >> 5) & 1};
            Settings written;
            assign(written, v);
            ASSERT_TRUE(written.save());
            Settings read;
            // Start from the opposite of every toggle so that each line must be read.
            assign(read, {level == BEGINNER ? EXPERT : BEGINNER, 1 - v.autosetup,
                          v.direction == RTOL ? LTOR : RTOL, 1 - v.autozeroes, 1 - v.highlight,
                          1 - v.crosscarry, 1 - v.inputhint});
            ASSERT_TRUE(read.load());
            ASSERT_EQ(valuesOf(read), v) << "level " << level << " pattern " << pattern;
        }
    }
}

TEST(SettingsTest, SaveReplacesALongerFileAndLeavesNoTemporaryBehind) {
    RuntimeTree tree;
    tree.write(kFile, std::string(5000, 'x') + "\nDifficulty:EXPERT\n");
    const Settings s;
    EXPECT_TRUE(s.save());
    EXPECT_EQ(tree.read(kFile), kDefaultFile);
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(tree.file("resources"))) {
        if (!entry.is_symlink()) {
            names.push_back(entry.path().filename().string());
        }
    }
    EXPECT_EQ(names, std::vector<std::string>{"settings.txt"});
}

TEST(SettingsTest, SaveKeepsThePermissionsOfTheOldFile) {
    RuntimeTree tree;
    tree.write(kFile, "Difficulty:EXPERT\n");
    fs::permissions(tree.file(kFile), fs::perms::owner_read | fs::perms::owner_write);
    const Settings s;
    EXPECT_TRUE(s.save());
    EXPECT_EQ(fs::status(tree.file(kFile)).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
}

TEST(SettingsTest, ReadOnlyFileIsLeftAsItWas) {
    RuntimeTree tree;
    const std::string old = "Difficulty:EXPERT\nHand-edited: yes\n";
    tree.write(kFile, old);
    fs::permissions(tree.file(kFile),
                    fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    Settings s;
    s.autosetup = 0;
    EXPECT_FALSE(s.save());
    EXPECT_EQ(tree.read(kFile), old);
    EXPECT_FALSE(fs::exists(tree.file("resources/settings.txt.tmp")));
    EXPECT_EQ(s.autosetup, 0);
}

TEST(SettingsTest, ReadOnlyFolderLeavesTheFileAsItWas) {
    RuntimeTree tree;
    const std::string old = "Difficulty:NOVICE\n";
    tree.write(kFile, old);
    const fs::perms readOnlyFolder = fs::perms::owner_read | fs::perms::owner_exec |
                                     fs::perms::group_read | fs::perms::group_exec |
                                     fs::perms::others_read | fs::perms::others_exec;
    fs::permissions(tree.file("resources"), readOnlyFolder);
    const Settings s;
    EXPECT_FALSE(s.save());
    EXPECT_EQ(tree.read(kFile), old);
    EXPECT_FALSE(fs::exists(tree.file("resources/settings.txt.tmp")));
}

TEST(SettingsTest, ReadOnlyFolderWithoutAFileStaysEmpty) {
    RuntimeTree tree;
    fs::permissions(tree.file("resources"),
                    fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    const Settings s;
    EXPECT_FALSE(s.save());
    EXPECT_FALSE(fs::exists(tree.file(kFile)));
    EXPECT_FALSE(fs::exists(tree.file("resources/settings.txt.tmp")));
}

TEST(SettingsTest, MissingFolderIsNotCreated) {
    RuntimeTree tree;
    const Settings s("missing/settings.txt");
    EXPECT_FALSE(s.save());
    EXPECT_FALSE(fs::exists(tree.file("missing")));
}

TEST(SettingsTest, FileInTheWorkingFolderItself) {
    RuntimeTree tree;
    const Settings s("plain.txt");
    EXPECT_TRUE(s.save());
    EXPECT_EQ(tree.read("plain.txt"), kDefaultFile);
}

TEST(SettingsTest, FolderInPlaceOfTheFileIsNeitherReadNorReplaced) {
    RuntimeTree tree;
    fs::create_directory(tree.file(kFile));
    Settings s;
    s.load();
    EXPECT_EQ(valuesOf(s), kDefaults);
    EXPECT_FALSE(s.save());
    EXPECT_TRUE(fs::is_directory(tree.file(kFile)));
    EXPECT_FALSE(fs::exists(tree.file("resources/settings.txt.tmp")));
}

TEST(SettingsTest, FailedWriteOfTheNewContentsLeavesTheOldFile) {
    RuntimeTree tree;
    const std::string old = "Difficulty:ADVANCED\n";
    tree.write(kFile, old);
    // Something in the way of the temporary file makes the write fail.
    fs::create_directories(tree.file("resources/settings.txt.tmp/blocker"));
    const Settings s;
    EXPECT_FALSE(s.save());
    EXPECT_EQ(tree.read(kFile), old);
}
