/*
 * Inserts rows whose values come by position, not by name. The constructor reads the table's
 * column names in their declared order, insertFor() builds an insert over the first `count` of
 * them, and add() binds a row's values to it. Rows may be shorter than the table, so one prepared
 * statement is kept per row length and reused.
 */
#include "record/ScannedRows.hpp"

#include "record/Statement.hpp"

#include <sqlite3.h>

ScannedRows::ScannedRows(sqlite3* into, const char* name, bool takePlace)
    : db(into), table(name), replacing(takePlace) {
    Statement info(db, "SELECT name FROM pragma_table_info(:table) ORDER BY cid");
    info.bind(":table", table);
    while (info.row()) {
        columns.push_back(info.text(0));
    }
}

// Defined here because the header only declares Statement, and destroying the map's unique_ptrs
// needs the full type.
ScannedRows::~ScannedRows() = default;

Statement* ScannedRows::insertFor(std::size_t count) {
    // An empty column list is caught by the second test, so front() is never called on it. The id
    // must come first because add() binds the rowid at place 0.
    if (count == 0 || count > columns.size() || columns.front() != "id") {
        return nullptr;
    }
    auto& kept = inserts[count];
    if (!kept) {
        // The names are the record's own columns, the values bound.
        std::string names;
        std::string values;
        std::string updates;
        for (std::size_t c = 0; c < count; ++c) {
            names += (c == 0 ? "" : ", ") + columns[c];
            values += (c == 0 ? ":v" : ", :v") + std::to_string(c);
            if (c > 0) {
                // For columns id, name, at and a count of 2 this gives "name = excluded.name": the
                // row in place is updated, not deleted, and its `at` keeps its value.
                updates += (c == 1 ? "" : ", ") + columns[c] + " = excluded." + columns[c];
            }
        }
        std::string sql = std::string(replacing ? "INSERT" : "INSERT OR IGNORE") + " INTO " +
                          table + " (" + names + ") VALUES (" + values + ")";
        // A row of the id alone has nothing to assign, and DO UPDATE SET needs at least one
        // assignment.
        if (replacing && count > 1) {
            sql += " ON CONFLICT(id) DO UPDATE SET " + updates;
        }
        kept = std::make_unique<Statement>(db, sql.c_str(), nullptr, Statement::Lifetime::Kept);
    }
    // A statement that failed to prepare stays in the map, so later rows of that length are turned
    // down without preparing it again.
    return kept->valid() ? kept.get() : nullptr;
}

bool ScannedRows::add(const StoredRow& row) {
    Statement* insert = insertFor(row.values.size());
    if (insert == nullptr) {
        return false;
    }
    for (std::size_t c = 0; c < row.values.size(); ++c) {
        const std::string place = ":v" + std::to_string(c);
        const StoredValue& value = row.values[c];
        if (c == 0) {
            // The id column is stored as NULL: its value is the rowid.
            insert->bind(place.c_str(), row.rowid);
            continue;
        }
        switch (value.type) {
        case StoredValue::Type::Integer:
            insert->bind(place.c_str(), value.integer);
            break;
        case StoredValue::Type::Real:
            insert->bind(place.c_str(), value.real);
            break;
        case StoredValue::Type::Text:
        case StoredValue::Type::Blob:
            insert->bind(place.c_str(), value.bytes);
            break;
        case StoredValue::Type::Null:
            insert->bindNull(place.c_str());
            break;
        }
    }
    // run() also resets the kept statement for the next row. A row left out by OR IGNORE runs well
    // but changes nothing, hence the count.
    return insert->run() && sqlite3_changes(db) > 0;
}
