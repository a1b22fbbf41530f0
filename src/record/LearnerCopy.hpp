#pragma once

#include "record/Statement.hpp"

#include <vector>

struct sqlite3;
struct sqlite3_stmt;

/// Puts a learner row read from another file in place of the one with its id, column by
/// column by name (a column the other file lacks is left NULL).
class LearnerCopy {
public:
    /// Rows of `source` (a statement over the other file's learners) go into `into`.
    LearnerCopy(sqlite3* into, sqlite3_stmt* source);

    /// Copies the source's current row; false when it has no id or name, or did not go in.
    bool copy(sqlite3_stmt* source);

private:
    Statement upsert;
    std::vector<int> columns;
};
