#pragma once

#include <string>

/// A look at the record's file before anything writes to it: read-only, through SQLite's
/// read-only and immutable modes, so neither the file nor a log beside it is changed. It
/// tells the program's own record from another program's database and from a write-ahead log
/// that belongs to another file, which SQLite would otherwise copy into the record.
class RecordInspection {
public:
    /// The program's mark in the file's header (PRAGMA application_id): "PMMV".
    static constexpr long long kApplicationId = 0x504D4D56;

    /// What the file at the path is.
    enum class Verdict {
        /// No file (or an empty one with no log): a fresh record is started there.
        Absent,
        /// The program's record (with its own log, if any), of a layout it can read.
        Ours,
        /// The program's record of a newer layout.
        Newer,
        /// Another program's database (or one with another application id).
        Foreign,
        /// The program's record, with a write-ahead log beside it that belongs to another file.
        ForeignLog,
        /// A file SQLite cannot read as a database.
        Damaged,
        /// It could not be read for another reason (e.g. locked); opening decides.
        Unknown,
    };

    /// Looks at the file at `path` and its "-wal" log.
    static Verdict inspect(const std::string& path);

    /// Whether the file at `path` begins with a database's header (or the start of one, cut
    /// short); false for a file of any other kind (e.g. plain text), which holds nothing a
    /// salvage could read.
    static bool hasDatabaseHeader(const std::string& path);

    /// A URI naming the file for sqlite3_open_v2 with SQLITE_OPEN_URI, with `query` (e.g.
    /// "immutable=1") after it.
    static std::string uriOf(const std::string& path, const char* query);

private:
    /// One look at the file.
    static Verdict inspectOnce(const std::string& path);
};
