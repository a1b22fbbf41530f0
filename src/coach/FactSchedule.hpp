#pragma once

#include "record/CoachEvidence.hpp"

#include <chrono>

/// Where one fact stands on a given day.
struct FactStanding {
    /// Right on three days since its last miss, each at the learner's usual pace and each after
    /// a longer wait than the one before (see FactSchedule::kLearningGaps): it was recalled
    /// after a gap, not only within one sitting.
    bool secure = false;
    /// To be practised: not secure, or secure with its review day come; never while spaced or
    /// resting.
    bool due = false;
    /// Secure and its review day has come.
    bool reviewDue = false;
    /// Its newest try went wrong within the last two questions: it waits before coming back.
    bool spaced = false;
    /// On its way to secure and right lately: it waits for its next learning day.
    bool resting = false;
    /// The day of the next review of a secure fact (-1 otherwise).
    int reviewDay = -1;
    /// How weak the evidence shows the fact, 0 (strong) and up; weakest is practised first. It
    /// grows with wrong tries, slow right ones and the days since the fact was last practised.
    double weakness = 0;
};

/// The spaced schedule of the times-table facts, from each fact's tries by day: a missed fact
/// returns soon but not at once, a fact on its way to secure returns after 1 and then 3 days,
/// a secure one after 1, 3, 7, 14 and then every 30 days. A right answer much slower than the
/// learner's usual pace (counted on fingers, say) is "not yet": it moves the fact on no step.
/// Pure: the day is passed in.
class FactSchedule {
public:
    using Clock = std::chrono::system_clock;
    /// Days from a fact's becoming secure (or its last right review) to its next review.
    static constexpr int kReviewDays[] = {1, 3, 7, 14, 30};
    /// Days from a learning fact's right day to the next right day that moves it on; right on
    /// a day past the last of them makes it secure.
    static constexpr int kLearningGaps[] = {1, 3};
    /// A day's slowest right answer may take this many times the learner's usual time.
    static constexpr double kSlowAgainstUsual = 1.5;
    /// A missed fact waits this many questions before it is due again.
    static constexpr int kSpacingQuestions = 2;

    /// The local day holding `now`, counted from 1 January 1970 (as the record counts days).
    static int localDay(Clock::time_point now);
    /// Where `fact` stands on `today`.
    static FactStanding standing(const FactEvidence& fact, int today);
};
