#pragma once

#include "record/RecordTransaction.hpp"
#include "record/Statement.hpp"
#include "worksheet/StepReport.hpp"

#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class RecordChange;
class RecordConnection;
struct sqlite3;

/// A question as the record keeps it until its row is in the file: what was asked, when, by
/// whom, and the row's id once written (0 before).
struct QuestionRow {
    WorkStarted work;
    std::string startedAt;
    long long id = 0;
    /// The learner whose question it is.
    long long learner = 1;
};

/// One write waiting in the record's queue: a question started, a step checked or a question
/// ended. `question` is the question's number in this run (see ProgressRecord::startQuestion).
struct QueuedWrite {
    enum class Kind { Start, Step, End, Change };
    Kind kind = Kind::Start;
    int question = 0;
    std::chrono::system_clock::time_point at;
    /// For a step: the step, its mistake's name (empty when none) and its seconds.
    StepChecked step;
    std::string mistake;
    double seconds = 0;
    /// For an end: "finished", "restarted" or "abandoned".
    std::string outcome;
    /// For a change to the learners (question 0): what it does and its reply.
    std::shared_ptr<RecordChange> change;
};

/// The last row a batch of writes put into the file, so a read can tell whether the batch's
/// commit is in the moment of the file it sees: a question's row, a step's row, or the outcome
/// of a question it ended.
struct WriteMark {
    enum class Kind { None, Question, Step, Ended };
    Kind kind = Kind::None;
    long long id = 0;
    /// True when the file, as `db` sees it now, holds the row (a mark of None never is).
    bool in(sqlite3* db) const;
};

/// Everything the record writes: questions, their steps and how they ended, each inside a
/// transaction the caller begins and commits, so several queued writes go in at once.
class RecordWrites {
public:
    /// How a write went.
    enum class Result {
        Written,
        /// Another program holds the file's write lock.
        Busy,
        /// No room on the disk (or the file reached its size cap).
        Full,
        /// The file is damaged.
        Damaged,
        /// The question row a write refers to is no longer in the file.
        QuestionGone,
        /// Anything else.
        Failed,
    };

    /// Prepares the writes on the open connection.
    explicit RecordWrites(RecordConnection& open);
    RecordWrites(const RecordWrites&) = delete;
    RecordWrites& operator=(const RecordWrites&) = delete;

    /// True when every write could be prepared.
    bool prepared() const;

    /// Begins a write transaction, taking the file's write lock.
    Result begin();
    /// Writes the question row and sets its id.
    Result question(QuestionRow& row);
    /// True when the row's id still names that question in the file (its start and numbers).
    bool stillThere(const QuestionRow& row);
    /// Writes a step of the question with that id and, when wrong, counts it in its mistakes.
    Result step(long long questionId, const QueuedWrite& write);
    /// Closes the question with that id with the write's outcome; a finished question of a
    /// learner linked to a pupil on the school's server goes into the outbox with it.
    Result end(long long questionId, const QueuedWrite& write);
    /// Begins a transaction and writes `writes` (their questions' rows in `rows`, ids set as
    /// they go in), leaving it open for commit(); on a failure it is rolled back and `gone`
    /// names the question of the write that failed. `finishedOne` is set when a question was
    /// finished; `last` marks the last row written.
    Result batch(const std::vector<QueuedWrite>& writes, std::map<int, QuestionRow>& rows,
                 bool& finishedOne, int& gone, WriteMark& last);
    /// Commits what was written since begin().
    Result commit();
    /// Rolls back an open transaction (nothing happens without one).
    void rollback();

private:
    Result failure(int code) const;

    RecordConnection& connection;
    /// The transaction begin() opened.
    std::optional<RecordTransaction> transaction;
    Statement insertQuestion;
    Statement insertStep;
    Statement countMistake;
    Statement closeQuestion;
    Statement queueToSend;
    Statement findQuestion;
};
