#include "record/LogPages.hpp"
#include "record/RecordFile.hpp"
#include "support/RuntimeTree.hpp"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

namespace fs = std::filesystem;
using recordtest::RawFile;
using testsupport::RuntimeTree;

// The log is read by hand, frame by frame, as SQLite reads it: only frames up to the last whole
// commit count, so a change that never committed changes nothing.
namespace {

/// A database of a few pages in WAL mode, all in its file.
void writeDatabase(const std::string& path) {
    RawFile raw(path);
    ASSERT_TRUE(raw.exec("PRAGMA journal_mode = WAL;"
                         "CREATE TABLE t (id INTEGER PRIMARY KEY, x BLOB);"
                         "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n"
                         " WHERE i < 60) INSERT INTO t (x) SELECT randomblob(300) FROM n;"));
}

/// Runs `sql` on the file and closes it leaving its log (copied into the file first when
/// `checkpoint`).
void writeKeepingTheLog(const std::string& path, const char* sql, bool checkpoint) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK);
    if (checkpoint) {
        EXPECT_EQ(sqlite3_exec(db, "PRAGMA wal_checkpoint(PASSIVE)", nullptr, nullptr, nullptr),
                  SQLITE_OK);
    }
    sqlite3_close_v2(db);
}

void flipByte(const std::string& path, std::uintmax_t offset) {
    std::fstream file(path, std::ios::binary | std::ios::in | std::ios::out);
    file.seekg(static_cast<std::streamoff>(offset));
    const char was = static_cast<char>(file.get());
    file.seekp(static_cast<std::streamoff>(offset));
    file.put(static_cast<char>(was ^ 0x5a));
}

const char* const kChange = "UPDATE t SET x = randomblob(300) WHERE id = 30";

} // namespace

TEST(LogPages, TellsALogThatChangesTheFileFromOneThatAddsNothing) {
    struct Case {
        const char* name;
        std::function<void(const std::string&)> leave;
        bool addsNothing;
    };
    const Case cases[] = {
        {"no log", [](const std::string&) {}, true},
        {"a committed change",
         [](const std::string& path) { writeKeepingTheLog(path, kChange, false); }, false},
        {"a change already copied into the file",
         [](const std::string& path) { writeKeepingTheLog(path, kChange, true); }, true},
        {"a change whose commit frame is torn",
         [](const std::string& path) {
             writeKeepingTheLog(path, kChange, false);
             // The last byte of the log is in the commit frame's page: its checksum fails.
             flipByte(path + "-wal", fs::file_size(path + "-wal") - 1);
         },
         true},
        {"a log whose header is torn",
         [](const std::string& path) {
             writeKeepingTheLog(path, kChange, false);
             flipByte(path + "-wal", 20);
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RuntimeTree tree;
        const std::string path = tree.file("t.db");
        writeDatabase(path);
        c.leave(path);
        EXPECT_EQ(LogPages::addNothing(path), c.addsNothing);
        if (fs::exists(path + "-wal")) {
            // SQLite reads the log the same way: what it adds is what it shows.
            const std::string alone = path + ".alone";
            fs::copy_file(path, alone);
            RawFile withLog(path);
            RawFile fileAlone(alone);
            const std::string sql = "SELECT hex(x) FROM t WHERE id = 30";
            EXPECT_EQ(withLog.value(sql) == fileAlone.value(sql), c.addsNothing);
        }
    }
}
