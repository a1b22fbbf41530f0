#pragma once

#include <string>

struct sqlite3;
struct sqlite3_stmt;

/// One prepared SQL statement of the record, finalized when it goes out of scope. Values are
/// bound by parameter name (":name" in the SQL), so no statement depends on counting places.
/// A failure because the file is damaged is noted in the flag given on construction, which
/// the record reads to move the file aside.
class Statement {
public:
    /// How long the statement is kept: for one use, or prepared once and run many times.
    enum class Lifetime { Once, Kept };

    /// Prepares `sql` on `db` (nothing happens with a null `db`); see valid().
    Statement(sqlite3* db, const char* sql, bool* damaged = nullptr,
              Lifetime lifetime = Lifetime::Once);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    /// True when the statement was prepared.
    bool valid() const { return stmt != nullptr; }

    /// Binds a value to the parameter of that name; a name the SQL does not hold makes the
    /// next run() or row() fail.
    Statement& bind(const char* name, const std::string& text);
    Statement& bind(const char* name, const char* text);
    Statement& bind(const char* name, int value);
    Statement& bind(const char* name, long long value);
    Statement& bind(const char* name, double value);
    /// Binds NULL.
    Statement& bindNull(const char* name);
    /// Binds `value`, or NULL when it is negative (a digit that was not there or not typed).
    Statement& bindOrNull(const char* name, int value);

    /// Runs a statement that yields no rows, then clears it for the next use; true when it
    /// completed.
    bool run();
    /// The next row; false at the end or on an error (see code()).
    bool row();
    /// Clears the statement, its rows and bound values, for its next use.
    void reset();
    /// The code of the last step: SQLITE_ROW, SQLITE_DONE or the failure.
    int code() const { return lastCode; }

    int columnCount() const;
    std::string columnName(int column) const;
    int integer(int column) const;
    long long integer64(int column) const;
    double real(int column) const;
    /// The column as text; NULL gives the empty string.
    std::string text(int column) const;

    /// Runs fixed SQL text without parameters (one or more statements, rows ignored), such as
    /// a transaction's start or end, a pragma or a migration; true when all of it ran.
    static bool execute(sqlite3* db, const char* sql);
    /// The value of a statement that yields one whole number; false when it failed, with the
    /// failing code in `code`.
    static bool queryInteger(sqlite3* db, const char* sql, long long& value, int& code);
    /// True when an SQLite result code means the file is damaged or no database at all.
    static bool damagedCode(int code);

private:
    int indexOf(const char* name);
    void note(int code);

    sqlite3_stmt* stmt = nullptr;
    bool* damagedFlag = nullptr;
    int lastCode = 0;
    bool badBind = false;
};
