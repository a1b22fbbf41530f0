/*
 * Turns clock times into text by breaking them into UTC or local calendar fields and printing
 * those through one strftime helper. Milliseconds, which strftime cannot print, are appended by
 * hand. Local day arithmetic goes through mktime, which knows the zone's rules, while UTC days are
 * plain steps of 86400 seconds.
 */
#include "record/RecordTime.hpp"

#include <cstdio>

namespace {

std::tm utcTime(std::time_t t) {
    std::tm out{};
#ifdef _WIN32
    gmtime_s(&out, &t);
#else
    gmtime_r(&t, &out);
#endif
    return out;
}

std::tm localTime(std::time_t t) {
    std::tm out{};
#ifdef _WIN32
    localtime_s(&out, &t);
#else
    localtime_r(&t, &out);
#endif
    return out;
}

std::string format(const std::tm& time, const char* pattern) {
    char text[64];
    // strftime returns 0 when the text does not fit in the buffer, which gives an empty string
    // here.
    const std::size_t length = std::strftime(text, sizeof text, pattern, &time);
    return std::string(text, length);
}

} // namespace

std::string RecordTime::timestamp(Clock::time_point at) {
    const long long millis =
        std::chrono::duration_cast<std::chrono::milliseconds>(at.time_since_epoch()).count();
    long long seconds = millis / 1000;
    long long fraction = millis % 1000;
    // Division rounds towards zero, so a time before 1970 borrows a second: -1 ms gives 0 and -1,
    // which become second -1 and .999.
    if (fraction < 0) {
        fraction += 1000;
        --seconds;
    }
    const std::string whole =
        format(utcTime(static_cast<std::time_t>(seconds)), "%Y-%m-%dT%H:%M:%S");
    char rest[8];
    std::snprintf(rest, sizeof rest, ".%03lldZ", fraction);
    return whole + rest;
}

std::string RecordTime::compactUtc(Clock::time_point at) {
    return format(utcTime(Clock::to_time_t(at)), "%Y%m%dT%H%M%SZ");
}

std::string RecordTime::localDate(std::time_t now, int daysBack) {
    std::tm day = localTime(now);
    // Noon keeps a day that is 23 or 25 hours long on its own date.
    day.tm_mday -= daysBack;
    day.tm_hour = 12;
    day.tm_min = 0;
    day.tm_sec = 0;
    // -1 has mktime work out summer time for the day reached instead of keeping today's.
    day.tm_isdst = -1;
    return format(localTime(std::mktime(&day)), "%Y-%m-%d");
}

std::string RecordTime::localClock(std::time_t at) {
    return format(localTime(at), "%H:%M");
}

std::string RecordTime::utcDateBound(std::time_t now, int days) {
    return format(utcTime(now + static_cast<std::time_t>(days) * 86400), "%Y-%m-%d");
}

std::string RecordTime::zone() {
    // Mid-January and mid-July 2026: a zone with summer time shows both of its offsets.
    constexpr std::time_t kWinter = 1768435200;
    constexpr std::time_t kSummer = 1784073600;
    return format(localTime(kWinter), "%z %Z") + " " + format(localTime(kSummer), "%z %Z");
}

std::string RecordTime::localDayStart(std::time_t now, int daysBack) {
    std::tm day = localTime(now);
    // The day may fall to zero or below and mktime carries it into the month before: 3 March less
    // 5 is day -2, or 26 February in a common year.
    day.tm_mday -= daysBack;
    day.tm_hour = 0;
    day.tm_min = 0;
    day.tm_sec = 0;
    day.tm_isdst = -1;
    return timestamp(Clock::from_time_t(std::mktime(&day)));
}
