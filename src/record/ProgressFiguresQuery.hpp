#pragma once

#include "record/ProgressFigures.hpp"

#include <chrono>
#include <climits>
#include <ctime>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

struct sqlite3;
class Statement;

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

    /// One question of the learner as the days' figures see it, before the rule that the same
    /// two numbers count once a day leaves it out or not.
    struct Tally {
        /// Its row id in the file; 0 for one not written yet (it follows every written one).
        long long id = 0;
        /// The learner whose question it is.
        long long learner = 0;
        /// Time stamps as the file keeps them (UTC): its start, and the one its day is taken
        /// from (when it was finished, or its start when it was not finished).
        std::string startedAt;
        std::string stamp;
        long long first = 0;
        long long second = 0;
        bool finished = false;
        /// Without a wrong step.
        bool clean = true;
        /// Boxes tried, and of them those whose first try was right.
        int firstTries = 0;
        int rightFirstTime = 0;
    };

    /// A box of the worksheet: a step's grid row and column, a NULL one read as kNoCell.
    using Box = std::pair<long long, long long>;
    static constexpr long long kNoCell = LLONG_MIN;

    /// Today's figures for the score card (the local date holding `now`).
    TodayFigures today(Clock::time_point now) const;
    /// The question with row id `id` as the file holds it, with the boxes tried in it; false
    /// (nothing changed) when it is not in the file.
    bool question(long long id, Tally& out, std::set<Box>& boxes) const;
    /// The learner's questions of the file that may belong to the day holding `now`, in the
    /// order of their ids.
    std::vector<Tally> todayTallies(Clock::time_point now) const;
    /// Today's figures from `questions` in the order they were written, counted as today()
    /// counts the file's: the day each belongs to, the same two numbers once a day.
    static TodayFigures todayFrom(const std::vector<Tally>& questions, Clock::time_point now);
    /// Every learner's questions of the file that may belong to the progress view's days
    /// (kDays up to the one holding `now`), in the order of their ids.
    static std::vector<Tally> everyonesTallies(sqlite3* file, bool* damaged, Clock::time_point now);
    /// The progress view's days (kDays, oldest first) from one learner's `questions` in the
    /// order they were written, counted as today() counts today.
    static std::vector<DayFigures> daysFrom(const std::vector<Tally>& questions,
                                            Clock::time_point now);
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

    /// A question being read: its tally, and the first try at each box (the step's id, and
    /// whether it was right).
    struct Reading {
        Tally tally;
        std::map<Box, std::pair<long long, bool>> firsts;
    };
    /// Reads the rows of `rows` (a question and one of its steps each, as kTallyColumns names
    /// them) into the questions by id, their first tries counted.
    static std::map<long long, Reading> tallyRows(Statement& rows);

    /// The learner's questions of the file started close enough to the local days from
    /// `daysBack` days before the one holding `now` to that day to belong to them, by id.
    std::vector<Tally> tallies(std::time_t now, int daysBack) const;
    /// The same of every learner (learnerId not looked at).
    std::vector<Tally> talliesOfEveryone(std::time_t now, int daysBack) const;
    std::vector<Tally> readTallies(std::time_t now, int daysBack, bool everyone) const;
    /// Of `questions` (in the order written), those belonging to those days that count there:
    /// a question whose two numbers were already finished earlier the same day is left out.
    static std::vector<CountedQuestion> counted(const std::vector<Tally>& questions,
                                                std::time_t now, int daysBack);
    /// The UTC bounds on a question's start within which it is looked for.
    static std::string earliestStart(std::time_t now, int daysBack);
    static std::string latestStart(std::time_t now);
    /// All time: each question from its start to its last row, less the long gaps.
    double secondsPractised() const;
    /// Finished questions of all time, counting each two numbers once a day, by source.
    void allTimeFinished(ProgressFigures& out) const;

    sqlite3* db;
    bool* damageSeen;
    long long learnerId;
};
