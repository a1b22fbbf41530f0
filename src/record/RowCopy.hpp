#pragma once

#include <vector>

struct sqlite3;
struct sqlite3_stmt;

/// Inserts rows read by a source statement into the same table of another file, column by
/// column where both files have the column; the row's id is kept or left to the new file.
class RowCopy {
public:
    /// Rows of `source` go into `table` of `into`, with their ids when `keepId`.
    RowCopy(sqlite3* into, sqlite3_stmt* source, const char* table, bool keepId);
    ~RowCopy();
    RowCopy(const RowCopy&) = delete;
    RowCopy& operator=(const RowCopy&) = delete;

    /// True when the insert could be prepared.
    bool valid() const { return insert != nullptr; }
    /// The source column holding the question's id (-1 when none).
    int questionIdColumn() const { return questionColumn; }

    /// Copies the source's current row; `questionId` and `learnerId`, when not 0, stand for
    /// its question's and its learner's ids. True when a row went in.
    bool copy(sqlite3_stmt* source, long long questionId = 0, long long learnerId = 0);

private:
    sqlite3* target;
    sqlite3_stmt* insert = nullptr;
    std::vector<int> sourceColumns;
    int questionColumn = -1;
    int learnerColumn = -1;
};
