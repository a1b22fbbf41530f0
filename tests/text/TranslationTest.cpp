#include "text/Translation.hpp"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

namespace {

TEST(TranslationTest, FillPutsEachValueInItsPlace) {
    struct Case {
        const char* pattern;
        std::initializer_list<std::string> values;
        const char* filled;
    };
    const Case cases[] = {
        {"{0} \u00D7 {1} = {2}", {"7", "8", "56"}, "7 \u00D7 8 = 56"},
        // A translation may put the places in another order, or use one twice.
        {"{1} after {0}", {"a", "b"}, "b after a"},
        {"{0} and {0}", {"x"}, "x and x"},
        {"{10}", {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "ten"}, "ten"},
        // A place without a value is left empty; braces around anything else stay as written.
        {"[{3}]", {"a"}, "[]"},
        {"{} {x} {", {"a"}, "{} {x} {"},
        {"no places", {"a"}, "no places"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(wording::fill(c.pattern, c.values), c.filled) << c.pattern;
    }
}

TEST(TranslationTest, TheTextIsEnglishAsWritten) {
    EXPECT_EQ(wording::tr("Questions finished: {0}"), "Questions finished: {0}");
}

// Looks texts up in the tests' own small Polish catalogue, then goes back to English.
class CatalogueTest : public ::testing::Test {
protected:
    void SetUp() override { wording::setCatalogueFolder(POMMAVEL_TEST_LOCALE_DIR); }
    void TearDown() override {
        wording::useLanguage("en");
        wording::setCatalogueFolder("resources/locale");
    }
};

TEST_F(CatalogueTest, ALanguageIsOfferedOnlyWithItsCatalogue) {
    EXPECT_EQ(wording::languages(), (std::vector<std::string>{"en", "pl"}));
    wording::useLanguage("pl");
    EXPECT_EQ(wording::language(), "pl");
    EXPECT_EQ(wording::tr("Questions finished: {0}"), "Uko\u0144czone pytania: {0}");
    // A text the catalogue lacks stays English.
    EXPECT_EQ(wording::tr("Right first time"), "Right first time");
    // No catalogue, or a code that is no language of the program: English.
    for (const char* code : {"de", "xx", "en"}) {
        wording::useLanguage(code);
        EXPECT_EQ(wording::language(), "en") << code;
        EXPECT_EQ(wording::tr("Questions finished: {0}"), "Questions finished: {0}") << code;
    }
}

TEST_F(CatalogueTest, PluralFormsFollowTheLanguagesRule) {
    const char* singular = "{0} went wrong {1} time this week";
    const char* plural = "{0} went wrong {1} times this week";
    const std::pair<long, std::string> polish[] = {
        {1, "{0}: {1} b\u0142\u0105d w tym tygodniu"},
        {3, "{0}: {1} b\u0142\u0119dy w tym tygodniu"},
        {22, "{0}: {1} b\u0142\u0119dy w tym tygodniu"},
        {5, "{0}: {1} b\u0142\u0119d\u00F3w w tym tygodniu"},
        {12, "{0}: {1} b\u0142\u0119d\u00F3w w tym tygodniu"},
        {0, "{0}: {1} b\u0142\u0119d\u00F3w w tym tygodniu"},
    };
    wording::useLanguage("pl");
    for (const auto& [count, text] : polish) {
        EXPECT_EQ(wording::trn(singular, plural, count), text) << count;
    }
    wording::useLanguage("en");
    EXPECT_EQ(wording::trn(singular, plural, 1), singular);
    EXPECT_EQ(wording::trn(singular, plural, 5), plural);
}

TEST_F(CatalogueTest, AContextTellsOneEnglishWordsMeaningsApart) {
    wording::useLanguage("pl");
    EXPECT_EQ(wording::trc("month, short", "May"), "maj");
    EXPECT_EQ(wording::tr("May"), "maja");
    // A context the catalogue lacks gives the English, not the lookup key.
    EXPECT_EQ(wording::trc("day and month", "{0} {1}"), "{0} {1}");
    wording::useLanguage("en");
    EXPECT_EQ(wording::trc("month, short", "May"), "May");
}

TEST(TranslationTest, EveryLanguageHasItsOwnName) {
    const std::pair<const char*, const char*> names[] = {
        {"en", "English"},
        {"es", "Espa\u00F1ol"},
        {"fr", "Fran\u00E7ais"},
        {"de", "Deutsch"},
        {"pl", "Polski"},
        {"pt_BR", "Portugu\u00EAs (Brasil)"},
        {"uk", "\u0423\u043A\u0440\u0430\u0457\u043D\u0441\u044C\u043A\u0430"},
    };
    for (const auto& [code, name] : names) {
        EXPECT_EQ(wording::languageName(code), name) << code;
    }
}

TEST(TranslationTest, TheSystemsLanguageComesFromItsVariables) {
    const std::vector<std::string> all{"de", "es", "fr", "pl", "pt_BR", "uk"};
    struct Case {
        const char* language;
        const char* lcAll;
        const char* lcMessages;
        const char* lang;
        const char* chosen;
    };
    const Case cases[] = {
        {"", "", "", "de_DE.UTF-8", "de"},
        {"", "", "", "", "en"},
        {"", "", "", "C.UTF-8", "en"},
        // LC_ALL before LC_MESSAGES before LANG.
        {"", "fr_FR.UTF-8", "pl_PL.UTF-8", "de_DE.UTF-8", "fr"},
        {"", "", "pl_PL.UTF-8", "de_DE.UTF-8", "pl"},
        // LANGUAGE is a list, taken first to last; it is not heeded under "C" or "POSIX".
        {"xx:uk:de", "", "", "de_DE.UTF-8", "uk"},
        {"uk", "C", "", "de_DE.UTF-8", "en"},
        {"uk", "", "POSIX", "", "en"},
        {"uk", "", "", "", "en"},
        {"en_GB:de", "", "", "de_DE.UTF-8", "en"},
        // Codeset and modifier fall away; a region the program lacks finds its language.
        {"", "", "", "pt_BR.UTF-8@x", "pt_BR"},
        {"", "", "", "pt_PT.UTF-8", "pt_BR"},
        {"", "", "", "es_MX", "es"},
        {"", "", "", "uk_UA.UTF-8", "uk"},
        {"", "", "", "it_IT.UTF-8", "en"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(wording::systemLanguage(c.language, c.lcAll, c.lcMessages, c.lang, all), c.chosen)
            << c.language << " / " << c.lcAll << " / " << c.lcMessages << " / " << c.lang;
    }
    // Only an offered language is chosen.
    EXPECT_EQ(wording::systemLanguage("", "", "", "de_DE.UTF-8", {"en", "fr"}), "en");
}

} // namespace
