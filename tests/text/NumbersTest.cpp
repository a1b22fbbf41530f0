/*
 * Checks how durations, whole numbers and decimals are written for the reader. Durations are
 * checked in English words; the number tests pass a language code with each case, so they need no
 * catalogue and leave the language in use alone.
 */
#include "text/Numbers.hpp"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace {

TEST(NumbersTest, TimePractisedReadsInHoursAndMinutes) {
    // Seconds round to the nearest minute before hours are split off: 90 is 1.5 minutes and reads
    // "2 min", 3570 is 59.5 and reads "1 h", not "60 min". Above zero but too short to count is
    // "under 1 min"; negative time reads as zero.
    const std::pair<double, const char*> cases[] = {
        {0, "0 min"},  {-5, "0 min"},        {20, "under 1 min"},
        {90, "2 min"}, {720, "12 min"},      {3570, "1 h"},
        {3600, "1 h"}, {5123, "1 h 25 min"}, {36000 + 59 * 60, "10 h 59 min"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(wording::durationWords(c.first), c.second) << c.first;
    }
}

// Each language groups a number's digits its own way; English keeps them as they are.
TEST(NumbersTest, ProseNumbersFollowTheLanguagesGrouping) {
    const std::string space = "\u00A0";
    struct Case {
        const char* code;
        long long value;
        std::string written;
    };
    // Spanish and Polish leave four digits together and group longer numbers, while German and
    // French group from four. A minus sign stays outside the grouping, and an unknown code leaves
    // the digits plain.
    const Case cases[] = {
        {"en", 975460423716, "975460423716"},
        {"en", 1234, "1234"},
        {"de", 999, "999"},
        {"de", 1234, "1.234"},
        {"de", 975460423716, "975.460.423.716"},
        {"pt_BR", -12345, "-12.345"},
        {"es", 1234, "1234"},
        {"es", 12345, "12.345"},
        {"fr", 1234, "1" + space + "234"},
        {"uk", 1000000, "1" + space + "000" + space + "000"},
        {"pl", 1234, "1234"},
        {"pl", 123456, "123" + space + "456"},
        {"xx", 12345, "12345"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(wording::grouped(c.value, c.code), c.written) << c.code << " " << c.value;
    }
    // The language in use is English unless one was chosen.
    EXPECT_EQ(wording::grouped(12345), "12345");
}

TEST(NumbersTest, DecimalsTakeTheLanguagesSign) {
    struct Case {
        const char* code;
        double value;
        int places;
        const char* written;
    };
    // The whole part is grouped as in the test above, so 1234,5 stays together in Spanish. With 0
    // places no decimal sign is written. Each value has no more decimals than its places ask for,
    // so rounding is not covered here.
    const Case cases[] = {
        {"en", 2.5, 1, "2.5"},       {"en", 12345.25, 2, "12345.25"},
        {"de", 2.5, 1, "2,5"},       {"de", 12345.25, 2, "12.345,25"},
        {"es", 1234.5, 1, "1234,5"}, {"pt_BR", 0.25, 2, "0,25"},
        {"fr", 3, 0, "3"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(wording::decimal(c.value, c.places, c.code), c.written)
            << c.code << " " << c.value;
    }
}

} // namespace
