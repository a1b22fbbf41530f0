#pragma once

#include "record/ProgressFigures.hpp"
#include "record/ProgressFiguresQuery.hpp"
#include "record/RecordWrites.hpp"

#include <chrono>
#include <deque>
#include <map>

/// Today's figures with the writes still waiting in the record's queue, counted exactly as the
/// file will count the same rows once they are in it: the score card counts every step the
/// learner made, written or not yet, and nothing changes when the queue is written.
class QueuedFigures {
public:
    using Clock = std::chrono::system_clock;

    /// Reads what the file holds through `file` (the learner's figures).
    explicit QueuedFigures(const ProgressFiguresQuery& file);

    /// The learner's figures of the day holding `now`: the file's questions with the queued
    /// `writes` (in the order queued; `questions` holds their rows) applied to them.
    TodayFigures today(const std::deque<QueuedWrite>& writes,
                       const std::map<int, QuestionRow>& questions, Clock::time_point now,
                       long long learner = 1) const;

private:
    const ProgressFiguresQuery& file;
};
