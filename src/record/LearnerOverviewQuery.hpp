#pragma once

#include "record/Learners.hpp"
#include "record/ProgressFigures.hpp"

#include <array>
#include <chrono>
#include <ctime>
#include <unordered_map>
#include <utility>
#include <vector>

struct sqlite3;

/// The SQL behind the overview of every learner: for each, the day practised last, this week's
/// questions and first tries (counted as the score card counts them), the settings lines and
/// the facts that went wrong most over the last 30 days (counted as the progress view's grid
/// counts them). Each figure is read for every learner at once, in one pass over the days it
/// covers, so the overview costs about what one learner's progress view does.
class LearnerOverviewQuery {
public:
    using Clock = std::chrono::system_clock;
    /// facts[upper - 1][lower - 1], as the progress view's grid holds them.
    using FactGrid = std::array<std::array<FactFigures, 9>, 9>;

    /// The days of "this week": today and the six before.
    static constexpr int kWeekDays = 7;
    /// The most weak facts told per learner.
    static constexpr int kWeakFacts = 3;
    /// A learner needs help in a period with at least kHelpQuestions questions of which fewer
    /// than kHelpShare percent were right first time, or with one kind of mistake made in
    /// kHelpRepeats questions or more.
    static constexpr int kHelpQuestions = 5;
    static constexpr int kHelpShare = 60;
    static constexpr int kHelpRepeats = 3;
    /// The days of the "30 days" period: today and the 29 before.
    static constexpr int kMonthDays = 30;

    /// Reads from `file` (nothing with a null one); a read failing because the file is
    /// damaged sets `*damaged`.
    LearnerOverviewQuery(sqlite3* file, bool* damaged);

    /// One line per learner, in the order given, as of `now`.
    std::vector<LearnerActivity> overview(const std::vector<Learner>& learners,
                                          Clock::time_point now) const;

    /// The facts of a grid that went wrong most (at most kWeakFacts), a fact and its swap as
    /// one, the smaller digit first: most wrong first; of two as often wrong, the one wrong in
    /// a larger share of its tries.
    static std::vector<std::pair<int, int>> weakFacts(const FactGrid& facts);

    /// Whether the period's figures call for a grown-up's help (see kHelpQuestions).
    static bool needsHelp(const PeriodActivity& period);

private:
    /// The line of each learner asked for, by id.
    using Lines = std::unordered_map<long long, LearnerActivity*>;

    void readLastPractised(const Lines& lines) const;
    void readSettings(const Lines& lines) const;
    void readWeek(const Lines& lines, std::time_t now) const;
    void readPeriods(const Lines& lines, std::time_t now) const;
    void readFacts(std::unordered_map<long long, FactGrid>& grids, std::time_t now) const;

    sqlite3* db;
    bool* damageSeen;
};
