#include "record/RecordRepair.hpp"
#include "record/PendingJournal.hpp"
#include "record/ProgressRecord.hpp"
#include "record/RecordFile.hpp"
#include "support/RuntimeTree.hpp"
#include "support/StepBuilder.hpp"
#include "support/WindowThreadTimer.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;
using namespace recordtest;
using support::Step;
using testsupport::RuntimeTree;
using testsupport::WindowThreadTimer;

// A damaged record is mended or salvaged on the record's own thread: the window goes on (its
// steps queue and are written after the rows copied), the learner is told when it is done,
// and a salvage stopped at exit goes on at the next start. The records are long enough that
// the copy takes well over a second here; the window's calls are timed one by one.
namespace {

const char* const kFile = "resources/progress.db";
constexpr int kQuestions = 40000;
constexpr int kStepsPerQuestion = 10;

/// A record of kQuestions finished questions of ten steps each, written straight into the file.
void generate(const std::string& path) {
    { const ProgressRecord create(path); }
    RawFile raw(path);
    const std::string count = std::to_string(kQuestions);
    const std::string steps = std::to_string(kQuestions * kStepsPerQuestion);
    ASSERT_TRUE(raw.exec(
        "PRAGMA synchronous = OFF; BEGIN;"
        "WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < " +
        count +
        ") INSERT INTO questions (id, started_at, finished_at, first, second, source, product,"
        " mistakes, outcome) SELECT x, strftime('%Y-%m-%dT%H:%M:%fZ', '2026-01-01',"
        " '+' || (x * 7) || ' minutes'), strftime('%Y-%m-%dT%H:%M:%fZ', '2026-01-01',"
        " '+' || (x * 7 + 1) || ' minutes'), 100 + x % 900, 7 + x % 90, 'NOVICE',"
        " (100 + x % 900) * (7 + x % 90), x % 3, 'finished' FROM n;"
        "WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < " +
        steps +
        ") INSERT INTO steps (question_id, at, phase, grid_row, grid_column, upper_digit,"
        " lower_digit, carry_in, expected, typed, units_typed, carry_typed, correct, mistake,"
        " seconds) SELECT (x + 9) / 10, strftime('%Y-%m-%dT%H:%M:%fZ', '2026-01-01',"
        " '+' || ((x + 9) / 10 * 7) || ' minutes', '+' || (x % 10 * 5) || ' seconds'),"
        " 'multiply', 4, x % 9, 1 + x % 9, 7, 0, (1 + x % 9) * 7, (1 + x % 9) * 7,"
        " (1 + x % 9) * 7 % 10, (1 + x % 9) * 7 / 10, x % 5 != 0,"
        " CASE WHEN x % 5 = 0 THEN 'table_slip' END, 2.5 FROM n;"
        "COMMIT"));
}

void overwrite(const std::string& path, long long offset, const std::string& bytes) {
    std::fstream file(path, std::ios::binary | std::ios::in | std::ios::out);
    file.seekp(static_cast<std::streamoff>(offset));
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

/// Spoils a leaf page in the middle of `table` (a table or an index); how many rows it held.
int spoilPage(const std::string& path, const char* table) {
    std::vector<std::string> leaves;
    {
        RawFile raw(path);
        leaves = raw.rows(std::string("SELECT pageno || '|' || ncell FROM dbstat WHERE name = '") +
                          table + "' AND pagetype = 'leaf' ORDER BY pageno");
    }
    const std::string& chosen = leaves.at(leaves.size() / 2);
    const long long page = std::stoll(chosen.substr(0, chosen.find('|')));
    overwrite(path, (page - 1) * 4096, std::string(4096, '\xa5'));
    return std::stoi(chosen.substr(chosen.find('|') + 1));
}

/// What the window does while the learner practises: a question of a few steps, the score
/// card read after each, the progress view opened now and then; every call timed. Goes on
/// until `done` holds. The five-minute stop only keeps a broken repair from looping for ever:
/// on a busy test machine the copy has taken over a minute.
template <typename Done>
void practiseUntil(ProgressRecord& record, WindowThreadTimer& window, int& questions, Done done) {
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::minutes(5);
    while (!done() && std::chrono::steady_clock::now() < giveUp) {
        window.time("startQuestion", [&] { return record.startQuestion(work(31, 7)); });
        for (int s = 0; s < 3; ++s) {
            window.time("addStep", [&] {
                return record.addStep(Step::multiply(s + 1, 7).at(0, 4 - s).answered(true), "",
                                      1.0);
            });
            window.time("today", [&] { return record.today(); });
        }
        window.time("endQuestion", [&] { return record.endQuestion("finished"); });
        window.time("advance", [&] {
            record.advance();
            return 0;
        });
        window.time("notice", [&] { return record.notice().kind; });
        if (questions % 5 == 0) {
            window.time("figures", [&] { return record.figures(); });
        }
        ++questions;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

} // namespace

TEST(RecordRepair, ALongRecordIsRepairedOnTheRecordsOwnThreadWhileTheLearnerGoesOn) {
    struct Case {
        const char* name;
        /// The table or index whose page is spoilt.
        const char* page;
        RecordNotice::Kind told;
    };
    const Case cases[] = {
        {"a damaged data page is salvaged", "steps", RecordNotice::Kind::Salvaged},
        {"a damaged index page is mended", "steps_by_time", RecordNotice::Kind::Mended},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RuntimeTree tree;
        const std::string path = tree.file(kFile);
        generate(path);
        const int lost = spoilPage(path, c.page);

        WindowThreadTimer window;
        std::unique_ptr<ProgressRecord> record(
            window.time("constructor", [&] { return std::make_unique<ProgressRecord>(path); }));
        ASSERT_TRUE(record->available());
        int questions = 0;
        practiseUntil(*record, window, questions,
                      [&] { return record->notice().kind != RecordNotice::Kind::None; });
        ASSERT_EQ(record->notice().kind, c.told);
        // A few more questions after the repair, then every one of them is in the file.
        const int before = questions;
        practiseUntil(*record, window, questions, [&] { return questions >= before + 3; });
        ASSERT_TRUE(allWritten(*record));
        std::cout << c.name << ": the longest call on the window's thread took "
                  << window.longestMilliseconds() << " ms (" << window.longestCall() << ")\n";

        RawFile raw(path);
        // Every question practised is kept, after all the old ones.
        EXPECT_EQ(raw.value("SELECT COUNT(*) FROM questions WHERE first = 31 AND id > " +
                            std::to_string(kQuestions)),
                  std::to_string(questions));
        EXPECT_EQ(raw.value("SELECT COUNT(*) FROM steps WHERE question_id > " +
                            std::to_string(kQuestions)),
                  std::to_string(questions * 3));
        EXPECT_EQ(raw.value("PRAGMA quick_check"), "ok");
        const long long oldSteps = std::stoll(raw.value(
            "SELECT COUNT(*) FROM steps WHERE question_id <= " + std::to_string(kQuestions)));
        if (c.told == RecordNotice::Kind::Salvaged) {
            // Only the spoilt page's steps are gone.
            EXPECT_EQ(oldSteps, kQuestions * kStepsPerQuestion - lost);
            // Every question could be read, with those practised before the damage was found.
            EXPECT_GE(record->notice().kept, kQuestions);
            EXPECT_EQ(record->notice().kept, record->notice().total);
            EXPECT_TRUE(fs::exists(tree.file("resources/" + record->notice().asideName)));
        } else {
            EXPECT_EQ(oldSteps, kQuestions * kStepsPerQuestion);
        }
        EXPECT_FALSE(fs::exists(RecordRepair::markerFor(path)));
    }
}

TEST(RecordRepair, ASalvageStoppedAtExitGoesOnAtTheNextStartLosingNothing) {
    RuntimeTree tree;
    const std::string path = tree.file(kFile);
    generate(path);
    const int lost = spoilPage(path, "steps");

    {
        auto open = std::make_unique<ProgressRecord>(path);
        ProgressRecord& record = *open;
        // The damage is found beside the program; the writes that find the salvage under way
        // queue behind it.
        int questions = 0;
        WindowThreadTimer window;
        practiseUntil(record, window, questions,
                      [&] { return fs::exists(RecordRepair::markerFor(path)); });
        ASSERT_TRUE(fs::exists(RecordRepair::markerFor(path)));
        ASSERT_TRUE(record.startQuestion(work(77, 8)) > 0);
        ASSERT_GT(record.addStep(Step::multiply(8, 7).at(0, 4).answered(true), "", 1.0), 0);
        ASSERT_TRUE(record.endQuestion("finished"));
        EXPECT_EQ(record.notice().kind, RecordNotice::Kind::None);
        WindowThreadTimer closing;
        closing.time("destructor", [&] { open.reset(); });
        std::cout << "closing during a salvage took " << closing.longestMilliseconds() << " ms\n";
    }
    // The old file is still there and the marker says it is not copied yet; what was queued
    // waits in the journal.
    ASSERT_TRUE(fs::exists(RecordRepair::markerFor(path)));
    ASSERT_TRUE(fs::exists(PendingJournal::pathFor(path)));

    ProgressRecord next(path);
    next.waitForCheck();
    EXPECT_EQ(next.notice().kind, RecordNotice::Kind::Salvaged);
    EXPECT_GE(next.notice().kept, kQuestions);
    EXPECT_EQ(next.notice().kept, next.notice().total);
    ASSERT_TRUE(allWritten(next));
    EXPECT_FALSE(fs::exists(RecordRepair::markerFor(path)));
    RawFile raw(path);
    EXPECT_EQ(
        raw.value("SELECT COUNT(*) FROM steps WHERE question_id <= " + std::to_string(kQuestions)),
        std::to_string(kQuestions * kStepsPerQuestion - lost));
    EXPECT_EQ(raw.value("SELECT COUNT(*) FROM questions JOIN steps ON question_id = questions.id"
                        " WHERE first = 77 AND questions.id > " +
                        std::to_string(kQuestions)),
              "1");
}
