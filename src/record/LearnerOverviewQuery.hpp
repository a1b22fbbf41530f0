#pragma once

#include "record/Learners.hpp"

#include <chrono>
#include <vector>

struct sqlite3;

/// The SQL behind the overview of every learner: for each, the day practised last, this week's
/// questions and first tries (counted as the score card counts them), the settings lines and
/// the facts that went wrong most over the last 30 days (counted as the progress view's grid
/// counts them).
class LearnerOverviewQuery {
public:
    using Clock = std::chrono::system_clock;

    /// The days of "this week": today and the six before.
    static constexpr int kWeekDays = 7;
    /// The most weak facts told per learner.
    static constexpr int kWeakFacts = 3;

    /// Reads from `file` (nothing with a null one); a read failing because the file is
    /// damaged sets `*damaged`.
    LearnerOverviewQuery(sqlite3* file, bool* damaged);

    /// One line per learner, in the order given, as of `now`.
    std::vector<LearnerActivity> overview(const std::vector<Learner>& learners,
                                          Clock::time_point now) const;

private:
    LearnerActivity activity(const Learner& learner, Clock::time_point now) const;

    sqlite3* db;
    bool* damageSeen;
};
