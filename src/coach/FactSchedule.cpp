#include "coach/FactSchedule.hpp"

#include <algorithm>
#include <ctime>
#include <set>

namespace {

// Days from 1 January 1970 to a civil date (proleptic Gregorian calendar).
int daysFromCivil(int year, int month, int day) {
    year -= month <= 2 ? 1 : 0;
    const int era = (year >= 0 ? year : year - 399) / 400;
    const int yearOfEra = year - era * 400;
    const int dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const int dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

} // namespace

constexpr int FactSchedule::kReviewDays[];

int FactSchedule::localDay(Clock::time_point now) {
    const std::time_t t = Clock::to_time_t(now);
    std::tm local{};
#ifdef _WIN32
    localtime_s(&local, &t);
#else
    localtime_r(&t, &local);
#endif
    return daysFromCivil(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
}

FactStanding FactSchedule::standing(const FactEvidence& fact, int today) {
    constexpr int lastInterval = sizeof(kReviewDays) / sizeof(kReviewDays[0]) - 1;
    FactStanding out;
    int streak = 0;
    std::set<int> streakDays;
    int reviews = 0;
    int lastRightDay = -1;
    for (const FactTry& attempt : fact.history) {
        if (!attempt.right) {
            out.secure = false;
            streak = 0;
            streakDays.clear();
            reviews = 0;
            continue;
        }
        if (out.secure) {
            // A right try on or after the review day moves the fact to the next interval.
            if (attempt.day >= lastRightDay + kReviewDays[reviews]) {
                reviews = std::min(reviews + 1, lastInterval);
                lastRightDay = attempt.day;
            }
            continue;
        }
        ++streak;
        streakDays.insert(attempt.day);
        if (streak >= 3 && streakDays.size() >= 2) {
            out.secure = true;
            reviews = 0;
            lastRightDay = attempt.day;
        }
    }
    if (out.secure) {
        out.reviewDay = lastRightDay + kReviewDays[reviews];
        out.reviewDue = today >= out.reviewDay;
    }
    // A retry at the same box is no first try: a fact missed and then put right in the same
    // question still waits.
    const bool lastFirstTryWrong = !fact.history.empty() && !fact.history.back().right;
    out.spaced = lastFirstTryWrong && fact.history.back().questionsAgo < kSpacingQuestions;

    // The share of wrong first tries, with a small prior (an untried fact sits at 0.2, below a
    // fact once missed); a last first try gone wrong and a slow hand add to it.
    const int firstTries = static_cast<int>(fact.history.size());
    const int wrong = firstTries - fact.rightFirstTimes;
    out.weakness = (wrong + 0.2) / (firstTries + 1.0);
    if (lastFirstTryWrong) {
        out.weakness += 0.5;
    }
    if (fact.timeAgainstUsual > 1.5) {
        out.weakness += 0.2;
    }
    out.due = (!out.secure || out.reviewDue) && !out.spaced;
    return out;
}
