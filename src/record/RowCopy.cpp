/*
 * Copies rows between two SQLite files whose versions of a table may differ in columns. The
 * constructor matches source to target columns by name and prepares one insert over the shared
 * ones; copy() then fills it from the row the caller has stepped the source to. sourceColumns ties
 * the two together: entry i is the source column bound at place i + 1.
 */
#include "record/RowCopy.hpp"

#include "record/Statement.hpp"

#include <sqlite3.h>

#include <set>
#include <string>

namespace {

/// The columns of one of the record's tables in `db`.
std::set<std::string> columnsOf(sqlite3* db, const char* table) {
    std::set<std::string> names;
    Statement info(db, "SELECT name FROM pragma_table_info(:table)");
    info.bind(":table", table);
    while (info.row()) {
        names.insert(info.text(0));
    }
    return names;
}

} // namespace

RowCopy::RowCopy(sqlite3* into, sqlite3_stmt* source, const char* table, bool keepId)
    : target(into) {
    const std::set<std::string> ours = columnsOf(into, table);
    std::string names;
    std::string values;
    for (int c = 0; c < sqlite3_column_count(source); ++c) {
        const char* raw = sqlite3_column_name(source, c);
        const std::string name = raw != nullptr ? raw : "";
        const auto known = ours.find(name);
        if (name == "id" && !keepId) {
            continue;
        }
        // Noted before the check against the target's columns, so questionIdColumn() answers even
        // when the target lacks this column.
        if (name == "question_id") {
            questionColumn = c;
        }
        if (name == "learner_id") {
            learnerColumn = c;
        }
        if (known == ours.end()) {
            continue;
        }
        // The name written into the statement is the record's own, not the old file's.
        names += (names.empty() ? "" : ", ") + *known;
        values += (values.empty() ? "?" : ", ?") + std::to_string(sourceColumns.size() + 1);
        // With source columns id, question_id and at, the last two known to the target, and keepId
        // false, this ends as {1, 2} beside the values ?1, ?2.
        sourceColumns.push_back(c);
    }
    const std::string sql =
        std::string("INSERT OR IGNORE INTO ") + table + " (" + names + ") VALUES (" + values + ")";
    sqlite3_prepare_v2(into, sql.c_str(), -1, &insert, nullptr);
}

RowCopy::~RowCopy() {
    sqlite3_finalize(insert);
}

bool RowCopy::copy(sqlite3_stmt* source, long long questionId, long long learnerId) {
    for (std::size_t i = 0; i < sourceColumns.size(); ++i) {
        const int c = sourceColumns[i];
        const int place = static_cast<int>(i) + 1;
        if (c == questionColumn && questionId != 0) {
            sqlite3_bind_int64(insert, place, questionId);
        } else if (c == learnerColumn && learnerId != 0) {
            sqlite3_bind_int64(insert, place, learnerId);
        } else {
            sqlite3_bind_value(insert, place, sqlite3_column_value(source, c));
        }
    }
    // A row skipped by OR IGNORE also ends in SQLITE_DONE; the change count tells it from one that
    // went in.
    const bool done = sqlite3_step(insert) == SQLITE_DONE && sqlite3_changes(target) > 0;
    // SQLite refuses new bindings on a stepped statement until it is reset.
    sqlite3_reset(insert);
    sqlite3_clear_bindings(insert);
    return done;
}
