#include "record/ProgressRecord.hpp"
#include "record/RecordFile.hpp"
#include "support/RuntimeTree.hpp"
#include "support/StepBuilder.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;
using namespace recordtest;
using support::Step;
using testsupport::RuntimeTree;

// Two programs exporting into one folder at the same moment each write temporary files of
// their own: both exports succeed and the folder ends up holding two whole files.
TEST(CsvExportTest, TwoExportsIntoOneFolderAtOnceDoNotCollide) {
    RuntimeTree tree;
    {
        ProgressRecord record;
        for (int q = 0; q < 40; ++q) {
            record.startQuestion(work(100 + q, 7), localAt(0, 9, 0));
            record.addStep(Step::multiply(2, 7).at(4, 5).answered(q % 3 != 0), "table", 1.0,
                           localAt(0, 9, 1));
            record.endQuestion("finished", localAt(0, 9, 2));
        }
    }
    fs::create_directory(tree.file("out"));
    std::string questionsPath;
    std::string stepsPath;
    ProgressRecord reference;
    ASSERT_TRUE(reference.exportCsv(tree.file("out"), questionsPath, stepsPath));
    const std::string questions = bytesOf(questionsPath);
    const std::string steps = bytesOf(stepsPath);

    constexpr int kRounds = 40;
    std::atomic<int> ready{0};
    std::atomic<int> failures{0};
    const auto exporter = [&] {
        ProgressRecord record;
        std::string q;
        std::string s;
        ++ready;
        while (ready.load() < 2) {
            std::this_thread::yield();
        }
        for (int round = 0; round < kRounds; ++round) {
            if (!record.exportCsv(tree.file("out"), q, s)) {
                ++failures;
            }
        }
    };
    std::thread first(exporter);
    std::thread second(exporter);
    first.join();
    second.join();

    EXPECT_EQ(failures.load(), 0);
    EXPECT_EQ(bytesOf(questionsPath), questions);
    EXPECT_EQ(bytesOf(stepsPath), steps);
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(tree.file("out"))) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"progress-questions.csv", "progress-steps.csv"}));
}
