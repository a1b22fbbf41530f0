#include "text/Translation.hpp"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

namespace {

TEST(TranslationTest, FillPutsEachValueInItsPlace) {
    struct Case {
        const char* pattern;
        std::initializer_list<std::string> values;
        const char* filled;
    };
    const Case cases[] = {
        {"{0} \xD7 {1} = {2}", {"7", "8", "56"}, "7 \xD7 8 = 56"},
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

} // namespace
