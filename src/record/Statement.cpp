/*
 * Wraps one prepared SQLite statement, with values bound by name and columns read by index.
 * Callers bind first, then either loop on row() and read columns while it is true, or call run()
 * for a statement that returns none. Failures are not thrown: they stay in lastCode, and damage to
 * the file also raises the caller's flag. A wrong parameter name is remembered by bind() and makes
 * the next row() refuse to run.
 */
#include "record/Statement.hpp"

#include <sqlite3.h>

Statement::Statement(sqlite3* db, const char* sql, bool* damaged, Lifetime lifetime)
    : damagedFlag(damaged) {
    // stmt stays null here, so later binds and row() do nothing but fail.
    if (db == nullptr) {
        lastCode = SQLITE_MISUSE;
        return;
    }
    // Tells SQLite the statement will be held and reused for a long time.
    const unsigned flags = lifetime == Lifetime::Kept ? SQLITE_PREPARE_PERSISTENT : 0;
    lastCode = sqlite3_prepare_v3(db, sql, -1, flags, &stmt, nullptr);
    if (lastCode != SQLITE_OK) {
        note(sqlite3_errcode(db));
    }
}

Statement::~Statement() {
    sqlite3_finalize(stmt);
}

// SQLite numbers parameters from 1, so 0 means there is no such name and the bind functions skip
// their call. The mark left in badBind lasts until reset().
int Statement::indexOf(const char* name) {
    const int index = stmt == nullptr ? 0 : sqlite3_bind_parameter_index(stmt, name);
    if (index == 0) {
        badBind = true;
    }
    return index;
}

Statement& Statement::bind(const char* name, const std::string& text) {
    if (const int index = indexOf(name)) {
        // SQLITE_TRANSIENT makes SQLite copy the text at once, as callers pass temporaries that
        // are gone before the statement runs. Passing the size keeps zero bytes inside the text.
        sqlite3_bind_text(stmt, index, text.c_str(), static_cast<int>(text.size()),
                          SQLITE_TRANSIENT);
    }
    return *this;
}

Statement& Statement::bind(const char* name, const char* text) {
    if (const int index = indexOf(name)) {
        // A null pointer binds NULL.
        sqlite3_bind_text(stmt, index, text, -1, SQLITE_TRANSIENT);
    }
    return *this;
}

Statement& Statement::bind(const char* name, int value) {
    if (const int index = indexOf(name)) {
        sqlite3_bind_int(stmt, index, value);
    }
    return *this;
}

Statement& Statement::bind(const char* name, long long value) {
    if (const int index = indexOf(name)) {
        sqlite3_bind_int64(stmt, index, value);
    }
    return *this;
}

Statement& Statement::bind(const char* name, double value) {
    if (const int index = indexOf(name)) {
        sqlite3_bind_double(stmt, index, value);
    }
    return *this;
}

Statement& Statement::bindNull(const char* name) {
    if (const int index = indexOf(name)) {
        sqlite3_bind_null(stmt, index);
    }
    return *this;
}

// Negative stands for no value: -1 is stored as NULL, 0 as 0.
Statement& Statement::bindOrNull(const char* name, int value) {
    return value < 0 ? bindNull(name) : bind(name, value);
}

bool Statement::run() {
    // A statement that returns a row counts as not done. lastCode outlives the reset, so the
    // reason for a failure can still be read.
    const bool done = !row() && lastCode == SQLITE_DONE;
    reset();
    return done;
}

void Statement::reset() {
    if (stmt != nullptr) {
        sqlite3_reset(stmt);
        // sqlite3_reset() keeps the old bindings; without this, a parameter left unbound next time
        // would reuse the previous row's value instead of NULL.
        sqlite3_clear_bindings(stmt);
    }
    badBind = false;
}

bool Statement::row() {
    if (stmt == nullptr) {
        return false;
    }
    if (badBind) {
        // A value went to a name the statement does not have: running it would store NULL
        // where a value was meant.
        lastCode = SQLITE_RANGE;
        return false;
    }
    lastCode = sqlite3_step(stmt);
    if (lastCode != SQLITE_ROW && lastCode != SQLITE_DONE) {
        note(lastCode);
    }
    return lastCode == SQLITE_ROW;
}

int Statement::columnCount() const {
    return sqlite3_column_count(stmt);
}

std::string Statement::columnName(int column) const {
    const char* name = sqlite3_column_name(stmt, column);
    return name == nullptr ? std::string() : std::string(name);
}

int Statement::integer(int column) const {
    return sqlite3_column_int(stmt, column);
}

long long Statement::integer64(int column) const {
    return sqlite3_column_int64(stmt, column);
}

double Statement::real(int column) const {
    return sqlite3_column_double(stmt, column);
}

std::string Statement::text(int column) const {
    // The text is fetched before its byte count, since fetching may convert the value and change
    // its length. NULL and empty text both come back as an empty string.
    const unsigned char* value = sqlite3_column_text(stmt, column);
    return value == nullptr ? std::string()
                            : std::string(reinterpret_cast<const char*>(value),
                                          sqlite3_column_bytes(stmt, column));
}

bool Statement::execute(sqlite3* db, const char* sql) {
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

// Reads the first column of the first row; on failure `value` is left as it was and `code` says
// why.
bool Statement::queryInteger(sqlite3* db, const char* sql, long long& value, int& code) {
    Statement query(db, sql);
    if (!query.valid()) {
        code = query.code();
        return false;
    }
    if (query.row()) {
        value = query.integer64(0);
        code = SQLITE_OK;
        return true;
    }
    // No row at all counts as a failure, with SQLITE_DONE as its code.
    code = query.code();
    return false;
}

bool Statement::damagedCode(int code) {
    // Extended codes carry the primary one in their low 8 bits: SQLITE_CORRUPT_VTAB is 267, and
    // 267 & 0xff is 11, SQLITE_CORRUPT.
    const int primary = code & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

void Statement::note(int code) {
    // The flag is raised but never lowered, so several statements can share one and a later
    // success does not hide earlier damage.
    if (damagedFlag != nullptr && damagedCode(code)) {
        *damagedFlag = true;
    }
}
