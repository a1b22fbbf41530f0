#include "record/RecordWrites.hpp"

#include "record/RecordConnection.hpp"
#include "record/RecordIdentity.hpp"
#include "record/RecordTime.hpp"
#include "text/Levels.hpp"

#include <sqlite3.h>

#include <algorithm>

namespace {

const char* const kPhaseWords[] = {"multiply", "add", "zero"};

} // namespace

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
      findQuestion(open.handle(),
                   "SELECT COUNT(*) FROM questions WHERE id = :id AND started_at = :started_at"
                   " AND first = :first AND second = :second",
                   nullptr, Statement::Lifetime::Kept) {}

bool RecordWrites::prepared() const {
    return insertQuestion.valid() && insertStep.valid() && countMistake.valid() &&
           closeQuestion.valid() && findQuestion.valid();
}

RecordWrites::Result RecordWrites::failure(int code) const {
    if (code == SQLITE_OK || code == SQLITE_DONE) {
        code = sqlite3_errcode(connection.handle());
    }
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
    return connection.execute("BEGIN IMMEDIATE") ? Result::Written : failure(SQLITE_OK);
}

RecordWrites::Result RecordWrites::commit() {
    return RecordIdentity::stampWrite(connection.handle()) && connection.execute("COMMIT")
               ? Result::Written
               : failure(SQLITE_OK);
}

void RecordWrites::rollback() {
    connection.rollback();
}

RecordWrites::Result RecordWrites::question(QuestionRow& row) {
    const WorkStarted& work = row.work;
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
    row.id = connection.lastInsertId();
    return Result::Written;
}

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
    if (step.correct || write.mistake.empty()) {
        insertStep.bindNull(":mistake");
    } else {
        insertStep.bind(":mistake", write.mistake);
    }
    if (!insertStep.run()) {
        return failure(insertStep.code());
    }
    if (!step.correct && !countMistake.bind(":id", questionId).run()) {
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
    return Result::Written;
}
