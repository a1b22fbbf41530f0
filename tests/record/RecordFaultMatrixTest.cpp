#include "record/ProgressRecord.hpp"
#include "record/RecordFile.hpp"
#include "record/RecordInspection.hpp"
#include "support/RecordFaults.hpp"
#include "support/RuntimeTree.hpp"
#include "support/StepBuilder.hpp"
#include "support/WindowThreadTimer.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;
using namespace recordtest;
using support::Step;
using testsupport::RecordFaults;
using testsupport::RuntimeTree;
using testsupport::WindowThreadTimer;

// Each fault is made with a real SQLite file in a folder of its own; each case checks that no
// question the record says it kept is missing, that no byte of a file that is not the
// record's (or of the damaged one) changed, that the learner is told, and that no call the
// window makes (opening included) stands still for long: each is timed.
namespace {

const char* const kFile = "resources/progress.db";

std::vector<std::string> rowsOf(const std::string& path, const std::string& sql) {
    RawFile raw(path);
    return raw.rows(sql);
}

/// Every row of both tables, as "table|fields".
std::set<std::string> allRows(const std::string& path) {
    std::set<std::string> rows;
    for (const std::string& row : rowsOf(path, "SELECT * FROM questions")) {
        rows.insert("questions|" + row);
    }
    for (const std::string& row : rowsOf(path, "SELECT * FROM steps")) {
        rows.insert("steps|" + row);
    }
    return rows;
}

std::string filesBeside(const std::string& path) {
    std::string names;
    for (const auto& entry : fs::directory_iterator(fs::path(path).parent_path())) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("progress.db", 0) == 0) {
            names += name + " ";
        }
    }
    return names;
}

/// Every row of both tables but those of the questions `first` x `second` and their steps.
std::set<std::string> allRowsBut(const std::string& path, int first, int second) {
    const std::string these =
        "first = " + std::to_string(first) + " AND second = " + std::to_string(second);
    std::set<std::string> rows;
    for (const std::string& row :
         rowsOf(path, "SELECT * FROM questions WHERE NOT (" + these + ")")) {
        rows.insert("questions|" + row);
    }
    for (const std::string& row :
         rowsOf(path, "SELECT * FROM steps WHERE question_id NOT IN (SELECT id FROM questions"
                      " WHERE " +
                          these + ")")) {
        rows.insert("steps|" + row);
    }
    return rows;
}

/// Opens the record at its usual place, timed as the window's call.
ProgressRecord openTimed(WindowThreadTimer& window) {
    return window.time("constructor", [] { return ProgressRecord(); });
}

/// Questions of 5 x 6 with a step each, the score card and the notice read after each, as the
/// learner goes on while the record deals with damage beside the program; every call timed.
/// Until the learner is told something, for at most 30 s; how many questions were begun.
int practiseUntilTold(ProgressRecord& record, WindowThreadTimer& window) {
    int begun = 0;
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (window.time("notice", [&] { return record.notice().kind; }) ==
               RecordNotice::Kind::None &&
           std::chrono::steady_clock::now() < giveUp) {
        begun += window.time("startQuestion", [&] { return record.startQuestion(work(5, 6)); }) > 0;
        window.time("addStep", [&] {
            return record.addStep(Step::multiply(5, 6).at(0, 4).answered(true), "", 1.0);
        });
        window.time("endQuestion", [&] { return record.endQuestion("finished"); });
        window.time("today", [&] { return record.today(); });
        // The application's update takes the record's next step.
        window.time("advance", [&] {
            record.advance();
            return 0;
        });
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return begun;
}

/// The questions of 5 x 6 in the file are `begun`, each finished with its one step.
void expectPractised(const std::string& path, int begun) {
    EXPECT_EQ(rowsOf(path, "SELECT COUNT(*), SUM(outcome = 'finished'), (SELECT COUNT(*) FROM"
                           " steps WHERE question_id IN (SELECT id FROM questions WHERE first = 5"
                           " AND second = 6)) FROM questions WHERE first = 5 AND second = 6"),
              std::vector<std::string>{std::to_string(begun) + "|" + std::to_string(begun) + "|" +
                                       std::to_string(begun)});
}

/// The record still takes a question with a step, and keeps both; the view opens; no call on
/// the window's thread took long.
void expectWorking(ProgressRecord& record, const std::string& path, WindowThreadTimer& window) {
    ASSERT_TRUE(record.available());
    ASSERT_GT(window.time("startQuestion", [&] { return record.startQuestion(work(12, 34)); }), 0);
    EXPECT_GT(window.time("addStep",
                          [&] {
                              return record.addStep(Step::multiply(2, 4).at(0, 4).answered(true),
                                                    "", 1.0);
                          }),
              0);
    window.time("today", [&] { return record.today(); });
    window.time("figures", [&] { return record.figures(); });
    ASSERT_TRUE(allWritten(record));
    EXPECT_EQ(rowsOf(path, "SELECT COUNT(*) FROM steps JOIN questions ON questions.id ="
                           " question_id WHERE first = 12 AND second = 34"),
              std::vector<std::string>{"1"});
    std::cout << ::testing::UnitTest::GetInstance()->current_test_info()->name()
              << ": the longest call on the window's thread took " << window.longestMilliseconds()
              << " ms (" << window.longestCall() << ")\n";
}

} // namespace

TEST(RecordFaultMatrix, ALogOfAnotherFileIsSetAsideAndTheRecordsOwnRowsKept) {
    RuntimeTree tree;
    const std::string path = tree.file(kFile);
    RecordFaults::writeHistory(path, 40);
    ASSERT_FALSE(fs::exists(path + "-wal"));
    const std::set<std::string> before = allRows(path);
    const std::string mainBytes = bytesOf(path);
    const std::string log = RecordFaults::foreignLog(tree.path());
    ASSERT_GT(log.size(), 32u);
    { std::ofstream(path + "-wal", std::ios::binary) << log; }

    WindowThreadTimer window;
    ProgressRecord record = openTimed(window);
    // The record's own rows are copied on the record's own thread.
    record.waitForCheck();
    const RecordNotice& told = record.notice();
    EXPECT_EQ(told.kind, RecordNotice::Kind::ForeignLog);
    EXPECT_EQ(told.kept, 40);
    EXPECT_EQ(told.total, 40);
    const std::string aside = record.movedAside();
    ASSERT_FALSE(aside.empty()) << filesBeside(path);
    EXPECT_EQ(fs::path(aside).filename().string(), told.asideName);
    // Neither the record's old file nor the other file's log changed by a byte.
    EXPECT_EQ(bytesOf(aside), mainBytes);
    EXPECT_EQ(bytesOf(aside + "-wal"), log);
    // Every row of the record is in the fresh file, and nothing of the other database.
    EXPECT_EQ(allRows(path), before);
    EXPECT_EQ(rowsOf(path, "SELECT COUNT(*) FROM sqlite_schema WHERE name = 'inventory'"),
              std::vector<std::string>{"0"});
    expectWorking(record, path, window);
}

TEST(RecordFaultMatrix, AnotherProgramsFileIsSetAsideUntouched) {
    struct Case {
        const char* name;
        const char* sql;
    };
    const Case cases[] = {
        {"tables but no layout number",
         "CREATE TABLE notes (id INTEGER PRIMARY KEY, text TEXT);"
         "INSERT INTO notes (text) VALUES ('shopping'), ('letters');"},
        {"the record's tables under another program's mark",
         "PRAGMA application_id = 1234; PRAGMA user_version = 1;"
         "CREATE TABLE questions (id INTEGER PRIMARY KEY, first INTEGER);"
         "CREATE TABLE steps (id INTEGER PRIMARY KEY, question_id INTEGER);"
         "INSERT INTO questions (first) VALUES (5);"},
        {"in WAL mode, with its log", "PRAGMA journal_mode = WAL; CREATE TABLE photos (name TEXT);"
                                      "INSERT INTO photos VALUES ('beach');"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RuntimeTree tree;
        const std::string path = tree.file(kFile);
        ASSERT_TRUE(RecordFaults::writeForeignFile(path, c.sql));
        const std::string mainBytes = bytesOf(path);
        const std::string log = bytesOf(path + "-wal");

        WindowThreadTimer window;
        ProgressRecord record = openTimed(window);
        record.waitForCheck();
        EXPECT_EQ(record.notice().kind, RecordNotice::Kind::Foreign);
        const std::string aside = record.movedAside();
        ASSERT_NE(aside.find(".foreign-"), std::string::npos) << aside;
        EXPECT_EQ(bytesOf(aside), mainBytes);
        EXPECT_EQ(bytesOf(aside + "-wal"), log);
        EXPECT_EQ(fs::exists(aside + "-wal"), !log.empty());
        // The fresh record starts empty and carries the program's mark.
        EXPECT_EQ(rowsOf(path, "SELECT COUNT(*) FROM questions"), std::vector<std::string>{"0"});
        EXPECT_EQ(rowsOf(path, "PRAGMA application_id"),
                  std::vector<std::string>{std::to_string(RecordInspection::kApplicationId)});
        expectWorking(record, path, window);
    }
}

TEST(RecordFaultMatrix, ARecordFromBeforeTheMarkIsKeptAndMarked) {
    RuntimeTree tree;
    const std::string path = tree.file(kFile);
    RecordFaults::writeHistory(path, 3);
    {
        RawFile raw(path);
        ASSERT_TRUE(raw.exec("PRAGMA application_id = 0"));
    }
    ProgressRecord record;
    record.waitForCheck();
    EXPECT_EQ(record.notice().kind, RecordNotice::Kind::None);
    EXPECT_EQ(record.movedAside(), "");
    EXPECT_EQ(record.figures().totalFinished, 3);
    EXPECT_EQ(rowsOf(path, "PRAGMA application_id"),
              std::vector<std::string>{std::to_string(RecordInspection::kApplicationId)});
}

TEST(RecordFaultMatrix, ADamagedDataPageLosesOnlyItsOwnRows) {
    RuntimeTree tree;
    const std::string path = tree.file(kFile);
    RecordFaults::writeHistory(path, 200);
    const std::set<std::string> before = allRows(path);
    // A page of steps in the middle of the table, and how many rows it held.
    ASSERT_GT(RecordFaults::leafPages(path, "steps").size(), 4u);
    const int rowsOnPage =
        RecordFaults::spoilMiddleLeaf(path, "steps", 0, RecordFaults::kPageBytes, '\xa5').second;
    const std::string damaged = bytesOf(path);

    WindowThreadTimer window;
    ProgressRecord record = openTimed(window);
    // The damage is found by the check beside the program and salvaged on the record's own
    // thread while the learner goes on; the questions practised meanwhile are written after.
    const int begun = practiseUntilTold(record, window);
    ASSERT_TRUE(allWritten(record));
    const RecordNotice told = record.notice();
    EXPECT_EQ(told.kind, RecordNotice::Kind::Salvaged);
    // The old file's questions, with those practised before the damage was found.
    EXPECT_GE(told.kept, 200);
    EXPECT_EQ(told.kept, told.total);
    const std::string aside = record.movedAside();
    ASSERT_NE(aside.find(".damaged-"), std::string::npos) << aside;
    EXPECT_EQ(bytesOf(aside), damaged);

    // Every row saved is one of the old file's, unchanged; only the damaged page's are gone, and
    // every question practised is kept.
    const std::set<std::string> after = allRowsBut(path, 5, 6);
    EXPECT_TRUE(std::includes(before.begin(), before.end(), after.begin(), after.end()));
    EXPECT_EQ(before.size() - after.size(), static_cast<std::size_t>(rowsOnPage));
    expectPractised(path, begun);
    EXPECT_EQ(rowsOf(path, "PRAGMA quick_check"), std::vector<std::string>{"ok"});
    expectWorking(record, path, window);
}

TEST(RecordFaultMatrix, ADamagedIndexPageIsMendedInPlace) {
    struct Case {
        const char* name;
        std::size_t offsetInPage;
        std::size_t length;
    };
    const Case cases[] = {
        {"the whole page", 0, 4096},
        {"entries inside the page", 20, 300},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RuntimeTree tree;
        const std::string path = tree.file(kFile);
        RecordFaults::writeHistory(path, 200);
        const std::set<std::string> before = allRows(path);
        ASSERT_GT(RecordFaults::spoilMiddleLeaf(path, "steps_by_time",
                                                static_cast<long long>(c.offsetInPage),
                                                static_cast<long long>(c.length), '\xff')
                      .first,
                  0);

        WindowThreadTimer window;
        ProgressRecord record = openTimed(window);
        const int begun = practiseUntilTold(record, window);
        ASSERT_TRUE(allWritten(record));
        EXPECT_EQ(record.notice().kind, RecordNotice::Kind::Mended);
        EXPECT_EQ(record.movedAside(), "");
        EXPECT_EQ(allRowsBut(path, 5, 6), before);
        expectPractised(path, begun);
        EXPECT_EQ(rowsOf(path, "PRAGMA integrity_check"), std::vector<std::string>{"ok"});
        EXPECT_EQ(filesBeside(path).find(".damaged-"), std::string::npos);
        expectWorking(record, path, window);
    }
}

TEST(RecordFaultMatrix, ARecordDeletedOrReplacedMidRunIsWrittenAgainWithThisRunsRows) {
    struct Case {
        const char* name;
        /// Takes the file away from under the program; the rows of the file put in its place.
        std::function<int(const std::string& path, const std::string& folder)> takeAway;
    };
    const Case cases[] = {
        {"deleted with its log",
         [](const std::string& path, const std::string&) {
             RecordFaults::deleteRecord(path);
             return 0;
         }},
        {"replaced by another record",
         [](const std::string& path, const std::string& folder) {
             const std::string other = folder + "/backup.db";
             RecordFaults::writeHistory(other, 5);
             fs::rename(other, path);
             fs::remove(path + "-wal");
             fs::remove(path + "-shm");
             return 5;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RuntimeTree tree;
        const std::string path = tree.file(kFile);
        RecordFaults::writeHistory(path, 10);
        ProgressRecord record;
        record.waitForCheck();
        // The learner's finished questions wait to be sent to the school's server.
        ASSERT_TRUE(record.linkPupil(record.learner(), SchoolPupil{0, 9, "4B", "Ana"}));
        // This run: two questions finished, a third under way when the file goes.
        int stepsKept = 0;
        for (int q = 0; q < 3; ++q) {
            ASSERT_GT(record.startQuestion(work(40 + q, 3)), 0);
            for (int s = 0; s < 3; ++s) {
                stepsKept += record.addStep(Step::multiply(s + 1, 3).at(0, 4 - s).answered(true),
                                            "", 1.0) > 0;
            }
            if (q < 2) {
                EXPECT_TRUE(record.endQuestion("finished"));
            }
        }
        // What was reported kept is in the file before it goes.
        ASSERT_TRUE(allWritten(record));
        const int there = c.takeAway(path, tree.path());

        // The next write finds the file gone and writes this run's questions again.
        WindowThreadTimer window;
        stepsKept += window.time("addStep", [&] {
            return record.addStep(Step::multiply(2, 3).at(1, 4).answered(true), "", 1.0);
        }) > 0;
        EXPECT_TRUE(window.time("endQuestion", [&] { return record.endQuestion("finished"); }));
        // The application's next update finds the file gone.
        window.time("advance", [&] {
            record.advance();
            return 0;
        });
        ASSERT_TRUE(allWritten(record));
        EXPECT_EQ(record.notice().kind, RecordNotice::Kind::Recreated);
        EXPECT_EQ(record.notice().kept, 3);
        EXPECT_EQ(record.notice().total, 3);
        EXPECT_EQ(stepsKept, 10);
        EXPECT_EQ(rowsOf(path, "SELECT COUNT(*) FROM questions WHERE first BETWEEN 40 AND 42"
                               " AND outcome = 'finished'"),
                  std::vector<std::string>{"3"});
        EXPECT_EQ(rowsOf(path, "SELECT COUNT(*) FROM steps JOIN questions"
                               " ON questions.id = question_id WHERE first BETWEEN 40 AND 42"),
                  std::vector<std::string>{std::to_string(stepsKept)});
        EXPECT_EQ(rowsOf(path, "SELECT COUNT(*) FROM questions"),
                  std::vector<std::string>{std::to_string(there + 3)});
        // The two written before still wait under their UUIDs; the third is queued only where
        // the learner's link went along (the file that took the record's place has none).
        EXPECT_EQ(rowsOf(path, "SELECT COUNT(DISTINCT uuid) FROM outbox JOIN questions"
                               " ON questions.id = question_id WHERE first BETWEEN 40 AND 42"
                               " AND pupil_id = 9 AND sent_at IS NULL"),
                  std::vector<std::string>{there > 0 ? "2" : "3"});
        EXPECT_EQ(window.time("today", [&] { return record.today().finished; }),
                  there > 0 ? there + 3 : 3);
    }
}
