#pragma once

#include "record/ProgressFigures.hpp"

#include <chrono>
#include <ctime>
#include <string>
#include <utility>
#include <vector>

struct sqlite3;

/// The figures the score card and the progress view show, read from the record's file. Days
/// are the learner's local days; a question belongs to the day it was finished (one not
/// finished to the day it was started) and counts once a day; the first try at a box is the
/// step of its question and grid cell written before any other (by row id, not time stamp).
class ProgressFiguresQuery {
public:
    using Clock = std::chrono::system_clock;

    /// Reads the learner's figures from `file` (no figures with a null one); a read failing
    /// because the file is damaged sets `*damaged`.
    ProgressFiguresQuery(sqlite3* file, bool* damaged, long long learner = 1);

    /// Today's figures for the score card (the local date holding `now`).
    TodayFigures today(Clock::time_point now) const;
    /// Everything the progress view shows, as of `now`, the all-time totals counted from
    /// every row of the file.
    ProgressFigures figures(Clock::time_point now) const;
    /// The last days' figures alone (days, times-table grid, mistakes), read through the
    /// indexes on time; the all-time totals are left empty and not ready.
    ProgressFigures recent(Clock::time_point now) const;

    /// Orders finished-per-source counts: the levels easiest first, then typed questions, then
    /// anything else by name.
    static void sortSources(std::vector<std::pair<std::string, int>>& sources);

    /// The local date a question belongs to, as SQL on the questions table named `q`: the day
    /// it was finished, or the day it was started when it was not finished.
    static constexpr const char* kQuestionDay =
        " date(CASE WHEN q.outcome = 'finished' AND q.finished_at IS NOT NULL THEN q.finished_at"
        " ELSE q.started_at END, 'localtime')";

    /// The first try at a box, as SQL on a step named `s`: the step of its question and grid
    /// cell written before any other (the row id gives the order, as a clock set back can stamp
    /// a later step with an earlier time).
    static constexpr const char* kFirstTryCondition =
        " NOT EXISTS (SELECT 1 FROM steps p WHERE p.question_id = s.question_id"
        " AND p.grid_row IS s.grid_row AND p.grid_column IS s.grid_column AND p.id < s.id)";
    /// How long before the first day asked for a question may have been started and still be
    /// found by its finishing day; one left open longer than that is not looked for.
    static constexpr int kLongestOpenDays = 7;
    /// The days of the progress view's chart (today and the days before), and of its
    /// times-table grid and mistakes.
    static constexpr int kDays = 14;
    static constexpr int kFactDays = 30;

    /// Gaps between one row of a question and the next longer than this are left out of the
    /// time practised: nobody was working.
    static constexpr double kLongestGapSeconds = 300;

private:
    /// One question as the day's figures count it.
    struct CountedQuestion {
        /// Local date of the day it belongs to, "YYYY-MM-DD".
        std::string day;
        bool finished = false;
        /// Finished without a wrong step.
        bool clean = false;
        int firstTries = 0;
        int rightFirstTime = 0;
    };

    /// The questions belonging to the local days from `daysBack` days before the one holding
    /// `now` to that day that count there, in the order they were written: a question whose
    /// two numbers were already finished earlier the same day is left out.
    std::vector<CountedQuestion> countedQuestions(std::time_t now, int daysBack) const;
    /// All time: each question from its start to its last row, less the long gaps.
    double secondsPractised() const;
    /// Finished questions of all time, counting each two numbers once a day, by source.
    void allTimeFinished(ProgressFigures& out) const;

    sqlite3* db;
    bool* damageSeen;
    long long learnerId;
};
