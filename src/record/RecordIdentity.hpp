#pragma once

#include <string>

struct sqlite3;

/// The record's own identity and the count of its write transactions, kept in its one-row
/// table `record_meta`, from which the look before opening tells a write-ahead log that belongs
/// to the file from one that does not (see RecordInspection). `identity` is drawn at random
/// when the record is laid out; `generation` grows with every write transaction (and with every
/// row any program writes into the record's tables); `log_base` is a generation the file alone
/// is known to hold, carried by each transaction: after a checkpoint that copied the whole log
/// into the file, or as read from the file alone at opening. A log that belongs to the file was
/// written on top of it, so log_base (with the log) <= generation (file alone) <= generation
/// (with the log).
class RecordIdentity {
public:
    /// The meta row as read.
    struct Meta {
        /// The table and its row were read (false for a record of an older layout).
        bool present = false;
        std::string identity;
        long long generation = 0;
        long long logBase = 0;
    };

    /// The meta row of the open file `db`.
    static Meta read(sqlite3* db);

    /// Counts the write transaction open on `db` and carries the newest log base known; every
    /// write transaction calls it just before its COMMIT. False when it could not be written
    /// (the transaction is then rolled back as for any failed write).
    static bool stampWrite(sqlite3* db);

    /// Copies the log of `db` into its file (a passive checkpoint); when every frame of the log
    /// went in, the generation committed before it is noted as held by the file alone, for the
    /// next write transactions to carry. False when the checkpoint could not run.
    static bool checkpoint(sqlite3* db);

    /// Notes that the file at `path`, of that identity, holds `generation` on its own (read
    /// from the file alone before opening).
    static void noteInFile(const std::string& path, const std::string& identity,
                           long long generation);
};
