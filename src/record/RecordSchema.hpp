#pragma once

#include <atomic>

class RecordConnection;

/// The layout of the record's file (its tables and indexes) and the steps that take an older
/// file to the newest layout. The layout's number is kept in the file as PRAGMA user_version.
class RecordSchema {
public:
    /// The newest layout of the file this program reads and writes.
    static constexpr int kFormatVersion = 6;

    /// What bringing a file up to date came to.
    enum class Outcome { UpToDate, Newer, Damaged, Failed };

    /// Brings the open file to the newest layout in one transaction; a file of a newer layout
    /// is left untouched.
    static Outcome migrate(RecordConnection& connection);

    /// Mends a file whose tables read whole but whose indexes are damaged, in place: the
    /// indexes are built again from the tables. True when the file is sound afterwards; a set
    /// `stop` ends it early (false, with the file as it was).
    static bool mendIndexes(RecordConnection& connection, const std::atomic<bool>* stop = nullptr);

private:
    /// The steps of migrate() inside the write lock.
    static Outcome migrateLocked(RecordConnection& connection);
};
