#include "record/ExportRun.hpp"
#include "record/CsvExport.hpp"
#include "record/ProgressRecord.hpp"
#include "record/RecordFile.hpp"
#include "support/RuntimeTree.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;
using namespace recordtest;
using testsupport::RuntimeTree;

namespace {

// A record of `questions` finished questions of ten steps each, written by hand in one go.
std::string recordWith(const RuntimeTree& tree, int questions) {
    const std::string path = tree.file("resources/progress.db");
    { const ProgressRecord create(path); }
    RawFile raw(path);
    std::string sql = "BEGIN;";
    for (int q = 1; q <= questions; ++q) {
        sql += "INSERT INTO questions (id, started_at, first, second, direction, product,"
               " mistakes, outcome) VALUES (" +
               std::to_string(q) + ", '2026-12-15T09:00:00.000Z', 12, 34, 'RTOL', 408, 0," +
               " 'finished');";
        for (int s = 0; s < 10; ++s) {
            sql += "INSERT INTO steps (question_id, at, phase, correct, seconds) VALUES (" +
                   std::to_string(q) + ", '2026-12-15T09:00:01.000Z', 'multiply', 1, 1.5);";
        }
    }
    EXPECT_TRUE(raw.exec(sql + "COMMIT;"));
    return path;
}

std::vector<std::string> namesIn(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    return names;
}

} // namespace

// On its own thread the export writes what the export on the window's thread writes, telling
// how far it has come on the way; the result is taken once.
TEST(ExportRunTest, WritesTheSameFilesAsTheDirectExportAndTellsHowFarItCame) {
    const RuntimeTree tree;
    const std::string path = recordWith(tree, 1000);
    fs::create_directories(tree.file("direct"));
    fs::create_directories(tree.file("beside"));
    std::string directQuestions;
    std::string directSteps;
    {
        RawFile raw(path);
        ASSERT_TRUE(CsvExport::write(raw.handle(), tree.file("direct"), "2026-12-15",
                                     directQuestions, directSteps));
    }

    ExportRun run;
    ASSERT_TRUE(run.start(path, tree.file("beside"), "2026-12-15"));
    EXPECT_FALSE(run.start(path, tree.file("beside"), "2026-12-15"));
    double lastShare = 0;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (run.state() == ExportRun::State::Running && std::chrono::steady_clock::now() < until) {
        EXPECT_GE(run.share(), lastShare);
        lastShare = run.share();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_EQ(run.state(), ExportRun::State::Done);
    EXPECT_DOUBLE_EQ(run.share(), 1.0);
    bool written = false;
    std::string questions;
    std::string steps;
    ASSERT_TRUE(run.take(written, questions, steps));
    EXPECT_TRUE(written);
    EXPECT_EQ(bytesOf(questions), bytesOf(directQuestions));
    EXPECT_EQ(bytesOf(steps), bytesOf(directSteps));
    EXPECT_EQ(run.state(), ExportRun::State::Idle);
    EXPECT_FALSE(run.take(written, questions, steps));
}

// Told to stop part of the way (as at exit), the export leaves no file behind, whole or half;
// the reports count up to every row of both tables.
TEST(ExportRunTest, AnExportStoppedOnTheWayLeavesNoFile) {
    const RuntimeTree tree;
    const std::string path = recordWith(tree, 1000);
    fs::create_directories(tree.file("out"));
    RawFile raw(path);
    std::vector<std::pair<long long, long long>> reports;
    std::string questions;
    std::string steps;
    EXPECT_FALSE(CsvExport::write(raw.handle(), tree.file("out"), "2026-12-15", questions, steps,
                                  [&](long long written, long long total) {
                                      reports.emplace_back(written, total);
                                      return reports.size() < 2;
                                  }));
    EXPECT_TRUE(namesIn(tree.file("out")).empty());
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_LT(reports[0].first, reports[1].first);
    EXPECT_EQ(reports[1].second, 11000);

    reports.clear();
    ASSERT_TRUE(CsvExport::write(raw.handle(), tree.file("out"), "2026-12-15", questions, steps,
                                 [&](long long written, long long total) {
                                     reports.emplace_back(written, total);
                                     return true;
                                 }));
    ASSERT_FALSE(reports.empty());
    EXPECT_EQ(reports.back(), std::make_pair(11000LL, 11000LL));
}

// Stopping a run leaves it ready for the next export, with no files of the stopped one.
TEST(ExportRunTest, StoppingLeavesNothingAndAllowsAnotherStart) {
    const RuntimeTree tree;
    const std::string path = recordWith(tree, 3000);
    fs::create_directories(tree.file("out"));
    ExportRun run;
    ASSERT_TRUE(run.start(path, tree.file("out"), "2026-12-15"));
    run.stop();
    EXPECT_EQ(run.state(), ExportRun::State::Idle);
    // Stopped before it was done, or done just before being stopped: never half a file.
    for (const std::string& name : namesIn(tree.file("out"))) {
        EXPECT_EQ(name.substr(name.size() - 4), ".csv") << name;
    }
    EXPECT_TRUE(run.start(path, tree.file("out"), "2026-12-16"));
    while (run.state() == ExportRun::State::Running) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    bool written = false;
    std::string questions;
    std::string steps;
    ASSERT_TRUE(run.take(written, questions, steps));
    EXPECT_TRUE(written);
    EXPECT_NE(bytesOf(steps).find("1.500"), std::string::npos);
}
