#pragma once

#include <string>
#include <utility>
#include <vector>

struct sqlite3;

namespace testsupport {

/// The faults from outside the program that the record must live through, made on a real file:
/// shared by the record's fault matrix tests and the benchmark that times the window's thread
/// through each of them. Pages are the record's 4 KiB.
class RecordFaults {
public:
    /// The size of a page of the record's file.
    static constexpr long long kPageBytes = 4096;

    /// A record at `path` of `questions` finished questions of six steps each (the third of
    /// each wrong), closed so that all of it is in the one file.
    static void writeHistory(const std::string& path, int questions);
    /// Writes `bytes` over the file at `path` from `offset` on.
    static void overwrite(const std::string& path, long long offset, const std::string& bytes);
    /// Another program's database in WAL mode with 4 KiB pages, made in `folder` and left with
    /// its log; the log's bytes.
    static std::string foreignLog(const std::string& folder);
    /// Another program's file at `path`, made by the statements `sql` and left as they leave
    /// it (a log in WAL mode is not copied into the file at closing).
    static bool writeForeignFile(const std::string& path, const std::string& sql);
    /// The leaf pages of the table or index `name`, lowest first, each with how many cells it
    /// holds.
    static std::vector<std::pair<long long, int>> leafPages(const std::string& path,
                                                            const std::string& name);
    /// Overwrites `length` bytes from `offsetInPage` of the middle leaf page of `name` with
    /// `filler`; that page and the cells it held ({0, 0} when `name` has too few pages).
    static std::pair<long long, int> spoilMiddleLeaf(const std::string& path,
                                                     const std::string& name,
                                                     long long offsetInPage, long long length,
                                                     char filler);
    /// Deletes the record at `path` with its log and shared memory, as a learner starting
    /// afresh would.
    static void deleteRecord(const std::string& path);
    /// Another program taking the record's write lock (BEGIN IMMEDIATE) and keeping it until
    /// releaseLock(); null when it could not.
    static sqlite3* holdLock(const std::string& path);
    /// Commits and closes what holdLock() opened.
    static void releaseLock(sqlite3* holder);
    /// A journal of pending writes beside the record at `path` with lines that cannot be read
    /// back; its text.
    static std::string writeUnreadableJournal(const std::string& path);
};

} // namespace testsupport
