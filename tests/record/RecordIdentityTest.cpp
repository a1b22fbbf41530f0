#include "record/RecordIdentity.hpp"
#include "record/ProgressRecord.hpp"
#include "record/RecordFile.hpp"
#include "record/RecordInspection.hpp"
#include "support/PracticeRecord.hpp"
#include "support/RuntimeTree.hpp"
#include "support/StepBuilder.hpp"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <filesystem>
#include <functional>
#include <regex>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace recordtest;
using support::Step;
using testsupport::RuntimeTree;

namespace {

/// The meta row of the record at `path` read through `query` ("immutable=1": the file alone;
/// "mode=ro": with its log).
RecordIdentity::Meta metaOf(const std::string& path, const char* query) {
    sqlite3* db = nullptr;
    RecordIdentity::Meta meta;
    if (sqlite3_open_v2(RecordInspection::uriOf(path, query).c_str(), &db,
                        SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) == SQLITE_OK) {
        meta = RecordIdentity::read(db);
    }
    sqlite3_close_v2(db);
    return meta;
}

/// A record of layout 2 as the program of that time laid it out, with learner 1 and three
/// questions of two steps each.
void writeLayoutTwo(const std::string& path) {
    RawFile raw(path);
    ASSERT_TRUE(support::layOutVersionOne(raw.handle()));
    ASSERT_TRUE(raw.exec(
        "PRAGMA journal_mode = WAL;"
        "CREATE TABLE learners (id INTEGER PRIMARY KEY, name TEXT NOT NULL, created_at TEXT,"
        " last_used_at TEXT, settings TEXT, removed_at TEXT);"
        "ALTER TABLE questions ADD COLUMN learner_id INTEGER NOT NULL DEFAULT 1"
        " REFERENCES learners(id);"
        "CREATE INDEX questions_by_learner ON questions(learner_id, id);"
        "INSERT INTO learners (id, name, created_at) VALUES (1, 'Ada', '2026-12-01T09:00:00.000Z');"
        "PRAGMA user_version = 2;"
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3)"
        " INSERT INTO questions (started_at, first, second, product, outcome) SELECT"
        " '2026-12-0' || i || 'T10:00:00.000Z', 10 + i, 7, (10 + i) * 7, 'finished' FROM n;"
        "INSERT INTO steps (question_id, at, phase, correct) SELECT id, started_at, 'multiply', 1"
        " FROM questions; INSERT INTO steps (question_id, at, phase, correct)"
        " SELECT id, started_at, 'add', 0 FROM questions;"));
}

std::vector<std::string> rowsOf(const std::string& path) {
    RawFile raw(path);
    std::vector<std::string> rows = raw.rows("SELECT * FROM learners");
    for (const char* sql : {"SELECT * FROM questions", "SELECT * FROM steps"}) {
        const std::vector<std::string> more = raw.rows(sql);
        rows.insert(rows.end(), more.begin(), more.end());
    }
    return rows;
}

} // namespace

// A record of layout 2 is taken to layout 3 with an identity of its own drawn then: two copies
// of one file become two records. One of them comes with a log its program left at a kill:
// a record of layout 2 has no identity to tell a log by, and its log is applied as before.
TEST(RecordIdentity, ALayoutTwoRecordGetsAnIdentityOfItsOwnWithEveryRowKept) {
    RuntimeTree tree;
    const std::string first = tree.file("first/progress.db");
    const std::string second = tree.file("second/progress.db");
    fs::create_directories(fs::path(first).parent_path());
    fs::create_directories(fs::path(second).parent_path());
    writeLayoutTwo(first);
    fs::copy_file(first, second);
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open_v2(second.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
        sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        ASSERT_EQ(sqlite3_exec(db,
                               "INSERT INTO questions (started_at, first, second, outcome)"
                               " VALUES ('2026-12-09T10:00:00.000Z', 99, 9, 'abandoned')",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close_v2(db);
    }
    ASSERT_GT(fs::file_size(second + "-wal"), 32u);
    const std::vector<std::string> firstRows = rowsOf(first);

    std::vector<std::string> identities;
    for (const std::string& path : {first, second}) {
        SCOPED_TRACE(path);
        {
            ProgressRecord record(path);
            ASSERT_TRUE(record.available());
            EXPECT_EQ(record.notice().kind, RecordNotice::Kind::None);
            EXPECT_EQ(record.questionCount(1), path == first ? 3 : 4);
        }
        RawFile raw(path);
        EXPECT_EQ(raw.value("PRAGMA user_version"), std::to_string(ProgressRecord::kFormatVersion));
        const RecordIdentity::Meta meta = RecordIdentity::read(raw.handle());
        ASSERT_TRUE(meta.present);
        EXPECT_TRUE(std::regex_match(meta.identity, std::regex("[0-9a-f]{32}"))) << meta.identity;
        EXPECT_GE(meta.generation, 1);
        EXPECT_LE(meta.logBase, meta.generation);
        identities.push_back(meta.identity);
    }
    EXPECT_NE(identities[0], identities[1]);
    EXPECT_EQ(rowsOf(first), firstRows);
}

// Every write the record makes is counted, and the log base it carries is always a count the
// file alone holds; after the log has been copied into the file, it moves up.
TEST(RecordIdentity, EveryWriteIsCountedAndTheLogBaseIsHeldByTheFileAlone) {
    struct Write {
        const char* name;
        std::function<void(ProgressRecord&)> make;
    };
    long long added = 0;
    const Write writes[] = {
        {"a question begun with a step",
         [](ProgressRecord& record) {
             record.startQuestion(work(12, 3));
             record.addStep(Step::multiply(3, 2).at(0, 4).answered(true), "", 1.0);
         }},
        {"the question finished", [](ProgressRecord& record) { record.endQuestion("finished"); }},
        {"a learner added",
         [&added](ProgressRecord& record) {
             ASSERT_EQ(record.addLearner("Bruno", added), LearnerChange::Done);
         }},
        {"a learner renamed",
         [&added](ProgressRecord& record) {
             ASSERT_EQ(record.renameLearner(added, "Bea"), LearnerChange::Done);
         }},
        {"a learner chosen",
         [&added](ProgressRecord& record) { ASSERT_TRUE(record.chooseLearner(added)); }},
        {"settings kept",
         [&added](ProgressRecord& record) {
             ASSERT_TRUE(record.keepLearnerSettings(added, "Coach:On"));
         }},
        {"a learner removed",
         [&added](ProgressRecord& record) { ASSERT_TRUE(record.removeLearner(added)); }},
        {"another question", [](ProgressRecord& record) { record.startQuestion(work(4, 5)); }},
    };
    RuntimeTree tree;
    const std::string path = tree.file("resources/progress.db");
    { const ProgressRecord create(path); }
    ProgressRecord record(path);
    record.waitForCheck();
    const long long atOpening = metaOf(path, "immutable=1").generation;
    long long last = metaOf(path, "mode=ro").generation;
    for (const Write& write : writes) {
        SCOPED_TRACE(write.name);
        write.make(record);
        ASSERT_TRUE(allWritten(record));
        const RecordIdentity::Meta withLog = metaOf(path, "mode=ro");
        EXPECT_GT(withLog.generation, last);
        last = withLog.generation;
        EXPECT_LE(withLog.logBase, metaOf(path, "immutable=1").generation);
    }
    // Once a finished question has been copied whole into the file, the writes after it carry
    // a later base. A copy is whole only when no read holds part of the log back at that
    // moment: a few questions give it the chance.
    for (int round = 0; round < 20 && metaOf(path, "mode=ro").logBase <= atOpening; ++round) {
        record.startQuestion(work(6, 7));
        record.endQuestion("finished");
        ASSERT_TRUE(allWritten(record));
        record.startQuestion(work(6, 8));
        ASSERT_TRUE(allWritten(record));
    }
    const RecordIdentity::Meta withLog = metaOf(path, "mode=ro");
    EXPECT_GT(withLog.logBase, atOpening);
    EXPECT_LE(withLog.logBase, metaOf(path, "immutable=1").generation);
}
