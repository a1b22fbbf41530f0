/*
 * Builds record files through ProgressRecord, then damages, locks or deletes them from outside
 * with raw file writes, separate SQLite connections and file system calls. To spoil a page,
 * leafPages asks SQLite where a table or index lies, and spoilMiddleLeaf turns the page number
 * into a byte offset for overwrite. holdLock passes an open connection to the caller, who must
 * give it back to releaseLock.
 */
#include "support/RecordFaults.hpp"

#include "record/PendingJournal.hpp"
#include "record/ProgressRecord.hpp"
#include "support/StepBuilder.hpp"

#include <sqlite3.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace testsupport {

namespace {

// A file that cannot be opened gives an empty string, the same as an empty file.
std::string bytesOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream contents;
    contents << in.rdbuf();
    return contents.str();
}

} // namespace

void RecordFaults::writeHistory(const std::string& path, int questions) {
    ProgressRecord record(path);
    for (int q = 0; q < questions; ++q) {
        WorkStarted work;
        work.first = 100 + q;
        // The second factor cycles through 7, 8 and 9 and the level through 0 to 4: question 5 is
        // 105 times 9, product 945, at level 0.
        work.second = 7 + q % 3;
        work.product = static_cast<long long>(work.first) * work.second;
        work.origin.level = q % 5;
        record.startQuestion(work);
        for (int s = 0; s < 6; ++s) {
            // The step at s = 2 is multiply(3, 7).at(0, 3), answered wrongly and marked as a table
            // slip.
            record.addStep(support::Step::multiply(s + 1, 7).at(s % 2, 5 - s).answered(s != 2),
                           s == 2 ? "table_slip" : "", 1.0);
        }
        record.endQuestion("finished");
    }
    // Everything is written and the file found sound before closing, so the log goes into the
    // file: a page spoilt afterwards must be one the next start reads, not one the log hides.
    record.flush(std::chrono::minutes(2));
    record.waitForCheck();
}

void RecordFaults::overwrite(const std::string& path, long long offset, const std::string& bytes) {
    // Opening for reading as well as writing keeps the existing bytes, where writing alone would
    // empty the file. A missing file is not created, and the write then does nothing.
    std::fstream file(path, std::ios::binary | std::ios::in | std::ios::out);
    file.seekp(static_cast<std::streamoff>(offset));
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string RecordFaults::foreignLog(const std::string& folder) {
    const std::string other = folder + "/other.db";
    // The page size comes before WAL mode because SQLite cannot change it once that mode is on.
    writeForeignFile(other,
                     "PRAGMA page_size=4096; PRAGMA journal_mode=WAL;"
                     "CREATE TABLE inventory (item TEXT, count INTEGER);"
                     "WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 500)"
                     " INSERT INTO inventory SELECT 'thing ' || x, x FROM n;");
    return bytesOf(other + "-wal");
}

bool RecordFaults::writeForeignFile(const std::string& path, const std::string& sql) {
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    const bool written = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
    // The last connection to close a WAL database normally copies the log into the file and
    // deletes it. Turning that off leaves the `-wal` file that foreignLog reads.
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    sqlite3_close(db);
    return written;
}

std::vector<std::pair<long long, int>> RecordFaults::leafPages(const std::string& path,
                                                               const std::string& name) {
    std::vector<std::pair<long long, int>> pages;
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* leaf = nullptr;
    // dbstat exists only in SQLite builds that enable it. Without it the statement stays null,
    // stepping it returns an error code, and the list comes back empty.
    sqlite3_prepare_v2(db,
                       "SELECT pageno, ncell FROM dbstat WHERE name = ?1 AND pagetype = 'leaf'"
                       " ORDER BY pageno",
                       -1, &leaf, nullptr);
    sqlite3_bind_text(leaf, 1, name.c_str(), -1, SQLITE_TRANSIENT);
    while (sqlite3_step(leaf) == SQLITE_ROW) {
        pages.emplace_back(sqlite3_column_int64(leaf, 0), sqlite3_column_int(leaf, 1));
    }
    sqlite3_finalize(leaf);
    sqlite3_close(db);
    return pages;
}

std::pair<long long, int> RecordFaults::spoilMiddleLeaf(const std::string& path,
                                                        const std::string& name,
                                                        long long offsetInPage, long long length,
                                                        char filler) {
    const std::vector<std::pair<long long, int>> pages = leafPages(path, name);
    // From three leaves on, the middle one is neither the first nor the last: 3 pages give index
    // 1, 4 pages give index 2.
    if (pages.size() < 3) {
        return {0, 0};
    }
    const std::pair<long long, int> chosen = pages[pages.size() / 2];
    // SQLite counts pages from 1, so page 5 starts at byte 4 * 4096 = 16384. The caller keeps
    // offsetInPage + length within one page, or the following page is overwritten too.
    overwrite(path, (chosen.first - 1) * kPageBytes + offsetInPage,
              std::string(static_cast<std::size_t>(length), filler));
    return chosen;
}

void RecordFaults::deleteRecord(const std::string& path) {
    std::error_code ignored;
    // The empty suffix is the main file; side files that do not exist are passed over.
    for (const char* side : {"", "-wal", "-shm"}) {
        std::filesystem::remove(path + side, ignored);
    }
}

sqlite3* RecordFaults::holdLock(const std::string& path) {
    sqlite3* holder = nullptr;
    sqlite3_open(path.c_str(), &holder);
    sqlite3_busy_timeout(holder, 5000);
    // IMMEDIATE takes the write lock at once, whereas a plain BEGIN would wait for the first
    // write. Another writer is waited for up to 5000 ms before this gives up.
    if (sqlite3_exec(holder, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) {
        sqlite3_close(holder);
        return nullptr;
    }
    return holder;
}

void RecordFaults::releaseLock(sqlite3* holder) {
    sqlite3_exec(holder, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(holder);
}

std::string RecordFaults::writeUnreadableJournal(const std::string& path) {
    const std::string text = "pommavel pending writes 1\n"
                             "Q 7 12 3 36 0 1 0 1 1 1 0 1 2026-12-15T09:00:00.000Z 0\n"
                             "S 7 not a step\n"
                             "E 7 1797330376000 finished\n";
    // The temporary stream is destroyed at the end of this statement, so the journal is flushed
    // and closed before the function returns.
    std::ofstream(PendingJournal::pathFor(path), std::ios::binary) << text;
    return text;
}

} // namespace testsupport
