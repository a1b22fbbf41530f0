/*
 * Carries learner rows between two files whose tables may have different columns. The constructor
 * looks up once where each wanted column stands in the source statement; copy then uses those
 * positions for the row the statement is on. The caller steps the source, and must pass copy the
 * statement the positions were taken from.
 */
#include "record/LearnerCopy.hpp"

#include <sqlite3.h>

#include <string>

namespace {

// The columns of the learners table, copied by name.
const char* const kLearnerColumns[] = {"id",           "name",     "created_at",
                                       "last_used_at", "settings", "removed_at"};

int columnNamed(sqlite3_stmt* stmt, const char* name) {
    for (int c = 0; c < sqlite3_column_count(stmt); ++c) {
        const char* raw = sqlite3_column_name(stmt, c);
        if (raw != nullptr && std::string(raw) == name) {
            return c;
        }
    }
    return -1;
}

} // namespace

LearnerCopy::LearnerCopy(sqlite3* into, sqlite3_stmt* source)
    : upsert(into, "INSERT INTO learners (id, name, created_at, last_used_at, settings, removed_at)"
                   " VALUES (:id, :name, :created_at, :last_used_at, :settings, :removed_at)"
                   " ON CONFLICT(id) DO UPDATE SET name = excluded.name,"
                   " created_at = excluded.created_at, last_used_at = excluded.last_used_at,"
                   " settings = excluded.settings, removed_at = excluded.removed_at") {
    // Positions are kept in the order of kLearnerColumns, so columns[0] is the id and columns[1]
    // the name.
    for (const char* name : kLearnerColumns) {
        columns.push_back(columnNamed(source, name));
    }
}

bool LearnerCopy::copy(sqlite3_stmt* source) {
    if (columns[0] < 0 || columns[1] < 0 ||
        sqlite3_column_type(source, columns[1]) == SQLITE_NULL) {
        return false;
    }
    for (std::size_t i = 0; i < columns.size(); ++i) {
        const std::string place = std::string(":") + kLearnerColumns[i];
        const int c = columns[i];
        // Every placeholder is bound for each row, NULL included, as SQLite keeps old bindings
        // when a statement is run again. On a conflict such a NULL also replaces the value already
        // there.
        if (c < 0 || sqlite3_column_type(source, c) == SQLITE_NULL) {
            upsert.bindNull(place.c_str());
        } else if (i == 0) {
            upsert.bind(place.c_str(), static_cast<long long>(sqlite3_column_int64(source, c)));
        } else {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(source, c));
            upsert.bind(place.c_str(), text != nullptr ? text : "");
        }
    }
    return upsert.run();
}
