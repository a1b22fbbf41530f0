/*
 * Puts queued questions, steps and endings into the database with statements prepared once and
 * bound anew for each write. batch() opens a write transaction, applies the writes in order and
 * leaves it open; commit() must follow to make them last. Ids of newly inserted questions travel
 * back through the caller's rows, and a mark of the last write lets a reader tell whether its view
 * of the file includes the batch. SQLite's errors are sorted into a few results, by which the
 * caller decides how to try again.
 */
#include "record/RecordWrites.hpp"

#include "record/FactDays.hpp"
#include "record/OutboxUuid.hpp"
#include "record/RecordConnection.hpp"
#include "record/RecordTime.hpp"
#include "text/Levels.hpp"
#include "tutor/Mistake.hpp"

#include <sqlite3.h>

#include <algorithm>

namespace {

// Indexed by the number of a step's phase, so the order here must follow that of StepPhase.
const char* const kPhaseWords[] = {"multiply", "add", "zero"};

} // namespace

// Some rules live in the SQL. A mistake count that is NULL counts as 0, and finished_at changes
// only for the outcome 'finished'. The outbox insert takes its row from a join, so a learner
// without a school link or a question without an end time adds nothing and still succeeds.
RecordWrites::RecordWrites(RecordConnection& open)
    : connection(open),
      insertQuestion(open.handle(),
                     "INSERT INTO questions (started_at, first, second, source, direction,"
                     " autozeroes, highlight, crosscarry, inputhint, hints, product, mistakes,"
                     " learner_id) VALUES (:started_at, :first, :second, :source, :direction,"
                     " :autozeroes, :highlight, :crosscarry, :inputhint, :hints, :product, 0,"
                     " :learner_id)",
                     nullptr, Statement::Lifetime::Kept),
      insertStep(open.handle(),
                 "INSERT INTO steps (question_id, at, phase, grid_row, grid_column, upper_digit,"
                 " lower_digit, carry_in, expected, typed, units_typed, carry_typed, correct,"
                 " mistake, seconds) VALUES (:question_id, :at, :phase, :grid_row,"
                 " :grid_column, :upper_digit, :lower_digit, :carry_in, :expected, :typed,"
                 " :units_typed, :carry_typed, :correct, :mistake, :seconds)",
                 nullptr, Statement::Lifetime::Kept),
      countMistake(open.handle(),
                   "UPDATE questions SET mistakes = COALESCE(mistakes, 0) + 1 WHERE id = :id",
                   nullptr, Statement::Lifetime::Kept),
      closeQuestion(open.handle(),
                    "UPDATE questions SET outcome = :outcome,"
                    " finished_at = CASE WHEN :outcome = 'finished' THEN :at ELSE finished_at END"
                    " WHERE id = :id",
                    nullptr, Statement::Lifetime::Kept),
      queueToSend(open.handle(),
                  "INSERT OR IGNORE INTO outbox (question_id, uuid, pupil_id, queued_at)"
                  " SELECT q.id, :uuid, l.pupil_id, :at FROM questions q"
                  " JOIN school_links l ON l.learner_id = q.learner_id"
                  " WHERE q.id = :id AND q.finished_at IS NOT NULL",
                  nullptr, Statement::Lifetime::Kept),
      findQuestion(open.handle(),
                   "SELECT COUNT(*) FROM questions WHERE id = :id AND started_at = :started_at"
                   " AND first = :first AND second = :second",
                   nullptr, Statement::Lifetime::Kept) {}

bool RecordWrites::prepared() const {
    return insertQuestion.valid() && insertStep.valid() && countMistake.valid() &&
           closeQuestion.valid() && queueToSend.valid() && findQuestion.valid();
}

RecordWrites::Result RecordWrites::failure(int code) const {
    // These codes carry no error, so the reason is taken from the connection instead.
    if (code == SQLITE_OK || code == SQLITE_DONE) {
        code = sqlite3_errcode(connection.handle());
    }
    // The low byte is the primary code, so extended forms fall in with it: SQLITE_BUSY_SNAPSHOT,
    // 517, gives 5, SQLITE_BUSY. The foreign key test below needs the whole code, because the
    // primary one covers other constraints too.
    switch (code & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return Result::Busy;
    case SQLITE_FULL:
        return Result::Full;
    default:
        break;
    }
    if (code == SQLITE_CONSTRAINT_FOREIGNKEY) {
        return Result::QuestionGone;
    }
    return Statement::damagedCode(code) ? Result::Damaged : Result::Failed;
}

RecordWrites::Result RecordWrites::begin() {
    // Replacing the old transaction destroys it first, which rolls it back if it was still open;
    // SQLite refuses a BEGIN inside another.
    transaction.emplace(connection.handle(), RecordTransaction::Kind::Write);
    return transaction->open() ? Result::Written : failure(transaction->code());
}

RecordWrites::Result RecordWrites::commit() {
    if (!transaction || !transaction->open()) {
        return Result::Failed;
    }
    return transaction->commit() ? Result::Written : failure(transaction->code());
}

void RecordWrites::rollback() {
    if (transaction) {
        transaction->rollback();
    }
}

RecordWrites::Result RecordWrites::question(QuestionRow& row) {
    const WorkStarted& work = row.work;
    // The level is an index into the table of generated levels, so a number outside it takes the
    // nearest end: -1 becomes 0.
    const int level = std::clamp(work.origin.level, 0, levels::count - 1);
    const char* source = work.origin.typed ? levels::typed.name : levels::generated[level].name;
    const bool written = insertQuestion.bind(":started_at", row.startedAt)
                             .bind(":first", work.first)
                             .bind(":second", work.second)
                             .bind(":source", source)
                             .bind(":direction", work.direction == 0 ? "RTOL" : "LTOR")
                             .bind(":autozeroes", work.autozeroes != 0 ? 1 : 0)
                             .bind(":highlight", work.highlight != 0 ? 1 : 0)
                             .bind(":crosscarry", work.crosscarry != 0 ? 1 : 0)
                             .bind(":inputhint", work.inputhint != 0 ? 1 : 0)
                             .bind(":hints", work.hints != 0 ? 1 : 0)
                             .bind(":product", work.product)
                             .bind(":learner_id", row.learner)
                             .run();
    if (!written) {
        return failure(insertQuestion.code());
    }
    // Read straight after the insert, since a later insert on this connection would change it. The
    // id holds only if the transaction commits, so the caller must drop it after a rollback.
    row.id = connection.lastInsertId();
    return Result::Written;
}

// The id alone is not enough: a row with that id but another start time or other numbers is a
// different question, and counts as not there.
bool RecordWrites::stillThere(const QuestionRow& row) {
    findQuestion.bind(":id", row.id)
        .bind(":started_at", row.startedAt)
        .bind(":first", row.work.first)
        .bind(":second", row.work.second);
    const bool found = findQuestion.row() && findQuestion.integer(0) > 0;
    findQuestion.run();
    return found;
}

RecordWrites::Result RecordWrites::step(long long questionId, const QueuedWrite& write) {
    const StepChecked& step = write.step;
    const int phase = static_cast<int>(step.phase);
    // An adding step stores no pair of digits: -1 is passed for both, whatever the step holds.
    const bool adding = step.phase == StepPhase::Add;
    insertStep.bind(":question_id", questionId)
        .bind(":at", RecordTime::timestamp(write.at))
        .bind(":phase", kPhaseWords[phase >= 0 && phase <= 2 ? phase : 0])
        .bind(":grid_row", step.gridRow)
        .bind(":grid_column", step.gridColumn)
        .bindOrNull(":upper_digit", adding ? -1 : step.upperDigit)
        .bindOrNull(":lower_digit", adding ? -1 : step.lowerDigit)
        .bind(":carry_in", step.carryIn)
        .bind(":expected", step.expected)
        .bind(":typed", step.typed())
        .bind(":units_typed", step.unitsTyped)
        .bindOrNull(":carry_typed", step.carryTyped)
        .bind(":correct", step.correct ? 1 : 0)
        .bind(":seconds", write.seconds);
    // SQLite keeps a binding until it is replaced or cleared, so a step without a mistake must
    // bind NULL or it could take the text of the step before.
    if (step.correct || write.mistake.empty()) {
        insertStep.bindNull(":mistake");
    } else {
        insertStep.bind(":mistake", write.mistake);
    }
    if (!insertStep.run()) {
        return failure(insertStep.code());
    }
    // A digit left over from the try before is stored, but is no mistake of the question.
    const bool mistake = !step.correct && countsAsMistake(mistakeFromName(write.mistake));
    if (mistake && !countMistake.bind(":id", questionId).run()) {
        return failure(countMistake.code());
    }
    return Result::Written;
}

RecordWrites::Result RecordWrites::end(long long questionId, const QueuedWrite& write) {
    if (!closeQuestion.bind(":outcome", write.outcome)
             .bind(":at", RecordTime::timestamp(write.at))
             .bind(":id", questionId)
             .run()) {
        return failure(closeQuestion.code());
    }
    // A linked learner's finished question waits to be sent to the school's server; it goes
    // into the outbox with its end, so one is never in the file without the other.
    const std::string uuid = OutboxUuid::random();
    // This fails the ending even for a learner without a link, because the link is looked up only
    // by the insert below.
    if (uuid.empty()) {
        return Result::Failed;
    }
    // Must run after the question is closed, as it picks the row only once finished_at is set.
    if (!queueToSend.bind(":uuid", uuid)
             .bind(":at", RecordTime::timestamp(write.at))
             .bind(":id", questionId)
             .run()) {
        return failure(queueToSend.code());
    }
    return Result::Written;
}

// On success the transaction stays open for commit(). A failure rolls back the whole batch, so ids
// already put into `rows` and the values of `finishedOne` and `last` mean nothing then. `gone` is
// set only when a write itself fails, not when the transaction cannot begin or the days cannot be
// counted.
RecordWrites::Result RecordWrites::batch(const std::vector<QueuedWrite>& writes,
                                         std::map<int, QuestionRow>& rows, bool& finishedOne,
                                         int& gone, WriteMark& last) {
    Result result = begin();
    if (result != Result::Written) {
        return result;
    }
    for (const QueuedWrite& write : writes) {
        const auto found = rows.find(write.question);
        // A write whose question has no row is passed over without an error, so the caller takes
        // it off the queue with the rest; `last` stays at the write before it.
        if (found == rows.end()) {
            continue;
        }
        QuestionRow& row = found->second;
        if (write.kind == QueuedWrite::Kind::Start) {
            // A question from the journal may be in the file already.
            if (row.id == 0 || !stillThere(row)) {
                // With an id of 7 whose row still matches, nothing is inserted and 7 is kept;
                // otherwise the question gets a new id.
                row.id = 0;
                result = question(row);
            }
        } else {
            // A question whose row is not in the file (yet, or any more) goes in first.
            result = row.id != 0 ? Result::Written : question(row);
            // With an id of 0, question() has just filled in row.id, and the step or ending is
            // then written under that new id.
            if (result == Result::Written) {
                result = write.kind == QueuedWrite::Kind::Step ? step(row.id, write)
                                                               : end(row.id, write);
            }
        }
        if (result != Result::Written) {
            rollback();
            // For QuestionGone the writer sets this question's id to 0, so the next attempt
            // inserts it again first.
            gone = write.question;
            return result;
        }
        finishedOne =
            finishedOne || (write.kind == QueuedWrite::Kind::End && write.outcome == "finished");
        switch (write.kind) {
        case QueuedWrite::Kind::Start:
            last = {WriteMark::Kind::Question, row.id};
            break;
        case QueuedWrite::Kind::Step:
            // Still the step's own id: counting a mistake is an UPDATE, which leaves the last
            // inserted id alone.
            last = {WriteMark::Kind::Step, connection.lastInsertId()};
            break;
        default:
            // The question's id is used because an ending may have inserted an outbox row last.
            last = {WriteMark::Kind::Ended, row.id};
            break;
        }
    }
    // The facts' days count the batch's steps in the same transaction.
    if (!FactDays::catchUp(connection.handle())) {
        // Taken before the rollback, which could replace the connection's error.
        const Result counted = failure(SQLITE_OK);
        rollback();
        return counted;
    }
    return Result::Written;
}

// A transaction becomes visible whole or not at all, so finding its last row in a reader's view
// shows that the batch is there.
bool WriteMark::in(sqlite3* db) const {
    const char* sql = nullptr;
    switch (kind) {
    case Kind::Question:
        sql = "SELECT 1 FROM questions WHERE id = :id";
        break;
    case Kind::Step:
        sql = "SELECT 1 FROM steps WHERE id = :id";
        break;
    case Kind::Ended:
        // The question's row may be older than its ending, so only a stored outcome proves the
        // ending is in.
        sql = "SELECT 1 FROM questions WHERE id = :id AND outcome IS NOT NULL";
        break;
    case Kind::None:
        // No write was applied, so there is no row to look for.
        return false;
    }
    Statement found(db, sql);
    return found.bind(":id", id).row();
}
