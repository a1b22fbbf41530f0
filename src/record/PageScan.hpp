#pragma once

#include "record/PageCells.hpp"

#include <atomic>
#include <cstdint>
#include <functional>
#include <vector>

class RecordPages;

/// Finds the rows of the record's tables page by page in a damaged file, as SQLite's own
/// lost-and-found recovery does: every table leaf page is read, not only those reached from a
/// table's root. The roots named in the file's list of its contents (page 1) tell whose rows a
/// page holds where they can be walked; a page no root reaches is told by the shape of its
/// rows (how many columns, of which types), which is also how every page is told when page 1
/// cannot be read. Pages on the file's free list are left out: their rows were deleted.
class PageScan {
public:
    /// The record's tables.
    enum class Table { None, Learners, Questions, Steps };

    /// Hands over each row found, with the table it belongs to.
    using Each = std::function<void(Table, const StoredRow&)>;

    /// Reads every page of `pages`, handing each row of the record's tables to `each`; stops
    /// early once `stop` is set. True when the file's list of its contents could be read.
    static bool scan(const RecordPages& pages, const Each& each,
                     const std::atomic<bool>* stop = nullptr);

    /// The table a row of this shape belongs to (None when it fits none of them).
    static Table shapeOf(const StoredRow& row);
};
