#pragma once

#include "record/Statement.hpp"
#include "worksheet/StepReport.hpp"

#include <chrono>
#include <optional>
#include <string>

class RecordConnection;

/// Everything the record writes: questions, their steps and how they ended. A question row that
/// could not be written when it started is kept and written again with the question's next
/// write, so a moment of a locked file loses nothing.
class RecordWrites {
public:
    using Clock = std::chrono::system_clock;

    /// Prepares the writes on the open connection; a write failing because the file is
    /// damaged sets `damaged`.
    RecordWrites(RecordConnection& open, bool& damaged);
    RecordWrites(const RecordWrites&) = delete;
    RecordWrites& operator=(const RecordWrites&) = delete;

    /// True when every write could be prepared.
    bool prepared() const;

    /// Writes the question row and makes it the current question; its id, or 0 when nothing
    /// was written (it is then tried again with the question's next write).
    long long startQuestion(const WorkStarted& work, Clock::time_point at);
    /// Writes a step of the current question and, when wrong, counts it in the question's
    /// mistakes; the step's id, or 0 when nothing was written.
    long long addStep(const StepChecked& step, const std::string& mistake, double seconds,
                      Clock::time_point at);
    /// Closes the current question with its outcome; false when nothing was written.
    bool endQuestion(const std::string& outcome, Clock::time_point at);
    /// The id of the current question (0 when none or not yet written).
    long long currentQuestion() const { return current; }
    /// Makes the question with this id, already written, the current one (after the record
    /// was started again in another file).
    void continueQuestion(long long id) { current = id; }

private:
    struct PendingQuestion {
        WorkStarted work;
        std::string startedAt;
    };

    bool writeQuestion();
    void noteFailure();

    RecordConnection& connection;
    bool& damageSeen;
    Statement insertQuestion;
    Statement insertStep;
    Statement countMistake;
    Statement closeQuestion;
    long long current = 0;
    std::optional<PendingQuestion> pending;
};
