#include "record/RecordWrites.hpp"

#include "record/RecordConnection.hpp"
#include "record/RecordTime.hpp"
#include "text/Levels.hpp"

#include <algorithm>

namespace {

const char* const kPhaseWords[] = {"multiply", "add", "zero"};

} // namespace

RecordWrites::RecordWrites(RecordConnection& open, bool& damaged)
    : connection(open), damageSeen(damaged),
      insertQuestion(open.handle(),
                     "INSERT INTO questions (started_at, first, second, source, direction,"
                     " autozeroes, highlight, crosscarry, inputhint, hints, product, mistakes)"
                     " VALUES (:started_at, :first, :second, :source, :direction, :autozeroes,"
                     " :highlight, :crosscarry, :inputhint, :hints, :product, 0)",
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
                    nullptr, Statement::Lifetime::Kept) {}

bool RecordWrites::prepared() const {
    return insertQuestion.valid() && insertStep.valid() && countMistake.valid() &&
           closeQuestion.valid();
}

void RecordWrites::noteFailure() {
    if (connection.failedFromDamage()) {
        damageSeen = true;
    }
}

bool RecordWrites::writeQuestion() {
    const WorkStarted& work = pending->work;
    const int level = std::clamp(work.origin.level, 0, levels::count - 1);
    const char* source = work.origin.typed ? levels::typed.name : levels::generated[level].name;
    const bool written = insertQuestion.bind(":started_at", pending->startedAt)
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
                             .run();
    if (!written) {
        return false;
    }
    current = connection.lastInsertId();
    return true;
}

long long RecordWrites::startQuestion(const WorkStarted& work, Clock::time_point at) {
    current = 0;
    pending = PendingQuestion{work, RecordTime::timestamp(at)};
    if (!writeQuestion()) {
        noteFailure();
        return 0;
    }
    pending.reset();
    return current;
}

long long RecordWrites::addStep(const StepChecked& step, const std::string& mistake, double seconds,
                                Clock::time_point at) {
    if ((current == 0 && !pending) || !connection.execute("BEGIN IMMEDIATE")) {
        return 0;
    }
    // A question row that could not be written at its start goes in with its first step.
    const bool fresh = current == 0;
    bool ok = !fresh || writeQuestion();

    if (ok) {
        const int phase = static_cast<int>(step.phase);
        const bool adding = step.phase == StepPhase::Add;
        insertStep.bind(":question_id", current)
            .bind(":at", RecordTime::timestamp(at))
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
            .bind(":seconds", seconds);
        if (step.correct || mistake.empty()) {
            insertStep.bindNull(":mistake");
        } else {
            insertStep.bind(":mistake", mistake);
        }
        ok = insertStep.run();
    }
    const long long id = ok ? connection.lastInsertId() : 0;
    if (ok && !step.correct) {
        ok = countMistake.bind(":id", current).run();
    }
    if (ok && connection.execute("COMMIT")) {
        pending.reset();
        return id;
    }
    noteFailure();
    connection.rollback();
    if (fresh) {
        current = 0;
    }
    return 0;
}

bool RecordWrites::endQuestion(const std::string& outcome, Clock::time_point at) {
    if (current == 0 && !pending) {
        return false;
    }
    bool ok = connection.execute("BEGIN IMMEDIATE") && (current != 0 || writeQuestion());
    if (ok) {
        ok = closeQuestion.bind(":outcome", outcome)
                 .bind(":at", RecordTime::timestamp(at))
                 .bind(":id", current)
                 .run() &&
             connection.execute("COMMIT");
    }
    if (!ok) {
        noteFailure();
        connection.rollback();
    }
    // Either way the question is over: later steps belong to the next one.
    current = 0;
    pending.reset();
    return ok;
}
