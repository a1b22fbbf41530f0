/*
 * Puts ProgressRecord in front of locked folders, damaged or foreign files, newer layouts,
 * competing writers and a sudden kill, then checks what it reports and what is left on disk. Most
 * tests prepare resources/progress.db with writeSomeHistory or RawFile, keep its bytes, spoil or
 * lock it, open a ProgressRecord and compare. Tests of damage deep in the file call waitForCheck
 * before movedAside, because the move may come from the check that runs after opening. Rows are
 * counted through a separate RawFile connection once allWritten has confirmed them. The two tests
 * that fork judge the file their children leave behind.
 */
#include "record/ProgressRecord.hpp"
#include "record/RecordFile.hpp"
#include "support/RuntimeTree.hpp"
#include "support/StepBuilder.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace recordtest;
using support::Step;
using testsupport::RuntimeTree;

namespace {

// Relative to the working directory. The name of a file moved aside begins with this same relative
// text, while tree.file(kFile) gives the path under the tree.
const char* const kFile = "resources/progress.db";

// Sorted because directory_iterator returns entries in no particular order and the result is
// compared with a fixed list.
std::vector<std::string> filesIn(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

/// Writes a record of a few hundred questions with steps, spread over several pages, and
/// closes it so that everything is in the one file.
void writeSomeHistory(const std::string& path) {
    // 300 questions of 3 steps make 900 step rows. In each question the middle step (s == 1) is
    // wrong and carries a mistake name; the other two are right and carry none.
    ProgressRecord record(path);
    for (int q = 0; q < 300; ++q) {
        record.startQuestion(work(100 + q, 7));
        for (int s = 0; s < 3; ++s) {
            record.addStep(Step::multiply(s + 1, 7).at(4, 5 - s).answered(s != 1),
                           s == 1 ? "table" : "", 1.0);
        }
        record.endQuestion("finished");
    }
    // Closing stops a check that is not done (without it the log stays beside the file).
    record.waitForCheck();
}

// Opening for both in and out keeps the file's length and its other bytes, where out alone would
// empty it. The file has to exist already, since this mode does not create one. Closing at the end
// of the function flushes the change before a record opens the file.
void overwrite(const std::string& path, std::size_t offset, const std::string& bytes) {
    std::fstream file(path, std::ios::binary | std::ios::in | std::ios::out);
    file.seekp(static_cast<std::streamoff>(offset));
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

/// A fresh record that works: it holds the questions saved from the old file, as its notice
/// says, and takes a new one.
void expectFreshAndWorking(ProgressRecord& record, const std::string& path,
                           RecordNotice::Kind told = RecordNotice::Kind::Salvaged) {
    // A failed ASSERT returns from this helper, not from the test that called it.
    ASSERT_TRUE(record.available());
    EXPECT_EQ(record.status(), ProgressRecord::Status::Open);
    EXPECT_EQ(record.notice().kind, told);
    // Read before the new question goes in, because the total checked below is this number plus
    // one: 40 saved questions must become 41 rows.
    const int saved = record.notice().kept;
    EXPECT_GT(record.startQuestion(work(2, 2)), 0);
    // The second connection sees a row once it is in the file, so the count has to wait for
    // allWritten.
    ASSERT_TRUE(allWritten(record));
    RawFile raw(path);
    EXPECT_EQ(raw.value("SELECT COUNT(*) FROM questions WHERE first IS NOT NULL"),
              std::to_string(saved + 1));
}

} // namespace

// The calls still answer without a record: ids come back as 0, endQuestion as false, today with
// nothing finished, and figures with its usual 14 days, so a caller can rely on the list's length.
// The last check shows that opening did not create the folder.
TEST(ProgressRecordBadCase, MissingFolderKeepsNoRecordAndCreatesNothing) {
    RuntimeTree tree;
    ProgressRecord record("missing/progress.db");
    EXPECT_FALSE(record.available());
    EXPECT_EQ(record.status(), ProgressRecord::Status::FolderNotWritable);
    EXPECT_EQ(record.startQuestion(work(3, 4)), 0);
    EXPECT_EQ(record.addStep(Step::multiply(3, 4).at(4, 5).answered(true), "", 1.0), 0);
    EXPECT_FALSE(record.endQuestion("finished"));
    EXPECT_EQ(record.today().finished, 0);
    EXPECT_EQ(record.figures().days.size(), 14u);
    EXPECT_FALSE(fs::exists(tree.file("missing")));
}

TEST(ProgressRecordBadCase, ReadOnlyFolderKeepsNoRecordAndLeavesTheFile) {
    RuntimeTree tree;
    writeSomeHistory(tree.file(kFile));
    const std::string before = bytesOf(tree.file(kFile));
    // The superuser writes through permission bits, so the record goes by the bits as well.
    fs::permissions(tree.file("resources"),
                    fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    {
        // The inner scope closes the record while the write bits are still off, so both opening
        // and closing are covered by the comparison of bytes below.
        ProgressRecord record;
        EXPECT_FALSE(record.available());
        EXPECT_EQ(record.status(), ProgressRecord::Status::FolderNotWritable);
        EXPECT_EQ(record.startQuestion(work(3, 4)), 0);
    }
    // Adding or removing entries in a folder needs its write bit, so it is given back before the
    // tree is taken down.
    fs::permissions(tree.file("resources"), fs::perms::owner_all, fs::perm_options::add);
    EXPECT_EQ(bytesOf(tree.file(kFile)), before);
    EXPECT_FALSE(fs::exists(tree.file("resources/progress.db-wal")));
}

TEST(ProgressRecordBadCase, ReadOnlyFileKeepsNoRecord) {
    RuntimeTree tree;
    writeSomeHistory(tree.file(kFile));
    const std::string before = bytesOf(tree.file(kFile));
    fs::permissions(tree.file(kFile),
                    fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    ProgressRecord record;
    // The folder itself is writable here; a file that cannot be written gives the same status as a
    // folder that cannot.
    EXPECT_EQ(record.status(), ProgressRecord::Status::FolderNotWritable);
    EXPECT_EQ(bytesOf(tree.file(kFile)), before);
}

TEST(ProgressRecordBadCase, DamagedFileIsMovedAsideWithItsBytes) {
    struct Case {
        const char* name;
        std::function<void(const std::string&)> damage;
        /// How the name it is moved to goes on after the record's, and what the learner is
        /// told: no database at all is another program's file, and no record.
        const char* asideAs = ".damaged-";
        RecordNotice::Kind told = RecordNotice::Kind::Salvaged;
    };
    // Cases that give just a name and a damage function take the defaults, ".damaged-" and
    // Salvaged; "not a database" overrides both. Pages count from 1, so page 3 of 4096 bytes
    // starts at offset 4096 * 2 = 8192. Offset 16 lies in SQLite's file header, where the page
    // size is kept: two bytes of 0x7f give 32639, which is no power of two and so no valid size.
    const Case cases[] = {
        {"not a database",
         [](const std::string& path) {
             std::ofstream(path, std::ios::binary | std::ios::trunc)
                 << std::string(3000, 'x') << "\nsome notes, not a record\n";
         },
         ".foreign-", RecordNotice::Kind::NotRecord},
        {"too short for a header",
         [](const std::string& path) {
             // These 15 characters match the beginning of SQLite's header text but stop before its
             // closing null byte, so the file is treated as a damaged record and not as another
             // program's.
             std::ofstream(path, std::ios::binary | std::ios::trunc) << "SQLite format 3";
         }},
        {"truncated",
         [](const std::string& path) { fs::resize_file(path, fs::file_size(path) / 2); }},
        // Page 3, the steps table's first page (damage to an index alone is mended in place).
        {"corrupted page",
         [](const std::string& path) { overwrite(path, 4096 * 2, std::string(64, '\xff')); }},
        {"corrupted header",
         [](const std::string& path) { overwrite(path, 16, std::string(4, '\x7f')); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new tree for each case keeps a file moved aside in one case from being found in the
        // next.
        RuntimeTree tree;
        writeSomeHistory(tree.file(kFile));
        c.damage(tree.file(kFile));
        // Taken after the damage and before the record opens, so it is the exact content the moved
        // file must have.
        const std::string damaged = bytesOf(tree.file(kFile));

        ProgressRecord record;
        // Damage deep inside is found by the full check that runs after opening.
        record.waitForCheck();
        const std::string aside = record.movedAside();
        // Searching backwards from position 0 can match only at the start, which makes this a test
        // for a prefix. The rest of the name is left open.
        ASSERT_EQ(aside.rfind(std::string(kFile) + c.asideAs, 0), 0u) << aside;
        EXPECT_EQ(bytesOf(aside), damaged);
        expectFreshAndWorking(record, tree.file(kFile), c.told);
    }
}

TEST(ProgressRecordBadCase, DamagedFileTakesItsLogAlong) {
    RuntimeTree tree;
    writeSomeHistory(tree.file(kFile));
    {
        // The last question still in the write-ahead log when the program stopped.
        RawFile raw(tree.file(kFile));
        // SQLite normally copies the log into the database and deletes it when the last connection
        // closes. With this switch set, closing raw at the end of the scope leaves the new row in
        // the -wal file, as a stopped program would.
        sqlite3_db_config(raw.handle(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        ASSERT_TRUE(raw.exec("INSERT INTO questions (first, second) VALUES (1, 2)"));
    }
    // Without a log beside the file the rest of the test would prove nothing, so it stops here.
    ASSERT_TRUE(fs::exists(tree.file("resources/progress.db-wal")));
    const std::string log = bytesOf(tree.file("resources/progress.db-wal"));
    overwrite(tree.file(kFile), 4096 * 2, std::string(64, '\xff'));
    const std::string damaged = bytesOf(tree.file(kFile));

    ProgressRecord record;
    record.waitForCheck();
    const std::string aside = record.movedAside();
    ASSERT_FALSE(aside.empty());
    EXPECT_EQ(bytesOf(aside), damaged);
    // SQLite finds a log by the database's name plus "-wal", so the log has to take the same new
    // name as the file it belongs to, or its rows could no longer be read with it.
    EXPECT_EQ(bytesOf(aside + "-wal"), log);
    EXPECT_TRUE(fs::exists(aside + "-shm"));
    expectFreshAndWorking(record, tree.file(kFile));
}

TEST(ProgressRecordBadCase, SecondDamagedFileGetsItsOwnName) {
    RuntimeTree tree;
    std::set<std::string> asides;
    for (int round = 0; round < 2; ++round) {
        // Truncating replaces the file at the same path, in round 1 the fresh record that round 0
        // left there. The temporary stream closes at the end of the statement, so the garbage is
        // on disk before the record opens.
        std::ofstream(tree.file(kFile), std::ios::binary | std::ios::trunc)
            << "garbage " << round << std::string(2000, '#');
        const ProgressRecord record;
        asides.insert(record.movedAside());
        EXPECT_EQ(bytesOf(record.movedAside()),
                  "garbage " + std::to_string(round) + std::string(2000, '#'));
    }
    // A set drops duplicates, so a size of 2 means the two names differ. The byte check in each
    // round shows that the right content went to each name.
    EXPECT_EQ(asides.size(), 2u);
}

// A file of a newer layout is left as it is: the next one after ours (as this program's
// learners left a program from before them) and one far ahead.
TEST(ProgressRecordBadCase, NewerFormatIsLeftUntouched) {
    for (const int version : {ProgressRecord::kFormatVersion + 1, 7}) {
        SCOPED_TRACE(version);
        RuntimeTree tree;
        {
            // The scope closes this connection before the bytes are taken, so they include
            // everything it wrote.
            RawFile raw(tree.file(kFile));
            ASSERT_TRUE(raw.exec("CREATE TABLE questions (id INTEGER PRIMARY KEY, shape BLOB);"
                                 "CREATE TABLE learners (id INTEGER PRIMARY KEY, name TEXT);"
                                 "INSERT INTO questions (shape) VALUES (x'0102');"
                                 "PRAGMA user_version = " +
                                 std::to_string(version)));
        }
        const std::string before = bytesOf(tree.file(kFile));
        {
            ProgressRecord record;
            EXPECT_FALSE(record.available());
            EXPECT_EQ(record.status(), ProgressRecord::Status::NewerFormat);
            EXPECT_EQ(record.movedAside(), "");
            EXPECT_EQ(record.startQuestion(work(3, 4)), 0);
            EXPECT_EQ(record.today().finished, 0);
            std::string a;
            std::string b;
            EXPECT_FALSE(record.exportCsv(tree.path(), a, b));
        }
        EXPECT_EQ(bytesOf(tree.file(kFile)), before);
        // The exact list shows that no log, shared-memory file or moved copy was left behind,
        // which comparing the database alone would miss.
        EXPECT_EQ(filesIn(tree.file("resources")),
                  (std::vector<std::string>{"fonts", "images", "progress.db", "sounds"}));
    }
}

namespace {

/// Writes `questions` questions of `steps` steps each; the number of writes that failed.
int writeMany(const std::string& path, int questions, int steps, int first) {
    ProgressRecord record(path);
    if (!record.available()) {
        return 1;
    }
    // Counts the calls that report failure: an id of 0 from startQuestion or addStep, or false
    // from endQuestion. With 8 steps, s = 0 and s = 4 are wrong, so each question ends with two
    // mistakes.
    int failed = 0;
    for (int q = 0; q < questions; ++q) {
        failed += record.startQuestion(work(first + q, 7)) == 0;
        for (int s = 0; s < steps; ++s) {
            failed += record.addStep(Step::multiply(s % 9 + 1, 7).at(4, 9 - s).answered(s % 4 != 0),
                                     "x", 1.0) == 0;
        }
        failed += !record.endQuestion("finished");
    }
    return failed;
}

} // namespace

TEST(ProgressRecordBadCase, TwoProgramsRecordingAtOnceKeepEveryRow) {
    RuntimeTree tree;
    constexpr int kQuestions = 150;
    constexpr int kSteps = 8;
    const std::string path = tree.file(kFile);
    std::vector<pid_t> children;
    // Both children are forked before either is waited for, so they can write at the same time.
    // Their first numbers start at 10000 and 20000, so first / 10000 later tells which one wrote a
    // row.
    for (int program = 0; program < 2; ++program) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            const int failed = writeMany(path, kQuestions, kSteps, 10000 * (program + 1));
            // _exit skips the destructors of this test's objects, which belong to the parent; the
            // child's own record was already closed when writeMany returned. An exit status keeps
            // 8 bits, so 256 failures would look like 0 without the cap at 100.
            _exit(failed > 100 ? 100 : failed);
        }
        children.push_back(child);
    }
    for (const pid_t child : children) {
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0) << "writes failed in one program";
    }
    RawFile raw(path);
    EXPECT_EQ(raw.value("PRAGMA integrity_check"), "ok");
    EXPECT_EQ(raw.rows("SELECT first / 10000, COUNT(*), SUM(outcome = 'finished') FROM questions"
                       " GROUP BY first / 10000"),
              (std::vector<std::string>{"1|150|150", "2|150|150"}));
    EXPECT_EQ(raw.value("SELECT COUNT(*) FROM steps"), std::to_string(2 * kQuestions * kSteps));
    // Every question holds its own steps and counts its own wrong ones.
    EXPECT_EQ(raw.value("SELECT COUNT(*) FROM questions q WHERE"
                        " (SELECT COUNT(*) FROM steps s WHERE s.question_id = q.id) <> 8"
                        " OR q.mistakes <> (SELECT COUNT(*) FROM steps s"
                        " WHERE s.question_id = q.id AND s.correct = 0)"),
              "0");
}

TEST(ProgressRecordBadCase, KilledWhileWritingLosesNothingReported) {
    // Killed after a different number of reported rows each round, to land in different places.
    for (const int killAfter : {1, 57, 400}) {
        SCOPED_TRACE(killAfter);
        RuntimeTree tree;
        const std::string path = tree.file(kFile);
        int pipeEnds[2];
        ASSERT_EQ(pipe(pipeEnds), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // With no reader left but the parent, the child's writes fail if the parent ends
            // early, instead of blocking on a full pipe.
            close(pipeEnds[0]);
            ProgressRecord record(path);
            for (int q = 0;; ++q) {
                // Each report goes down the pipe only once its rows are in the file: the
                // question's first number, and how many of its steps.
                long long report[2] = {q + 1, 0};
                record.startQuestion(work(q + 1, 9));
                if (!allWritten(record) ||
                    write(pipeEnds[1], report, sizeof report) != sizeof report) {
                    _exit(1);
                }
                // A question sends five reports, one for its start and one after each step. The
                // 57th is therefore question 12 with 1 step, since 11 * 5 = 55, and the 400th is
                // question 80 with all 4.
                for (int s = 0; s < 4; ++s) {
                    record.addStep(Step::multiply(s + 1, 9).at(4, 5 - s).answered(s != 2), "m",
                                   0.5);
                    report[1] = s + 1;
                    if (!allWritten(record) ||
                        write(pipeEnds[1], report, sizeof report) != sizeof report) {
                        _exit(1);
                    }
                }
                record.endQuestion("finished");
            }
        }
        // The read loop ends when every write end is closed. If the parent kept its own open, read
        // would wait for ever after the child's death.
        close(pipeEnds[1]);
        std::map<long long, long long> reported;
        int reports = 0;
        long long report[2];
        bool killed = false;
        while (read(pipeEnds[0], report, sizeof report) == sizeof report) {
            // A later report for a question replaces the earlier one, so the map ends with the
            // highest step count reported. Reading goes on after the kill to collect reports
            // already in the pipe.
            reported[report[0]] = report[1];
            if (!killed && ++reports >= killAfter) {
                kill(child, SIGKILL);
                killed = true;
            }
        }
        close(pipeEnds[0]);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        // Shows that the child was stopped by a signal and did not leave through _exit(1) after a
        // failed write.
        ASSERT_TRUE(WIFSIGNALED(status));

        RawFile raw(path);
        EXPECT_EQ(raw.value("PRAGMA integrity_check"), "ok");
        for (const auto& [first, steps] : reported) {
            const std::string count =
                raw.value("SELECT COUNT(*) FROM steps s JOIN questions q ON s.question_id = q.id"
                          " WHERE q.first = " +
                          std::to_string(first));
            EXPECT_EQ(
                raw.value("SELECT COUNT(*) FROM questions WHERE first = " + std::to_string(first)),
                "1");
            // At least, not exactly: a step can reach the file just before the kill, with its
            // report still unsent.
            EXPECT_GE(std::stoll(count), steps) << "question " << first;
        }
        // The next run opens it as it is.
        const ProgressRecord next(path);
        EXPECT_EQ(next.status(), ProgressRecord::Status::Open);
        EXPECT_EQ(next.movedAside(), "");
    }
}
