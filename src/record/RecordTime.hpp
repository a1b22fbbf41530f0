#pragma once

#include <chrono>
#include <ctime>
#include <string>

/// The record's ways of writing time: time stamps in UTC, local dates for grouping by day,
/// and the UTC bounds that let an index narrow rows before local dates are worked out.
class RecordTime {
public:
    using Clock = std::chrono::system_clock;

    /// A time stamp as the file keeps it: UTC, ISO 8601 with milliseconds, e.g.
    /// "2026-12-15T10:26:15.123Z".
    static std::string timestamp(Clock::time_point at);
    /// The time in UTC to the second in a form fit for a file name, e.g. "20261215T102615Z".
    static std::string compactUtc(Clock::time_point at);
    /// The local date `daysBack` days before the one holding `now`, "YYYY-MM-DD".
    static std::string localDate(std::time_t now, int daysBack);
    /// The local time of day of `at`, hours and minutes, "14:05".
    static std::string localClock(std::time_t at);
    /// The time stamp (as the file keeps them, UTC) at which the local day `daysBack` days
    /// before the one holding `now` begins; a negative `daysBack` is a day to come. Each day
    /// has its own bounds, so a day of 23 or 25 hours keeps its own length.
    static std::string localDayStart(std::time_t now, int daysBack);
    /// A UTC date far enough from `now` to hold every local time of the day `days` away.
    static std::string utcDateBound(std::time_t now, int days);
    /// The local time zone as it stands, as text that changes when the zone does: its offsets
    /// from UTC and names in winter and in summer.
    static std::string zone();
};
