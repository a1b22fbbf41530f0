#include "text/Calendar.hpp"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace {

TEST(CalendarTest, DaysAreNamedByWeekdayAndDayOfMonth) {
    using Names = std::pair<std::string, std::string>;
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

} // namespace
