#include "record/RecordInspection.hpp"
#include "record/ProgressRecord.hpp"
#include "record/RecordFile.hpp"
#include "support/RuntimeTree.hpp"
#include "support/StepBuilder.hpp"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace recordtest;
using support::Step;
using testsupport::RuntimeTree;

// A write-ahead log beside the record is applied only when it was written on top of this very
// file: every case is made of real records written through the program (or through the public
// format by another tool), their logs copied as a crash or a copy between machines leaves them.
namespace {

/// Every row of the record's three tables, as "table|fields".
std::set<std::string> allRows(const std::string& path) {
    RawFile raw(path);
    std::set<std::string> rows;
    for (const char* table : {"learners", "questions", "steps"}) {
        for (const std::string& row : raw.rows(std::string("SELECT * FROM ") + table)) {
            rows.insert(std::string(table) + "|" + row);
        }
    }
    return rows;
}

/// The rows of a copy of the record at `path`, with its log when `withLog`: the record and
/// its log are left as they are (closing the last connection would fold the log in).
std::set<std::string> rowsOfCopy(const std::string& path, bool withLog) {
    const std::string copy = path + ".look";
    fs::copy_file(path, copy, fs::copy_options::overwrite_existing);
    if (withLog) {
        fs::copy_file(path + "-wal", copy + "-wal", fs::copy_options::overwrite_existing);
    }
    std::set<std::string> rows = allRows(copy);
    for (const char* side : {"", "-wal", "-shm"}) {
        fs::remove(copy + side);
    }
    return rows;
}

/// `questions` questions of 7 x `first` with two steps each, as the learner works them, the
/// record's writes all in before it returns; each ends as `outcome` ("" leaves them open).
void practise(ProgressRecord& record, int first, int questions, const std::string& outcome) {
    for (int q = 0; q < questions; ++q) {
        ASSERT_GT(record.startQuestion(work(first, 7)), 0);
        record.addStep(Step::multiply(7, 3).at(0, 4).answered(true), "", 1.5);
        record.addStep(Step::multiply(7, 1).at(0, 3).answered(false), "table_slip", 4.0);
        if (!outcome.empty()) {
            record.endQuestion(outcome);
        }
    }
    ASSERT_TRUE(allWritten(record));
}

/// Copies the record at `from` with its log to `to`, while the program holds them: what a
/// crash at this moment would leave.
void copyAsLeftByACrash(const std::string& from, const std::string& to) {
    fs::copy_file(from, to, fs::copy_options::overwrite_existing);
    fs::copy_file(from + "-wal", to + "-wal", fs::copy_options::overwrite_existing);
}

/// Another tool writes `sql` into the record at `path` and is closed without folding its log
/// into the file (after copying it in when `checkpoint`), as a kill leaves it.
void writeKeepingTheLog(const std::string& path, const std::string& sql, bool checkpoint) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    if (checkpoint) {
        EXPECT_EQ(sqlite3_exec(db, "PRAGMA wal_checkpoint(PASSIVE)", nullptr, nullptr, nullptr),
                  SQLITE_OK);
    }
    sqlite3_close_v2(db);
    ASSERT_GT(fs::file_size(path + "-wal"), 32u);
}

const char* const kAnotherToolsQuestion =
    "INSERT INTO questions (started_at, first, second, source, product, outcome)"
    " VALUES ('2026-12-15T10:00:00.000Z', 31, 3, 'TYPED', 93, 'finished')";

/// The record was opened with the log set aside: told so, with every row of the file alone and
/// nothing else, the file and the log kept byte for byte beside it.
void expectLogSetAside(ProgressRecord& record, const std::string& path,
                       const std::set<std::string>& rows, const std::string& fileBytes,
                       const std::string& logBytes) {
    ASSERT_TRUE(record.available());
    record.waitForCheck();
    EXPECT_EQ(record.notice().kind, RecordNotice::Kind::ForeignLog);
    const std::string aside = record.movedAside();
    ASSERT_FALSE(aside.empty());
    EXPECT_EQ(fs::path(aside).filename().string(), record.notice().asideName);
    EXPECT_EQ(bytesOf(aside), fileBytes);
    EXPECT_EQ(bytesOf(aside + "-wal"), logBytes);
    EXPECT_EQ(allRows(path), rows);
}

} // namespace

TEST(RecordInspection, AnotherRecordsLogIsSetAsideAndNothingOfItMixedIn) {
    RuntimeTree tree;
    const std::string ours = tree.file("ours/progress.db");
    const std::string theirs = tree.file("theirs/progress.db");
    fs::create_directories(fs::path(ours).parent_path());
    fs::create_directories(fs::path(theirs).parent_path());
    {
        ProgressRecord record(ours);
        practise(record, 12, 20, "finished");
        ASSERT_EQ(record.renameLearner(1, "Ada"), LearnerChange::Done);
    }
    ASSERT_FALSE(fs::exists(ours + "-wal"));
    const std::set<std::string> rows = allRows(ours);
    const std::string fileBytes = bytesOf(ours);
    {
        // The other child's record, with writes still in its log when it is copied.
        ProgressRecord record(theirs);
        ASSERT_EQ(record.renameLearner(1, "Bruno"), LearnerChange::Done);
        practise(record, 45, 30, "finished");
        practise(record, 46, 5, "");
        copyAsLeftByACrash(theirs, theirs + ".copy");
    }
    const std::string logBytes = bytesOf(theirs + ".copy-wal");
    ASSERT_GT(logBytes.size(), 32u);
    { std::ofstream(ours + "-wal", std::ios::binary) << logBytes; }

    ProgressRecord record(ours);
    expectLogSetAside(record, ours, rows, fileBytes, logBytes);
    RawFile raw(ours);
    EXPECT_EQ(raw.value("SELECT COUNT(*) FROM questions WHERE first IN (45, 46)"), "0");
    EXPECT_EQ(raw.value("SELECT name FROM learners WHERE id = 1"), "Ada");
    EXPECT_EQ(raw.value("PRAGMA integrity_check"), "ok");
}

TEST(RecordInspection, ARestoredOlderCopyIsNotGivenTheLogOfItsLaterState) {
    RuntimeTree tree;
    const std::string path = tree.file("resources/progress.db");
    {
        ProgressRecord record(path);
        practise(record, 21, 10, "finished");
    }
    const std::string backupBytes = bytesOf(path);
    const std::set<std::string> backupRows = allRows(path);
    std::string laterLog;
    {
        // A week of practice after the copy was made, then a power cut: its log is left.
        ProgressRecord record(path);
        record.waitForCheck();
        practise(record, 22, 10, "finished");
        practise(record, 23, 3, "");
        copyAsLeftByACrash(path, path + ".cut");
        laterLog = bytesOf(path + ".cut-wal");
    }
    ASSERT_GT(laterLog.size(), 32u);
    // The copy is put back beside the log the cut left.
    { std::ofstream(path, std::ios::binary | std::ios::trunc) << backupBytes; }
    { std::ofstream(path + "-wal", std::ios::binary | std::ios::trunc) << laterLog; }
    fs::remove(path + "-shm");

    ProgressRecord record(path);
    expectLogSetAside(record, path, backupRows, backupBytes, laterLog);
    EXPECT_EQ(record.notice().kept, 10);
    RawFile raw(path);
    EXPECT_EQ(raw.value("PRAGMA integrity_check"), "ok");
}

// The record's own log is applied whole: after a crash, after another tool's writes left by a
// kill, and when all of it was in the file already (it then adds nothing).
TEST(RecordInspection, TheRecordsOwnLogIsApplied) {
    struct Case {
        const char* name;
        /// Leaves a log of the record at `path` beside it.
        std::function<void(const std::string& path, const std::string& folder)> leaveLog;
        bool addsRows;
    };
    const Case cases[] = {
        {"written by the program, left by a crash",
         [](const std::string& path, const std::string& folder) {
             const std::string running = folder + "/running.db";
             fs::copy_file(path, running);
             ProgressRecord record(running);
             practise(record, 31, 4, "abandoned");
             practise(record, 32, 2, "");
             ASSERT_TRUE(record.keepLearnerSettings(1, "Coach:On"));
             copyAsLeftByACrash(running, path);
         },
         true},
        {"written by another tool, left by a kill",
         [](const std::string& path, const std::string&) {
             writeKeepingTheLog(path, kAnotherToolsQuestion, false);
         },
         true},
        {"copied into the file already and left",
         [](const std::string& path, const std::string&) {
             writeKeepingTheLog(path, kAnotherToolsQuestion, true);
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RuntimeTree tree;
        const std::string path = tree.file("resources/progress.db");
        {
            ProgressRecord record(path);
            practise(record, 30, 6, "finished");
        }
        c.leaveLog(path, tree.path());
        ASSERT_GT(fs::file_size(path + "-wal"), 32u);
        const std::set<std::string> rows = rowsOfCopy(path, true);
        EXPECT_EQ(rows != rowsOfCopy(path, false), c.addsRows);

        ProgressRecord record(path);
        ASSERT_TRUE(record.available());
        record.waitForCheck();
        EXPECT_EQ(record.notice().kind, RecordNotice::Kind::None);
        EXPECT_EQ(record.movedAside(), "");
        EXPECT_EQ(allRows(path), rows);
    }
}

// Two copies of one record that went on apart may have counted as many writes: the log of one
// beside the other adds none of the record's writes, yet changes its pages, and is set aside.
TEST(RecordInspection, ACopysLogOfTheSameCountIsSetAside) {
    RuntimeTree tree;
    const std::string path = tree.file("resources/progress.db");
    const std::string copy = tree.file("copy/progress.db");
    fs::create_directories(fs::path(copy).parent_path());
    {
        ProgressRecord record(path);
        practise(record, 40, 5, "finished");
    }
    fs::copy_file(path, copy);
    {
        RawFile raw(path);
        ASSERT_TRUE(raw.exec(kAnotherToolsQuestion));
    }
    writeKeepingTheLog(copy,
                       "INSERT INTO questions (started_at, first, second, source, product,"
                       " outcome) VALUES ('2026-12-16T10:00:00.000Z', 77, 8, 'TYPED', 616,"
                       " 'abandoned')",
                       false);
    ASSERT_FALSE(fs::exists(path + "-wal"));
    const std::set<std::string> rows = allRows(path);
    const std::string fileBytes = bytesOf(path);
    const std::string logBytes = bytesOf(copy + "-wal");
    { std::ofstream(path + "-wal", std::ios::binary) << logBytes; }

    ProgressRecord record(path);
    expectLogSetAside(record, path, rows, fileBytes, logBytes);
    RawFile raw(path);
    EXPECT_EQ(raw.value("SELECT COUNT(*) FROM questions WHERE first = 77"), "0");
}
