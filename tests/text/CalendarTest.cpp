/*
 * Checks how ISO dates turn into words, with tables of cases run through three wording functions.
 * Today is passed in as text, so no result depends on the clock. Text that is no date gives empty
 * names in the first two tests, while the third expects it back unchanged.
 */
#include "text/Calendar.hpp"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace {

TEST(CalendarTest, DaysAreNamedByWeekdayAndDayOfMonth) {
    using Names = std::pair<std::string, std::string>;
    // 2000 was a leap year and 1900 was not, so the two 1 March rows catch a wrong century rule.
    // The day loses its leading zero in the answer but must have two digits in the date:
    // "2024-12-1" gives two empty names, as does trailing text.
    const std::pair<const char*, Names> cases[] = {
        {"2024-12-15", {"Sun", "15"}},
        {"2025-01-06", {"Mon", "6"}},
        {"2024-02-29", {"Thu", "29"}},
        {"2000-03-01", {"Wed", "1"}},
        {"1900-03-01", {"Thu", "1"}},
        {"2024-13-01", {}},
        {"yesterday", {}},
        {"2024-12-1", {}},
        {"2024-12-15x", {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(wording::dayNames(c.first), c.second) << c.first;
    }
}

TEST(CalendarTest, MonthsAreNamedShortAndOnlyForDatesThatRead) {
    const std::pair<const char*, const char*> cases[] = {
        {"2024-12-31", "Dec"}, {"2025-01-01", "Jan"}, {"2024-02-29", "Feb"},
        {"2024-00-10", ""},    {"2024-13-10", ""},    {"soon", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(wording::monthName(c.first), c.second) << c.first;
    }
}

TEST(CalendarTest, DaysAreSaidAsAPersonSaysThemFromToday) {
    // The year is added only when it differs from today's: 5 January seen from December 2026 goes
    // without, 30 December 2025 seen from January 2026 has it. "yesterday" wins over that rule, as
    // 31 December seen from 1 January shows.
    const struct {
        const char* date;
        const char* today;
        const char* words;
    } cases[] = {
        {"2026-12-15", "2026-12-15", "today"},
        {"2026-12-14", "2026-12-15", "yesterday"},
        {"2026-12-13", "2026-12-15", "13 December"},
        // Across the end of a month, of a leap February and of a year.
        {"2026-11-30", "2026-12-01", "yesterday"},
        {"2024-02-29", "2024-03-01", "yesterday"},
        {"2025-12-31", "2026-01-01", "yesterday"},
        {"2025-12-30", "2026-01-01", "30 December 2025"},
        {"2026-01-05", "2026-12-15", "5 January"},
        // A day after today (a clock put back) is named, never "yesterday".
        {"2026-12-16", "2026-12-15", "16 December"},
        {"", "2026-12-15", "never"},
        {"later", "2026-12-15", "later"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(wording::dayWords(c.date, c.today), c.words) << c.date << " from " << c.today;
    }
}

} // namespace
