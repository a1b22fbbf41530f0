#pragma once

#include "record/ProgressFigures.hpp"
#include "record/RecordWrites.hpp"

#include <chrono>
#include <deque>
#include <map>

struct sqlite3;

/// Adds the writes still waiting in the record's queue to today's figures read from the file,
/// so the score card counts every step the learner made, written or not yet.
class QueuedFigures {
public:
    using Clock = std::chrono::system_clock;

    /// Reads what the file holds of the queued writes' questions from `db` (may be null).
    explicit QueuedFigures(sqlite3* db);

    /// `fromFile` with the learner's queued writes added, as of `now` (local date).
    TodayFigures add(TodayFigures fromFile, const std::deque<QueuedWrite>& writes,
                     const std::map<int, QuestionRow>& questions, Clock::time_point now,
                     long long learner = 1) const;

private:
    sqlite3* db;
};
