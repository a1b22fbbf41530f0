#pragma once

#include "platform/FileIdentity.hpp"

#include <optional>
#include <string>

struct sqlite3;

/// The record's connection to its SQLite file: opening it with the program's settings,
/// bringing its layout up to date, and moving a damaged file aside with its log.
class RecordConnection {
public:
    /// What opening the file came to. Foreign: the file is another program's; ForeignLog: the
    /// write-ahead log beside it is another file's. Neither was written to.
    enum class Opened { Ok, Damaged, Newer, Foreign, ForeignLog, Failed };

    /// How long a statement waits for another program's lock on the file.
    static constexpr int kBusyMilliseconds = 5000;

    /// A connection to the file at `path`, not yet opened.
    explicit RecordConnection(std::string path);
    ~RecordConnection();
    RecordConnection(const RecordConnection&) = delete;
    RecordConnection& operator=(const RecordConnection&) = delete;

    /// Opens (or creates) the file and brings its layout up to date, closing first what was
    /// open; the file is looked at read-only first (see RecordInspection) and only the
    /// program's own record is opened for writing, and marked with the program's application
    /// id. Until allowCheckpoints(), nothing of the write-ahead log is copied into the file.
    /// A second connection of this program to a file already recognised passes
    /// `alreadyRecognised`: the look reads the file through a descriptor of its own, and
    /// closing that would drop the locks the program's other connections hold on it.
    Opened open(bool alreadyRecognised = false);
    /// Opens the file again read-only, once open() has brought it up to date: the window's
    /// connection only reads, and SQLite itself holds it to that. False when it could not be
    /// opened again (the connection is then closed).
    bool reopenReadOnly();
    /// Closes the file (nothing happens when it is not open).
    void close();
    /// True while the file is open.
    bool isOpen() const { return db != nullptr; }
    /// The SQLite handle (null when closed), for the record's statements.
    sqlite3* handle() const { return db; }
    /// Gives up the open handle without closing it (the caller closes it); nothing of its log
    /// is copied into a file or deleted when it closes, so a file now at the path is safe.
    sqlite3* release();
    /// False when the file opened is no longer at the path: deleted, or another put there.
    bool stillAtPath() const;

    /// How long a statement waits for another program's lock from now on.
    void setBusyTimeout(int milliseconds);
    /// Runs fixed SQL text without parameters; true when it ran.
    bool execute(const char* sql);
    /// Rolls back an open transaction (nothing happens without one).
    void rollback();
    /// True when the connection's last failure was because the file is damaged.
    bool failedFromDamage() const;
    /// The id of the row inserted last.
    long long lastInsertId() const;

    /// Lets the write-ahead log go into the file from now on, at the writer's checkpoints and
    /// on closing; called once the file has been found sound. Checkpoints never run by
    /// themselves inside a commit: the writer chooses when.
    void allowCheckpoints();
    /// Closes the file and renames it, with its write-ahead log and shared-memory files, to
    /// "<path>.<why>-<UTC time>" beside it (`why` is "damaged" or "foreign"), never overwriting
    /// another such file; the new name goes to `asidePath`. When another program has moved it aside
    /// already and started a fresh file, that fresh file stays and true is returned with
    /// `asidePath` unchanged. False when the file could not be moved.
    bool moveAside(std::string& asidePath, const char* why = "damaged");
    /// Caps the file at its present size plus `extraPages` pages; a negative value lifts it.
    void limitSize(long long extraPages);

private:
    bool markOurs();
    /// Puts the file into write-ahead log mode, waiting while another program opens it.
    bool switchToLog();

    std::string file;
    sqlite3* db = nullptr;
    /// The file as opened (none when it could not be read).
    std::optional<FileIdentity> opened;
};
