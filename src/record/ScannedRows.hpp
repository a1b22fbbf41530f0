#pragma once

#include "record/PageCells.hpp"

#include <map>
#include <memory>
#include <string>
#include <vector>

struct sqlite3;
class Statement;

/// Puts rows read straight from a damaged file's pages (see PageScan) into one of the record's
/// tables, each under its own id, the values in the order of the table's columns.
class ScannedRows {
public:
    /// Rows go into `table` of the open record `into`; with `takePlace`, a row takes the place
    /// of the one of its id, else a row whose id is taken is left out.
    ScannedRows(sqlite3* into, const char* table, bool takePlace);
    ~ScannedRows();
    ScannedRows(const ScannedRows&) = delete;
    ScannedRows& operator=(const ScannedRows&) = delete;

    /// Puts one row in; true when it went in.
    bool add(const StoredRow& row);

private:
    /// The statement for a row of `count` values (null when the table has fewer columns).
    Statement* insertFor(std::size_t count);

    sqlite3* db;
    std::string table;
    bool replacing;
    std::vector<std::string> columns;
    std::map<std::size_t, std::unique_ptr<Statement>> inserts;
};
