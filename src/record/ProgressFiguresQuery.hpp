#pragma once

#include "record/ProgressFigures.hpp"

#include <chrono>

struct sqlite3;

/// The figures the score card and the progress view show, read from the record's file. Days
/// are the learner's local days; the first try at a box is the step of its question and grid
/// cell with nothing before it.
class ProgressFiguresQuery {
public:
    using Clock = std::chrono::system_clock;

    /// Reads from `file` (no figures with a null one); a read failing because the file is
    /// damaged sets `*damaged`.
    ProgressFiguresQuery(sqlite3* file, bool* damaged);

    /// Today's figures for the score card (the local date holding `now`).
    TodayFigures today(Clock::time_point now) const;
    /// Everything the progress view shows, as of `now`.
    ProgressFigures figures(Clock::time_point now) const;

private:
    sqlite3* db;
    bool* damageSeen;
};
