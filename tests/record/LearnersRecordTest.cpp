#include "record/PendingJournal.hpp"
#include "record/ProgressRecord.hpp"
#include "record/RecordFile.hpp"
#include "record/RecordSalvage.hpp"
#include "support/PracticeRecord.hpp"
#include "support/RuntimeTree.hpp"
#include "support/StepBuilder.hpp"
#include "text/Translation.hpp"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;
using namespace recordtest;
using support::PracticeRecord;
using support::Step;
using testsupport::RuntimeTree;

namespace {

const char* const kFile = "resources/progress.db";

/// The column names of a table of the file.
std::vector<std::string> columnsOf(RawFile& raw, const std::string& table) {
    return raw.rows("SELECT name FROM pragma_table_info('" + table + "')");
}

/// Every row of the table with the given columns, each value quoted as SQL writes it (so a
/// number and a text of the same digits differ), in the order of their ids.
std::vector<std::string> dump(RawFile& raw, const std::string& table,
                              const std::vector<std::string>& columns,
                              const std::string& where = "1") {
    std::string values;
    for (const std::string& column : columns) {
        values += (values.empty() ? "" : " || '|' || ") + std::string("quote(") + column + ")";
    }
    return raw.rows("SELECT " + values + " FROM " + table + " WHERE " + where + " ORDER BY id");
}

/// The name the first learner gets, never the account's: the word for a learner.
std::string firstLearnerName() {
    return wording::tr("Learner");
}

std::vector<std::string> namesOf(const std::vector<Learner>& learners) {
    std::vector<std::string> out;
    for (const Learner& learner : learners) {
        out.push_back(learner.name);
    }
    return out;
}

/// The lines of a CSV file holding no line breaks inside fields.
std::vector<std::string> csvLines(const std::string& path) {
    std::vector<std::string> out;
    std::ifstream in(path, std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
        out.push_back(line);
    }
    return out;
}

} // namespace

// A record kept before there were learners becomes learner 1's, named after the account, with
// every value of every row as it was.
TEST(LearnersRecord, AVersionOneRecordMigratesWithEveryRowKeptAndGivenLearnerOne) {
    RuntimeTree tree;
    const std::string path = tree.file(kFile);
    std::vector<std::string> questionColumns;
    std::vector<std::string> stepColumns;
    std::vector<std::string> questionsBefore;
    std::vector<std::string> stepsBefore;
    {
        RawFile raw(path);
        ASSERT_TRUE(support::layOutVersionOne(raw.handle()));
        // 400 questions of every outcome, some never finished, a few odd values another tool
        // may have left (NULLs, a text where a number belongs), and three steps each.
        ASSERT_TRUE(raw.exec(
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 400)"
            " INSERT INTO questions (started_at, finished_at, first, second, source, direction,"
            " autozeroes, highlight, crosscarry, inputhint, hints, product, mistakes, outcome)"
            " SELECT strftime('%Y-%m-%dT%H:%M:%fZ', '2026-10-01', '+' || i || ' hours'),"
            " CASE WHEN i % 3 = 0 THEN strftime('%Y-%m-%dT%H:%M:%fZ', '2026-10-01',"
            " '+' || i || ' hours', '+5 minutes') END, 10 + i, CASE WHEN i % 50 = 0 THEN 'x'"
            " ELSE i % 97 END, CASE i % 4 WHEN 0 THEN 'TYPED' WHEN 1 THEN 'BEGINNER'"
            " WHEN 2 THEN 'O''Brien''s level' END, 'RTOL', i % 2, 1, 0, i % 2, 1,"
            " (10 + i) * (i % 97), i % 5, CASE i % 3 WHEN 0 THEN 'finished' WHEN 1 THEN"
            " 'abandoned' END FROM n"));
        ASSERT_TRUE(raw.exec(
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1200)"
            " INSERT INTO steps (question_id, at, phase, grid_row, grid_column, upper_digit,"
            " lower_digit, carry_in, expected, typed, units_typed, carry_typed, correct,"
            " mistake, seconds) SELECT (i + 2) / 3, strftime('%Y-%m-%dT%H:%M:%fZ', '2026-10-01',"
            " '+' || i || ' minutes'), 'multiply', 4, i % 5, i % 10, (i * 7) % 10, i % 3, i,"
            " i, i % 10, CASE WHEN i % 2 = 0 THEN i % 3 END, i % 4 <> 0,"
            " CASE WHEN i % 4 = 0 THEN 'table_slip' END, i / 7.0 FROM n"));
        questionColumns = columnsOf(raw, "questions");
        stepColumns = columnsOf(raw, "steps");
        questionsBefore = dump(raw, "questions", questionColumns);
        stepsBefore = dump(raw, "steps", stepColumns);
    }
    ASSERT_EQ(questionsBefore.size(), 400u);
    ASSERT_EQ(stepsBefore.size(), 1200u);
    {
        ProgressRecord record(path);
        ASSERT_TRUE(record.available());
        EXPECT_EQ(record.learner(), 1);
        EXPECT_EQ(namesOf(record.learners()), std::vector<std::string>{firstLearnerName()});
        EXPECT_EQ(record.questionCount(1), 400);
    }
    RawFile raw(path);
    EXPECT_EQ(raw.value("PRAGMA user_version"), std::to_string(ProgressRecord::kFormatVersion));
    EXPECT_EQ(dump(raw, "questions", questionColumns), questionsBefore);
    EXPECT_EQ(dump(raw, "steps", stepColumns), stepsBefore);
    EXPECT_EQ(raw.value("SELECT COUNT(*) FROM questions WHERE learner_id = 1"), "400");
    EXPECT_EQ(raw.rows("SELECT id, name, removed_at IS NULL FROM learners"),
              std::vector<std::string>{"1|" + firstLearnerName() + "|1"});
    EXPECT_EQ(raw.value("PRAGMA foreign_key_check"), "");
}

// Each learner's figures come from their own rows alone, whichever learner is chosen and
// whether the rows are in the file or still waiting to be written.
TEST(LearnersRecord, TwoLearnersFiguresNeverMix) {
    RuntimeTree tree;
    long long mia = 0;
    {
        PracticeRecord raw(tree.file(kFile));
        mia = raw.learner("Mia");
        // Learner 1 (no learner named: the column's default): 12 x 3, clean.
        long long q = raw.question(12, 3, "finished", 0, 0);
        raw.step(q, "multiply", 4, 5, 2, 3, true);
        // Mia: 7 x 8 with a times-table slip, then 9 x 6 begun and left.
        raw.forLearner(mia);
        q = raw.question(7, 8, "finished", 0, 5);
        raw.step(q, "multiply", 4, 5, 7, 8, false, "table_slip");
        raw.step(q, "multiply", 4, 5, 7, 8, true);
        q = raw.question(9, 6, "abandoned", 0, 10);
        raw.step(q, "multiply", 4, 5, 9, 6, true);
    }
    ProgressRecord record(tree.file(kFile));
    ASSERT_TRUE(record.available());
    const auto now = PracticeRecord::noon(0) + std::chrono::hours(1);
    struct Expected {
        long long learner;
        int finished;
        int firstTries;
        int rightFirstTime;
        int sevenEightWrong;
        int steps;
        std::size_t questionLines;
        std::size_t stepLines;
    };
    const Expected cases[] = {{1, 1, 1, 1, 0, 1, 1, 1}, {mia, 1, 2, 1, 1, 3, 2, 3}};
    for (const Expected& c : cases) {
        SCOPED_TRACE(c.learner);
        ASSERT_TRUE(record.chooseLearner(c.learner));
        EXPECT_EQ(record.learner(), c.learner);
        const TodayFigures today = record.today(now);
        EXPECT_EQ(today.finished, c.finished);
        EXPECT_EQ(today.firstTries, c.firstTries);
        EXPECT_EQ(today.rightFirstTime, c.rightFirstTime);
        const ProgressFigures mine = record.figures(now);
        EXPECT_EQ(mine.facts[6][7].wrong, c.sevenEightWrong);
        EXPECT_EQ(mine.days.back().firstTries, c.firstTries);
        ProgressFigures totals = mine;
        ASSERT_TRUE(record.allTimeTotals(totals));
        EXPECT_EQ(totals.totalFinished, c.finished);
        // Asked for by id, from the other learner's chair, the figures are the same.
        const long long other = c.learner == 1 ? mia : 1;
        ASSERT_TRUE(record.chooseLearner(other));
        const ProgressFigures byId = record.figures(c.learner, now);
        EXPECT_EQ(byId.facts[6][7].wrong, c.sevenEightWrong);
        EXPECT_EQ(byId.totalFinished, c.finished);
        EXPECT_EQ(record.coachEvidence(c.learner, 100).steps, c.steps);
        ASSERT_TRUE(record.chooseLearner(c.learner));
        EXPECT_EQ(record.coachEvidence(100).steps, c.steps);

        const fs::path folder = tree.file("export-" + std::to_string(c.learner));
        fs::create_directory(folder);
        std::string questionsPath;
        std::string stepsPath;
        ASSERT_TRUE(record.exportCsv(folder.string(), questionsPath, stepsPath, now));
        const std::vector<std::string> questions = csvLines(questionsPath);
        const std::vector<std::string> steps = csvLines(stepsPath);
        ASSERT_EQ(questions.size(), 1 + c.questionLines);
        ASSERT_EQ(steps.size(), 1 + c.stepLines);
        const std::string tail = "," + std::to_string(c.learner) + "," +
                                 (c.learner == 1 ? firstLearnerName() : "Mia") + "\r";
        for (std::size_t i = 1; i < questions.size(); ++i) {
            EXPECT_EQ(questions[i].substr(questions[i].size() - tail.size()), tail);
        }
        for (std::size_t i = 1; i < steps.size(); ++i) {
            EXPECT_EQ(steps[i].substr(steps[i].size() - tail.size()), tail);
        }
    }

    // A question worked now is the chosen learner's; while it waits for the file (another
    // program holds the lock) it counts on their card alone.
    RawFile other(tree.file(kFile));
    ASSERT_TRUE(other.exec("BEGIN IMMEDIATE"));
    ASSERT_TRUE(record.chooseLearner(mia));
    record.startQuestion(work(4, 4), now);
    record.addStep(Step::multiply(4, 4).at(4, 5).answered(true), "", 1.0, now);
    record.endQuestion("finished", now);
    EXPECT_GT(record.queued(), 0u);
    EXPECT_EQ(record.today(now).finished, 2);
    ASSERT_TRUE(record.chooseLearner(1));
    EXPECT_EQ(record.today(now).finished, 1);
    ASSERT_TRUE(other.exec("COMMIT"));
    ASSERT_TRUE(allWritten(record));
    EXPECT_EQ(other.value("SELECT learner_id FROM questions WHERE first = 4 AND second = 4"),
              std::to_string(mia));
    EXPECT_EQ(record.today(now).finished, 1);
}

// Names are stored and read back exactly as typed (trimmed), whatever quotes or SQL they hold,
// and two names differing only in case are one name, in any of the alphabets children's names
// are written in.
TEST(LearnersRecord, NamesAreKeptAsTypedAndComparedWithoutCase) {
    RuntimeTree tree;
    ProgressRecord record(tree.file(kFile));
    ASSERT_TRUE(record.available());
    const std::vector<std::string> typed = {"Bob'); DROP TABLE questions;--", "Zoë", "Łukasz",
                                            "Søren", "  José  "};
    std::vector<long long> ids;
    for (const std::string& name : typed) {
        long long id = 0;
        EXPECT_EQ(record.addLearner(name, id), LearnerChange::Done) << name;
        ids.push_back(id);
    }
    const std::vector<std::string> stored = {
        firstLearnerName(), "Bob'); DROP TABLE questions;--", "Zoë", "Łukasz", "Søren", "José"};
    EXPECT_EQ(namesOf(record.learners()), stored);
    {
        RawFile raw(tree.file(kFile));
        EXPECT_EQ(raw.rows("SELECT name FROM learners ORDER BY id"), stored);
        EXPECT_EQ(raw.value("SELECT COUNT(*) FROM sqlite_schema WHERE name = 'questions'"), "1");
    }

    struct Case {
        const char* name;
        LearnerChange outcome;
    };
    const Case adding[] = {
        {"ZOË", LearnerChange::NameTaken},
        {"łukasz", LearnerChange::NameTaken},
        {" SØREN", LearnerChange::NameTaken},
        {"JOSÉ", LearnerChange::NameTaken},
        {"bob'); drop table QUESTIONS;--", LearnerChange::NameTaken},
        // The longer form is 33 characters: over the limit, whatever it holds.
        {"Robert'); DROP TABLE questions;--", LearnerChange::TooLong},
        {"", LearnerChange::EmptyName},
        {" \t ", LearnerChange::EmptyName},
        {"Zoë the Brave of the Northern Hills", LearnerChange::TooLong},
    };
    for (const Case& c : adding) {
        SCOPED_TRACE(c.name);
        long long id = -1;
        EXPECT_EQ(record.addLearner(c.name, id), c.outcome);
        EXPECT_EQ(id, -1);
    }
    EXPECT_EQ(record.learners().size(), stored.size());

    // Renaming: to its own name in other letters' case, yes; to another learner's, no.
    EXPECT_EQ(record.renameLearner(ids[1], "ZOË"), LearnerChange::Done);
    EXPECT_EQ(record.renameLearner(ids[1], "josé"), LearnerChange::NameTaken);
    EXPECT_EQ(record.renameLearner(ids[1], ""), LearnerChange::EmptyName);
    EXPECT_EQ(record.renameLearner(9999, "Nobody"), LearnerChange::NotKept);
    EXPECT_EQ(namesOf(record.learners())[2], "ZOË");
}

// A name another tool wrote into the record is read back as it stands, even one longer than a
// name typed here may be and made of quotes and SQL.
TEST(LearnersRecord, ANameWrittenByAnotherToolIsReadAsStored) {
    RuntimeTree tree;
    const std::string name = "Robert'); DROP TABLE questions;--";
    long long robert = 0;
    {
        ProgressRecord created(tree.file(kFile));
        ASSERT_TRUE(created.available());
    }
    {
        PracticeRecord raw(tree.file(kFile));
        robert = raw.learner(name);
    }
    ProgressRecord record(tree.file(kFile));
    ASSERT_TRUE(record.available());
    EXPECT_EQ(namesOf(record.learners()), (std::vector<std::string>{firstLearnerName(), name}));
    EXPECT_TRUE(record.chooseLearner(robert));
    EXPECT_EQ(record.learner(), robert);
    RawFile raw(tree.file(kFile));
    EXPECT_EQ(raw.value("SELECT COUNT(*) FROM sqlite_schema WHERE name = 'questions'"), "1");
}

// Removing a learner takes their questions and steps with them and leaves every row of the
// others exactly as it was, and their figures with them.
TEST(LearnersRecord, RemovingALearnerLeavesTheOthersRowsByteForByte) {
    RuntimeTree tree;
    long long mia = 0;
    long long ola = 0;
    {
        PracticeRecord raw(tree.file(kFile));
        mia = raw.learner("Mia");
        ola = raw.learner("Ola");
        for (const long long learner : {1LL, mia, ola}) {
            raw.forLearner(learner);
            for (int i = 0; i < 5; ++i) {
                const long long q =
                    raw.question(10 + i, 3 + static_cast<int>(learner), "finished", 0, i);
                raw.step(q, "multiply", 4, 5, 3, 3, i % 2 == 0, i % 2 == 0 ? "" : "table_slip");
                raw.step(q, "multiply", 4, 4, 1, 3, true);
            }
        }
    }
    ProgressRecord record(tree.file(kFile));
    ASSERT_TRUE(record.available());
    const auto now = PracticeRecord::noon(0) + std::chrono::hours(1);
    RawFile raw(tree.file(kFile));
    const std::string theOthers = "learner_id IN (1, " + std::to_string(ola) + ")";
    const std::string theirSteps =
        "question_id IN (SELECT id FROM questions WHERE " + theOthers + ")";
    const auto questionsBefore = dump(raw, "questions", columnsOf(raw, "questions"), theOthers);
    const auto stepsBefore = dump(raw, "steps", columnsOf(raw, "steps"), theirSteps);
    const std::string firstLearner =
        raw.value("SELECT quote(name) || quote(created_at) FROM learners WHERE id = 1");
    const ProgressFigures before = record.figures(now);
    ASSERT_EQ(questionsBefore.size(), 10u);
    EXPECT_EQ(record.questionCount(mia), 5);

    ASSERT_TRUE(record.removeLearner(mia));
    EXPECT_EQ(dump(raw, "questions", columnsOf(raw, "questions"), theOthers), questionsBefore);
    EXPECT_EQ(dump(raw, "steps", columnsOf(raw, "steps"), theirSteps), stepsBefore);
    EXPECT_EQ(raw.value("SELECT quote(name) || quote(created_at) FROM learners WHERE id = 1"),
              firstLearner);
    EXPECT_EQ(raw.value("SELECT COUNT(*) FROM questions WHERE learner_id = " + std::to_string(mia)),
              "0");
    EXPECT_EQ(raw.value("SELECT COUNT(*) FROM steps"), "20");
    EXPECT_EQ(
        raw.value("SELECT removed_at IS NOT NULL FROM learners WHERE id = " + std::to_string(mia)),
        "1");
    EXPECT_EQ(record.questionCount(mia), 0);
    EXPECT_EQ(namesOf(record.learners()), (std::vector<std::string>{firstLearnerName(), "Ola"}));
    EXPECT_FALSE(record.chooseLearner(mia));

    const ProgressFigures after = record.figures(now);
    EXPECT_EQ(after.totalFinished, before.totalFinished);
    EXPECT_EQ(after.facts[2][2].wrong, before.facts[2][2].wrong);
    EXPECT_EQ(after.days.back().firstTries, before.days.back().firstTries);

    // Her name is free again, under a new id: ids are never given twice.
    long long again = 0;
    ASSERT_EQ(record.addLearner("Mia", again), LearnerChange::Done);
    EXPECT_GT(again, ola);
    EXPECT_EQ(record.questionCount(again), 0);

    // Removing the current learner passes the record to another; the last one stays.
    ASSERT_TRUE(record.chooseLearner(ola));
    ASSERT_TRUE(record.removeLearner(ola));
    EXPECT_NE(record.learner(), ola);
    ASSERT_TRUE(record.removeLearner(again));
    EXPECT_EQ(record.learner(), 1);
    EXPECT_FALSE(record.removeLearner(1));
    EXPECT_FALSE(record.removeLearner(ola));
    EXPECT_EQ(namesOf(record.learners()), std::vector<std::string>{firstLearnerName()});
}

// Two programs on one file adding learners at the same moment both succeed, and the same name
// typed in both at once goes in once.
TEST(LearnersRecord, TwoProgramsAddingLearnersAtOnceBothSucceed) {
    RuntimeTree tree;
    const std::string path = tree.file(kFile);
    ProgressRecord first(path);
    ProgressRecord second(path);
    ASSERT_TRUE(first.available());
    ASSERT_TRUE(second.available());
    std::atomic<int> ready{0};
    auto addMany = [&ready](ProgressRecord& record, const std::string& prefix,
                            std::vector<LearnerChange>& outcomes) {
        ++ready;
        while (ready.load() < 2) {
        }
        for (int i = 0; i < 10; ++i) {
            long long id = 0;
            outcomes.push_back(record.addLearner(prefix + std::to_string(i), id));
        }
        long long id = 0;
        outcomes.push_back(record.addLearner("Both", id));
    };
    std::vector<LearnerChange> firstOutcomes;
    std::vector<LearnerChange> secondOutcomes;
    std::thread a([&] { addMany(first, "Ada ", firstOutcomes); });
    std::thread b([&] { addMany(second, "Ben ", secondOutcomes); });
    a.join();
    b.join();
    for (const auto* outcomes : {&firstOutcomes, &secondOutcomes}) {
        ASSERT_EQ(outcomes->size(), 11u);
        for (int i = 0; i < 10; ++i) {
            EXPECT_EQ((*outcomes)[static_cast<std::size_t>(i)], LearnerChange::Done) << i;
        }
    }
    const int bothAdded = (firstOutcomes.back() == LearnerChange::Done ? 1 : 0) +
                          (secondOutcomes.back() == LearnerChange::Done ? 1 : 0);
    const int bothTaken = (firstOutcomes.back() == LearnerChange::NameTaken ? 1 : 0) +
                          (secondOutcomes.back() == LearnerChange::NameTaken ? 1 : 0);
    EXPECT_EQ(bothAdded, 1);
    EXPECT_EQ(bothTaken, 1);
    EXPECT_EQ(first.learners().size(), 22u);
    EXPECT_EQ(namesOf(second.learners()), namesOf(first.learners()));
}

// "Mia finished 3 questions this week, 10 of 12 boxes right first time; 7 x 8 went wrong most,
// then 6 x 9."
TEST(LearnersRecord, TheOverviewTellsEachLearnersWeekAndWeakFacts) {
    RuntimeTree tree;
    long long mia = 0;
    {
        PracticeRecord raw(tree.file(kFile));
        mia = raw.learner("Mia");
        raw.forLearner(mia);
        // Today (day 8): four boxes, 7 x 8 wrong by a times-table slip at the first try.
        long long q = raw.question(78, 69, "finished", 8, 0);
        raw.step(q, "multiply", 4, 10, 7, 8, false, "table_slip");
        raw.step(q, "multiply", 4, 10, 7, 8, true);
        raw.step(q, "multiply", 4, 9, 6, 9, true);
        raw.step(q, "multiply", 4, 8, 3, 4, true);
        raw.step(q, "multiply", 4, 7, 2, 2, true);
        // Day 5: its swap, 8 x 7, wrong the same way: the week's second wrong first try.
        q = raw.question(87, 43, "finished", 5, 0);
        raw.step(q, "multiply", 4, 10, 8, 7, false, "table_slip");
        raw.step(q, "multiply", 4, 10, 8, 7, true);
        raw.step(q, "multiply", 4, 9, 3, 3, true);
        raw.step(q, "multiply", 4, 8, 4, 4, true);
        raw.step(q, "multiply", 4, 7, 5, 5, true);
        // Day 2, the week's first day: clean, but a later try at a box slips on 6 x 9.
        q = raw.question(26, 13, "finished", 2, 0);
        raw.step(q, "multiply", 4, 10, 6, 9, true);
        raw.step(q, "multiply", 4, 9, 2, 2, true);
        raw.step(q, "multiply", 4, 8, 1, 1, true);
        raw.step(q, "multiply", 4, 7, 2, 3, true);
        raw.step(q, "multiply", 4, 10, 6, 9, false, "table_slip");
        // Day 1, the day before the week: finished, counted in the facts of 30 days only.
        q = raw.question(55, 5, "finished", 1, 0);
        raw.step(q, "multiply", 4, 10, 5, 5, false, "carry_not_added");
        raw.step(q, "multiply", 4, 9, 5, 5, false, "carry_not_added");
        raw.step(q, "multiply", 4, 8, 4, 6, false, "wrong_digit");
        raw.step(q, "multiply", 4, 7, 4, 6, false, "wrong_digit");
        // 40 days ago: 9 x 9 wrong again and again, too long ago to count.
        q = raw.question(99, 9, "finished", -32, 0);
        for (int i = 0; i < 5; ++i) {
            raw.step(q, "multiply", 4, 10 - i, 9, 9, false, "table_slip");
        }
    }
    ProgressRecord record(tree.file(kFile));
    ASSERT_TRUE(record.available());
    ASSERT_TRUE(record.keepLearnerSettings(mia, "difficulty=2\ncoach=1\n"));
    const auto now = PracticeRecord::noon(8) + std::chrono::hours(2);
    const std::vector<LearnerActivity> lines = record.overview(now);
    ASSERT_EQ(lines.size(), 2u);

    const LearnerActivity& first = lines[0];
    EXPECT_EQ(first.id, 1);
    EXPECT_EQ(first.name, firstLearnerName());
    EXPECT_EQ(first.lastPractised, "");
    EXPECT_EQ(first.finishedThisWeek, 0);
    EXPECT_EQ(first.firstTriesThisWeek, 0);
    EXPECT_TRUE(first.weakFacts.empty());
    EXPECT_EQ(first.settings, "");

    const LearnerActivity& line = lines[1];
    EXPECT_EQ(line.id, mia);
    EXPECT_EQ(line.name, "Mia");
    EXPECT_EQ(line.lastPractised, "2026-12-23");
    EXPECT_EQ(line.finishedThisWeek, 3);
    EXPECT_EQ(line.firstTriesThisWeek, 12);
    EXPECT_EQ(line.rightFirstTimeThisWeek, 10);
    EXPECT_EQ(line.weakFacts, (std::vector<std::pair<int, int>>{{7, 8}, {6, 9}}));
    EXPECT_EQ(line.settings, "difficulty=2\ncoach=1\n");
    EXPECT_EQ(record.learnerSettings(mia), line.settings);
}

// Writes kept in the journal when the program closed keep their learner to the next start;
// a journal line of the time before learners gives its question to learner 1.
TEST(LearnersRecord, TheJournalKeepsEachQuestionsLearner) {
    RuntimeTree tree;
    const std::string path = tree.file(kFile);
    const std::string journal = PendingJournal::pathFor(path);
    long long mia = 0;
    RawFile other(path);
    {
        ProgressRecord record(path);
        ASSERT_EQ(record.addLearner("Mia", mia), LearnerChange::Done);
        ASSERT_TRUE(other.exec("BEGIN IMMEDIATE"));
        ASSERT_TRUE(record.chooseLearner(mia));
        record.startQuestion(work(6, 7), localAt(0, 9, 0));
        record.addStep(Step::multiply(6, 7).at(4, 5).answered(true), "", 1.0, localAt(0, 9, 1));
        record.endQuestion("finished", localAt(0, 9, 2));
    }
    ASSERT_TRUE(fs::exists(journal));
    ASSERT_TRUE(other.exec("COMMIT"));
    {
        ProgressRecord next(path);
        ASSERT_TRUE(allWritten(next));
    }
    EXPECT_FALSE(fs::exists(journal));
    EXPECT_EQ(other.rows("SELECT learner_id, (SELECT COUNT(*) FROM steps) FROM questions"
                         " WHERE first = 6 AND second = 7"),
              std::vector<std::string>{std::to_string(mia) + "|1"});

    tree.write(std::string(kFile) + ".journal-pending",
               "pommavel pending writes 1\n"
               "Q 7 12 3 36 0 1 0 1 1 1 0 1 2026-12-15T09:00:00.000Z 0\n"
               "E 7 1797330376000 finished\n");
    {
        ProgressRecord next(path);
        ASSERT_TRUE(allWritten(next));
    }
    EXPECT_EQ(other.value("SELECT learner_id FROM questions WHERE first = 12 AND second = 3"), "1");
}

// A damaged file's rows are copied into the fresh record with their learners; the rows of a
// file from before there were learners become learner 1's.
TEST(LearnersRecord, SalvageKeepsEachQuestionsLearner) {
    RuntimeTree tree;
    const std::string withLearners = tree.file("with-learners.db");
    const std::string beforeLearners = tree.file("before-learners.db");
    long long mia = 0;
    {
        PracticeRecord raw(withLearners);
        mia = raw.learner("Mia");
        raw.forLearner(mia);
        const long long q = raw.question(7, 8, "finished");
        raw.step(q, "multiply", 4, 5, 7, 8, true);
    }
    {
        RawFile raw(beforeLearners);
        ASSERT_TRUE(support::layOutVersionOne(raw.handle()));
        ASSERT_TRUE(raw.exec("INSERT INTO questions (first, second) VALUES (7, 8);"
                             "INSERT INTO steps (question_id, correct) VALUES (1, 1);"));
    }
    struct Case {
        std::string from;
        std::string learnerId;
        std::string learnerName;
    };
    const Case cases[] = {{withLearners, std::to_string(mia), "Mia"},
                          {beforeLearners, "1", firstLearnerName()}};
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from);
        const std::string fresh = tree.file("fresh-" + std::to_string(++n) + ".db");
        { ProgressRecord layout(fresh); }
        RawFile into(fresh);
        ASSERT_TRUE(into.exec("PRAGMA foreign_keys = ON"));
        const RecordSalvage::Counts counts =
            RecordSalvage::copyAll(c.from, fs::exists(c.from + "-wal"), into.handle());
        EXPECT_EQ(counts.questionsKept, 1);
        EXPECT_EQ(counts.stepsKept, 1);
        EXPECT_EQ(into.rows("SELECT q.learner_id, l.name FROM questions q"
                            " JOIN learners l ON l.id = q.learner_id"),
                  std::vector<std::string>{c.learnerId + "|" + c.learnerName});
    }
}

// The learner chosen last is the current one at the next start (of two chosen at the same
// moment, the one added first); a learner never chosen waits for their turn.
TEST(LearnersRecord, TheLearnerChosenLastIsCurrentAtTheNextStart) {
    RuntimeTree tree;
    const std::string path = tree.file(kFile);
    long long mia = 0;
    long long ola = 0;
    {
        ProgressRecord record(path);
        EXPECT_EQ(record.learner(), 1);
        ASSERT_EQ(record.addLearner("Mia", mia), LearnerChange::Done);
        ASSERT_EQ(record.addLearner("Ola", ola), LearnerChange::Done);
        EXPECT_EQ(record.learner(), 1);
        ASSERT_TRUE(record.chooseLearner(ola, localAt(0, 9, 0)));
        ASSERT_TRUE(record.chooseLearner(mia, localAt(0, 9, 1)));
        EXPECT_FALSE(record.chooseLearner(9999));
        EXPECT_EQ(record.learner(), mia);
    }
    {
        ProgressRecord record(path);
        EXPECT_EQ(record.learner(), mia);
        ASSERT_TRUE(record.chooseLearner(ola, localAt(0, 9, 1)));
    }
    const ProgressRecord record(path);
    EXPECT_EQ(record.learner(), mia);
}
