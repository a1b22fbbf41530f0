#pragma once

struct sqlite3;

/// One transaction on a connection of the record: begun when made, rolled back when it goes out
/// of scope unless it was committed. Every transaction of the record is one of these, so none is
/// left open on an early return and every COMMIT is checked.
class RecordTransaction {
public:
    /// A read sees one moment of the file from its first statement on; a write takes the file's
    /// write lock at once (BEGIN IMMEDIATE).
    enum class Kind { Read, Write };

    /// Begins a transaction of that kind on `db` (nothing happens with a null `db`).
    RecordTransaction(sqlite3* db, Kind kind);
    /// Rolls back unless committed.
    ~RecordTransaction();
    RecordTransaction(const RecordTransaction&) = delete;
    RecordTransaction& operator=(const RecordTransaction&) = delete;

    /// True when the transaction began and is neither committed nor rolled back yet.
    bool open() const { return active; }
    /// Commits (a write is first counted in the record's own row, see RecordIdentity); false
    /// when the commit failed (the transaction is then rolled back and code()
    /// tells why).
    bool commit();
    /// Rolls back what was done (nothing happens when it is no longer open).
    void rollback();
    /// The SQLite code of the failure to begin or to commit; SQLITE_OK when there was none.
    int code() const { return failure; }
    /// Makes the read transaction open on `db` take its moment of the file now (SQLite takes
    /// it at the first statement that reads the file); false when the file could not be read.
    static bool fixMoment(sqlite3* db);

private:
    sqlite3* db;
    bool writing = false;
    bool active = false;
    int failure = 0;
};
