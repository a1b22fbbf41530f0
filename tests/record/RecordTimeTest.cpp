#include "record/RecordTime.hpp"
#include "record/RecordFile.hpp"

#include <gtest/gtest.h>

using namespace recordtest;

// Each local day is its own range of UTC time stamps, from its midnight to the next: a day on
// which the clocks go forward or back is 23 or 25 hours long.
TEST(RecordTime, EachLocalDayStartsAtItsOwnMidnightInUtc) {
    struct Case {
        const char* zone;
        int daysBack;
        const char* start;
    };
    // Asked at noon on 31 March 2026 local time.
    const Case cases[] = {
        {"UTC", 0, "2026-03-31T00:00:00.000Z"},
        {"UTC", -1, "2026-04-01T00:00:00.000Z"},
        // Berlin: summer time from 29 March; the 29th is 23 hours long.
        {"Europe/Berlin", 0, "2026-03-30T22:00:00.000Z"},
        {"Europe/Berlin", 2, "2026-03-28T23:00:00.000Z"},
        {"Europe/Berlin", 1, "2026-03-29T22:00:00.000Z"},
        {"America/New_York", 29, "2026-03-02T05:00:00.000Z"},
        {"America/New_York", 0, "2026-03-31T04:00:00.000Z"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.zone) + " " + std::to_string(c.daysBack));
        const TimeZone zone(c.zone);
        std::tm noon{};
        noon.tm_year = 2026 - 1900;
        noon.tm_mon = 2;
        noon.tm_mday = 31;
        noon.tm_hour = 12;
        noon.tm_isdst = -1;
        EXPECT_EQ(RecordTime::localDayStart(std::mktime(&noon), c.daysBack), c.start);
    }
}
