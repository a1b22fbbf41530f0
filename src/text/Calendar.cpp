#include "text/Calendar.hpp"

#include "text/Translation.hpp"

#include <cstdio>

namespace wording {

namespace {

/// Year, month and day of a "YYYY-MM-DD" date; false for a date that does not read.
bool readDate(const std::string& date, int& year, int& month, int& day) {
    char tail = 0;
    return date.size() == 10 &&
           std::sscanf(date.c_str(), "%4d-%2d-%2d%c", &year, &month, &day, &tail) == 3 &&
           month >= 1 && month <= 12 && day >= 1 && day <= 31;
}

/// Days from 1 January 1970 to the date (Hinnant's days-from-civil).
long daysOf(int year, int month, int day) {
    const int y = month <= 2 ? year - 1 : year;
    const long era = (y >= 0 ? y : y - 399) / 400;
    const long yearOfEra = y - era * 400;
    const long dayOfYear = (153L * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
    const long dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

} // namespace

std::pair<std::string, std::string> dayNames(const std::string& date) {
    int year = 0, month = 0, day = 0;
    if (!readDate(date, year, month, day)) {
        return {};
    }
    // Day of the week by Sakamoto's rule: 0 Sunday … 6 Saturday.
    static const int offsets[] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
    const int y = month < 3 ? year - 1 : year;
    const int weekday = (y + y / 4 - y / 100 + y / 400 + offsets[month - 1] + day) % 7;
    static const char* const names[] = {N_("Sun"), N_("Mon"), N_("Tue"), N_("Wed"),
                                        N_("Thu"), N_("Fri"), N_("Sat")};
    return {tr(names[weekday]), std::to_string(day)};
}

std::string monthName(const std::string& date) {
    int year = 0, month = 0, day = 0;
    if (!readDate(date, year, month, day)) {
        return "";
    }
    // The short names have a context of their own: "May" is a whole month name too.
    const std::string names[] = {
        trc("month, short", "Jan"), trc("month, short", "Feb"), trc("month, short", "Mar"),
        trc("month, short", "Apr"), trc("month, short", "May"), trc("month, short", "Jun"),
        trc("month, short", "Jul"), trc("month, short", "Aug"), trc("month, short", "Sep"),
        trc("month, short", "Oct"), trc("month, short", "Nov"), trc("month, short", "Dec")};
    return names[month - 1];
}

std::string dayWords(const std::string& date, const std::string& today) {
    if (date.empty()) {
        return tr("never");
    }
    int year = 0, month = 0, day = 0;
    int thisYear = 0, thisMonth = 0, thisDay = 0;
    if (!readDate(date, year, month, day)) {
        return date;
    }
    if (readDate(today, thisYear, thisMonth, thisDay)) {
        const long back = daysOf(thisYear, thisMonth, thisDay) - daysOf(year, month, day);
        if (back == 0) {
            return tr("today");
        }
        if (back == 1) {
            return tr("yesterday");
        }
    }
    // TRANSLATORS: the whole month names stand after a day number, as in "3 March" (in the
    // form a date needs, e.g. the genitive).
    static const char* const names[] = {N_("January"), N_("February"), N_("March"),
                                        N_("April"),   N_("May"),      N_("June"),
                                        N_("July"),    N_("August"),   N_("September"),
                                        N_("October"), N_("November"), N_("December")};
    const std::string monthWords = tr(names[month - 1]);
    if (year == thisYear) {
        // TRANSLATORS: a date of this year: {0} the day of the month, {1} the month's name.
        return fill(trc("day and month", "{0} {1}"), {std::to_string(day), monthWords});
    }
    // TRANSLATORS: a date: {0} the day of the month, {1} the month's name, {2} the year.
    return fill(trc("day, month and year", "{0} {1} {2}"),
                {std::to_string(day), monthWords, std::to_string(year)});
}

} // namespace wording
