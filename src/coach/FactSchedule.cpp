#include "coach/FactSchedule.hpp"

#include <algorithm>
#include <ctime>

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
constexpr int FactSchedule::kLearningGaps[];
constexpr double FactSchedule::kSlowAgainstUsual;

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
    constexpr int learningSteps = sizeof(kLearningGaps) / sizeof(kLearningGaps[0]);
    FactStanding out;
    // Right days since the last miss that moved the fact on, and the newest of them.
    int stage = 0;
    int lastGood = -1;
    int reviews = 0;
    for (const FactDay& day : fact.days) {
        if (day.rightTries < day.tries) {
            out.secure = false;
            stage = 0;
            reviews = 0;
            continue;
        }
        const bool atPace = day.slowestAgainstUsual <= kSlowAgainstUsual;
        if (day.rightTries == 0 || !atPace) {
            continue;
        }
        if (out.secure) {
            // A right try on or after the review day moves the fact to the next interval.
            if (day.day >= lastGood + kReviewDays[reviews]) {
                reviews = std::min(reviews + 1, lastInterval);
                lastGood = day.day;
            }
            continue;
        }
        if (stage == 0 || day.day >= lastGood + kLearningGaps[stage - 1]) {
            ++stage;
            lastGood = day.day;
        }
        if (stage > learningSteps) {
            out.secure = true;
            reviews = 0;
        }
    }
    if (out.secure) {
        out.reviewDay = lastGood + kReviewDays[reviews];
        out.reviewDue = today >= out.reviewDay;
    } else if (stage > 0) {
        out.resting = today < lastGood + kLearningGaps[stage - 1];
    }
    // A retry at the same box is no try: a fact missed and then put right in the same
    // question still waits.
    const bool lastWrong = fact.tries > 0 && !fact.lastRight;
    out.spaced =
        lastWrong && fact.lastQuestionsAgo >= 0 && fact.lastQuestionsAgo < kSpacingQuestions;

    // The share of wrong tries, with a small prior (an untried fact sits at 0.2, below a fact
    // once missed); a last try gone wrong, a slow hand and the days since the fact was last
    // practised add to it.
    const int wrong = fact.tries - fact.rightFirstTimes;
    out.weakness = (wrong + 0.2) / (fact.tries + 1.0);
    if (lastWrong) {
        out.weakness += 0.5;
    }
    if (fact.timeAgainstUsual > kSlowAgainstUsual) {
        out.weakness += 0.2 + 0.1 * std::min(fact.timeAgainstUsual - kSlowAgainstUsual, 3.0);
    }
    if (fact.lastDay >= 0) {
        out.weakness += 0.02 * std::clamp(today - fact.lastDay, 0, 30);
    }
    out.due = (!out.secure || out.reviewDue) && !out.spaced && !out.resting;
    return out;
}
