#pragma once

#include "record/CoachEvidence.hpp"

#include <chrono>

/// Where one fact stands on a given day.
struct FactStanding {
    /// Three right first tries in a row on at least two different days, none wrong since.
    bool secure = false;
    /// To be practised: not secure, or secure with its review day come; never while spaced.
    bool due = false;
    /// Secure and its review day has come.
    bool reviewDue = false;
    /// Its last first try went wrong within the last two questions: it waits before coming back.
    bool spaced = false;
    /// The day of the next review of a secure fact (-1 otherwise).
    int reviewDay = -1;
    /// How weak the evidence shows the fact, 0 (strong) and up; weakest is practised first.
    double weakness = 0;
};

/// The spaced schedule of the times-table facts: a missed fact returns soon but not at once, a
/// secure one returns after 1, 3, 7, 14 and then every 30 days. Pure: the day is passed in.
class FactSchedule {
public:
    using Clock = std::chrono::system_clock;
    /// Days from a fact's becoming secure (or its last right review) to its next review.
    static constexpr int kReviewDays[] = {1, 3, 7, 14, 30};
    /// A missed fact waits this many questions before it is due again.
    static constexpr int kSpacingQuestions = 2;

    /// The local day holding `now`, counted from 1 January 1970 (as the record counts days).
    static int localDay(Clock::time_point now);
    /// Where `fact` stands on `today`.
    static FactStanding standing(const FactEvidence& fact, int today);
};
