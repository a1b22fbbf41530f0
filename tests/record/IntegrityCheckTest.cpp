#include "record/IntegrityCheck.hpp"
#include "record/ProgressRecord.hpp"
#include "record/RecordFile.hpp"
#include "support/RuntimeTree.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>

namespace fs = std::filesystem;
using recordtest::RawFile;
using testsupport::RuntimeTree;

namespace {

/// A database of a few dozen pages, all in the one file.
void writeDatabase(const std::string& path) {
    RawFile raw(path);
    ASSERT_TRUE(raw.exec("CREATE TABLE t (id INTEGER PRIMARY KEY, x BLOB);"
                         "CREATE INDEX t_by_x ON t(x);"
                         "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n"
                         " WHERE i < 400) INSERT INTO t (x) SELECT randomblob(200) FROM n;"));
}

void overwrite(const std::string& path, std::size_t offset, const std::string& bytes) {
    std::fstream file(path, std::ios::binary | std::ios::in | std::ios::out);
    file.seekp(static_cast<std::streamoff>(offset));
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

/// Runs `sql` on the file at `path` while the index `index` (its definition `definition`) is
/// taken for one that holds no row, so the rows it adds, changes or deletes are not in the
/// index as they are in the table: what a log applied to an older copy of its file leaves.
void writeBesideTheIndex(const std::string& path, const std::string& index,
                         const std::string& definition, const std::string& sql) {
    RawFile raw(path);
    const std::string setSql = "UPDATE sqlite_schema SET sql = '" + definition;
    ASSERT_TRUE(raw.exec("PRAGMA writable_schema = ON;" + setSql + " WHERE 0' WHERE name = '" +
                         index + "'; PRAGMA writable_schema = RESET;"));
    ASSERT_TRUE(raw.exec(sql));
    ASSERT_TRUE(raw.exec("PRAGMA writable_schema = ON;" + setSql + "' WHERE name = '" + index +
                         "'; PRAGMA writable_schema = RESET;"));
    // The pages themselves are sound: only the full check compares indexes with tables.
    ASSERT_EQ(raw.value("PRAGMA quick_check"), "ok");
    ASSERT_NE(raw.value("PRAGMA integrity_check"), "ok");
}

} // namespace

TEST(IntegrityCheck, TellsASoundFileFromADamagedOne) {
    using Result = IntegrityCheck::Result;
    struct Case {
        const char* name;
        std::function<void(const std::string&)> damage;
        Result expected;
    };
    const Case cases[] = {
        {"sound", [](const std::string&) {}, Result::Sound},
        {"corrupted page",
         [](const std::string& path) { overwrite(path, 4096 * 3, std::string(64, '\xff')); },
         Result::Damaged},
        {"not a database",
         [](const std::string& path) {
             std::ofstream(path, std::ios::binary | std::ios::trunc) << std::string(5000, 'x');
         },
         Result::Damaged},
        {"an index that disagrees with its table",
         [](const std::string& path) {
             writeBesideTheIndex(path, "t_by_x", "CREATE INDEX t_by_x ON t(x)",
                                 "INSERT INTO t (x) VALUES (randomblob(200));"
                                 "DELETE FROM t WHERE id = 7");
         },
         Result::Damaged},
        // A check that cannot run for another reason is no proof of damage: it is tried again
        // at the next start.
        {"missing", [](const std::string& path) { fs::remove(path); }, Result::Sound},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RuntimeTree tree;
        const std::string path = tree.file("check.db");
        writeDatabase(path);
        c.damage(path);

        EXPECT_EQ(IntegrityCheck::run(path), c.expected);

        // Beside the program it finds the same, and is pending until started.
        IntegrityCheck check;
        EXPECT_EQ(check.result(), Result::Pending);
        check.start(path);
        check.wait();
        EXPECT_EQ(check.result(), c.expected);
        check.reset();
        EXPECT_EQ(check.result(), Result::Pending);
    }
}

// A record whose index lost rows its table holds is found damaged by the check beside the
// program and mended in place: every row stays, and the index agrees again.
TEST(IntegrityCheck, AnIndexThatDisagreesWithItsTableIsMendedWithNothingLost) {
    RuntimeTree tree;
    const std::string path = tree.file("resources/progress.db");
    { const ProgressRecord create(path); }
    writeBesideTheIndex(path, "questions_by_learner",
                        "CREATE INDEX questions_by_learner ON questions(learner_id, id)",
                        "INSERT INTO questions (started_at, first, second, outcome) VALUES"
                        " ('2026-12-15T10:00:00.000Z', 12, 34, 'finished'),"
                        " ('2026-12-15T10:05:00.000Z', 56, 7, 'abandoned')");
    std::set<std::string> before;
    {
        RawFile raw(path);
        for (const std::string& row : raw.rows("SELECT * FROM questions NOT INDEXED")) {
            before.insert(row);
        }
    }
    ASSERT_EQ(before.size(), 2u);

    ProgressRecord record(path);
    record.waitForCheck();
    EXPECT_EQ(record.notice().kind, RecordNotice::Kind::Mended);
    EXPECT_EQ(record.movedAside(), "");
    EXPECT_EQ(record.questionCount(1), 2);
    RawFile raw(path);
    EXPECT_EQ(raw.value("PRAGMA integrity_check"), "ok");
    const std::vector<std::string> rows = raw.rows("SELECT * FROM questions");
    EXPECT_EQ(std::set<std::string>(rows.begin(), rows.end()), before);
}
