/*
 * Opens the record read-only and turns unsent outbox rows into OutboxQuestion values with their
 * steps. One query walks the questions by id, and a second is reset and run again for the steps of
 * each. Values are passed on by position, so the SELECT lists must keep the order of
 * outboxQuestionColumns() and outboxStepColumns(). Nothing is marked as sent here; a caller moves
 * on by passing the last question id it received.
 */
#include "record/OutboxReader.hpp"

#include "record/OutboxUuid.hpp"
#include "record/RecordTransaction.hpp"
#include "record/Statement.hpp"

#include <sqlite3.h>

namespace {

/// How long a read waits for the writer's checkpoint or another program's lock.
constexpr int kBusyMilliseconds = 1000;

/// The column as text, nullopt for NULL.
std::optional<std::string> field(sqlite3_stmt* stmt, int column) {
    // The text is asked for before its length, since this call may convert the value and the byte
    // count must be that of the converted text.
    const unsigned char* text = sqlite3_column_text(stmt, column);
    if (text == nullptr) {
        return std::nullopt;
    }
    return std::string(reinterpret_cast<const char*>(text),
                       static_cast<std::size_t>(sqlite3_column_bytes(stmt, column)));
}

/// A prepared statement of the raw interface, finalized when it goes out of scope (the values
/// are read as SQLite hands them, NULL kept apart from the empty text).
struct Query {
    sqlite3_stmt* stmt = nullptr;
    // When preparing fails, `stmt` stays null; users must test it before binding. Finalizing a
    // null statement does nothing.
    Query(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr); }
    ~Query() { sqlite3_finalize(stmt); }
    Query(const Query&) = delete;
    Query& operator=(const Query&) = delete;
};

} // namespace

OutboxReader::OutboxReader(const std::string& recordPath) {
    if (sqlite3_open_v2(recordPath.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        // SQLite usually hands out a connection even when opening fails, and it has to be closed.
        // The null pointer then makes ok() false and the destructor's close a no-op.
        sqlite3_close_v2(db);
        db = nullptr;
        return;
    }
    sqlite3_busy_timeout(db, kBusyMilliseconds);
    Statement table(db, "SELECT 1 FROM sqlite_schema WHERE type = 'table' AND name = 'outbox'");
    // Looked up once, so an outbox table created later is not noticed by this reader.
    hasOutbox = table.row();
}

OutboxReader::~OutboxReader() {
    sqlite3_close_v2(db);
}

bool OutboxReader::ok() const {
    return db != nullptr && hasOutbox;
}

std::string OutboxReader::stepUuid(const std::string& questionUuid, int ordinal) {
    return OutboxUuid::forStep(questionUuid, ordinal);
}

// The limit is tested first because SQLite takes a negative LIMIT as no limit at all.
std::vector<OutboxQuestion> OutboxReader::nextBatch(int limit, long long afterQuestionId) {
    std::vector<OutboxQuestion> out;
    if (!ok() || limit <= 0) {
        return out;
    }
    // The questions and their steps from one moment of the file.
    RecordTransaction reading(db, RecordTransaction::Kind::Read);
    // Columns 0 to 2 are the question's id, UUID and pupil; the values start at column 3, hence
    // the 3 + c below. The join passes over outbox rows whose question is gone, as unsent() does.
    Query questions(db, "SELECT o.question_id, o.uuid, o.pupil_id, q.started_at, q.finished_at,"
                        " q.first, q.second, q.source, q.direction, q.autozeroes, q.highlight,"
                        " q.crosscarry, q.inputhint, q.hints, q.product, q.mistakes, q.outcome"
                        " FROM outbox o JOIN questions q ON q.id = o.question_id"
                        " WHERE o.sent_at IS NULL AND o.question_id > ?1"
                        " ORDER BY o.question_id LIMIT ?2");
    Query steps(db, "SELECT at, phase, grid_row, grid_column, upper_digit, lower_digit, carry_in,"
                    " expected, typed, units_typed, carry_typed, correct, mistake, seconds"
                    " FROM steps WHERE question_id = ?1 ORDER BY id");
    if (questions.stmt == nullptr || steps.stmt == nullptr) {
        return out;
    }
    const int questionColumns = static_cast<int>(outboxQuestionColumns().size());
    const int stepColumns = static_cast<int>(outboxStepColumns().size());
    sqlite3_bind_int64(questions.stmt, 1, afterQuestionId);
    sqlite3_bind_int(questions.stmt, 2, limit);
    while (sqlite3_step(questions.stmt) == SQLITE_ROW) {
        OutboxQuestion question;
        question.questionId = sqlite3_column_int64(questions.stmt, 0);
        question.uuid = field(questions.stmt, 1).value_or(std::string());
        question.pupilId = sqlite3_column_int64(questions.stmt, 2);
        for (int c = 0; c < questionColumns; ++c) {
            question.values.push_back(field(questions.stmt, 3 + c));
        }
        // A statement that has been stepped must be reset before SQLite accepts a new binding.
        sqlite3_reset(steps.stmt);
        sqlite3_bind_int64(steps.stmt, 1, question.questionId);
        int code = SQLITE_ROW;
        while ((code = sqlite3_step(steps.stmt)) == SQLITE_ROW) {
            OutboxStep step;
            // The number of steps gathered so far is the ordinal, 0 for the first. The UUIDs
            // therefore stay the same between reads only while the steps are read in the order of
            // their ids.
            step.uuid = OutboxUuid::forStep(question.uuid, static_cast<int>(question.steps.size()));
            for (int c = 0; c < stepColumns; ++c) {
                step.values.push_back(field(steps.stmt, c));
            }
            question.steps.push_back(std::move(step));
        }
        // A question whose steps could not all be read is not sent half.
        if (code != SQLITE_DONE) {
            // Ends the whole batch, not just this question; the questions completed before it are
            // still returned.
            break;
        }
        out.push_back(std::move(question));
    }
    return out;
}

// Gives 0 also when the record is not open or the count fails, so 0 alone does not prove that the
// outbox is empty.
std::size_t OutboxReader::unsent() {
    if (!ok()) {
        return 0;
    }
    Statement count(db, "SELECT COUNT(*) FROM outbox o JOIN questions q ON q.id = o.question_id"
                        " WHERE o.sent_at IS NULL");
    return count.row() ? static_cast<std::size_t>(count.integer64(0)) : 0;
}
