#include "record/CsvExport.hpp"
#include "platform/DocumentsFolder.hpp"
#include "record/ProgressRecord.hpp"
#include "record/RecordFile.hpp"
#include "support/RuntimeTree.hpp"
#include "support/ScopedEnvironment.hpp"
#include "support/StepBuilder.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace fs = std::filesystem;
using namespace recordtest;
using support::Step;
using testsupport::RuntimeTree;
using testsupport::ScopedEnvironment;

namespace {

// The names of the files in a folder, sorted.
std::vector<std::string> namesIn(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// A record of a few finished questions.
void writeSomeQuestions(int count) {
    ProgressRecord record;
    for (int q = 0; q < count; ++q) {
        record.startQuestion(work(100 + q, 7), localAt(0, 9, 0));
        record.addStep(Step::multiply(2, 7).at(4, 5).answered(q % 3 != 0), "table_slip", 1.0,
                       localAt(0, 9, 1));
        record.endQuestion("finished", localAt(0, 9, 2));
    }
}

} // namespace

// The export goes where the user keeps documents, named by the day, and never over an earlier
// one: the second of the day gets "-2" on both files, and a stray file of one name moves the
// pair on together.
TEST(CsvExportTest, EachExportGetsNewDatedFilesInTheDocumentsFolder) {
    RuntimeTree tree;
    writeSomeQuestions(3);
    const std::string home = tree.file("home");
    fs::create_directories(home + "/.config");
    fs::create_directories(home + "/Papiere");
    tree.write("home/.config/user-dirs.dirs", "# written by xdg-user-dirs-update\n"
                                              "XDG_DOCUMENTS_DIR=\"$HOME/Papiere\"\n");
    const ScopedEnvironment homeSet("HOME", home.c_str());
    const ScopedEnvironment noConfig("XDG_CONFIG_HOME", nullptr);
    const std::string documents = documentsFolder().string();
    ASSERT_EQ(documents, home + "/Papiere");

    ProgressRecord record;
    std::string questionsPath;
    std::string stepsPath;
    ASSERT_TRUE(record.exportCsv(documents, questionsPath, stepsPath, localAt(0, 9, 5)));
    EXPECT_EQ(questionsPath, documents + "/pommavel-questions-2026-12-15.csv");
    EXPECT_EQ(stepsPath, documents + "/pommavel-steps-2026-12-15.csv");
    const std::string questions = bytesOf(questionsPath);
    const std::string steps = bytesOf(stepsPath);
    EXPECT_NE(questions.find("\r\n3,"), std::string::npos);

    // A new question, then a second export the same day: the first files stay as they were.
    record.startQuestion(work(55, 5), localAt(0, 10, 0));
    ASSERT_TRUE(record.exportCsv(documents, questionsPath, stepsPath, localAt(0, 10, 1)));
    EXPECT_EQ(questionsPath, documents + "/pommavel-questions-2026-12-15-2.csv");
    EXPECT_EQ(stepsPath, documents + "/pommavel-steps-2026-12-15-2.csv");
    EXPECT_EQ(bytesOf(documents + "/pommavel-questions-2026-12-15.csv"), questions);
    EXPECT_EQ(bytesOf(documents + "/pommavel-steps-2026-12-15.csv"), steps);
    EXPECT_NE(bytesOf(questionsPath).find("\r\n4,"), std::string::npos);

    // Only the steps' name of "-3" is taken: both files go to "-4".
    tree.write("home/Papiere/pommavel-steps-2026-12-15-3.csv", "mine");
    ASSERT_TRUE(record.exportCsv(documents, questionsPath, stepsPath, localAt(0, 10, 2)));
    EXPECT_EQ(questionsPath, documents + "/pommavel-questions-2026-12-15-4.csv");
    EXPECT_EQ(stepsPath, documents + "/pommavel-steps-2026-12-15-4.csv");
    EXPECT_EQ(bytesOf(documents + "/pommavel-steps-2026-12-15-3.csv"), "mine");

    // The next day starts without a suffix again.
    ASSERT_TRUE(record.exportCsv(documents, questionsPath, stepsPath, localAt(1, 8, 0)));
    EXPECT_EQ(questionsPath, documents + "/pommavel-questions-2026-12-16.csv");
    // Each export wrote three files (the parent's beside the two), and "mine" stays.
    EXPECT_EQ(CsvExport::parentsFileBeside(questionsPath),
              documents + "/pommavel-for-parents-2026-12-16.csv");
    EXPECT_TRUE(fs::exists(documents + "/pommavel-for-parents-2026-12-15-4.csv"));
    EXPECT_EQ(namesIn(documents).size(), 13u);
}

// Seconds are written to the millisecond, whatever the stored number's length.
TEST(CsvExportTest, SecondsToTheMillisecond) {
    RuntimeTree tree;
    ProgressRecord record;
    record.startQuestion(work(2, 3), localAt(0, 9, 0));
    const double seconds[] = {1.23456, 2.0, 0.0004, 12345.6789};
    for (const double s : seconds) {
        record.addStep(Step::multiply(2, 3).at(4, 5).answered(true), "", s, localAt(0, 9, 1));
    }
    std::string questionsPath;
    std::string stepsPath;
    ASSERT_TRUE(record.exportCsv(tree.path(), questionsPath, stepsPath, localAt(0, 9, 2)));
    const std::string steps = bytesOf(stepsPath);
    for (const char* written : {",1.235,", ",2.000,", ",0.000,", ",12345.679,"}) {
        EXPECT_NE(steps.find(written), std::string::npos) << written << " in\n" << steps;
    }
}

// Two programs exporting into one folder at the same moment each write temporary files of
// their own and never each other's names: every export succeeds with a whole pair of files
// under the same suffix, and no temporary file is left.
TEST(CsvExportTest, TwoExportsIntoOneFolderAtOnceDoNotCollide) {
    RuntimeTree tree;
    writeSomeQuestions(40);
    fs::create_directory(tree.file("out"));
    const Clock::time_point now = localAt(0, 12, 0);
    std::string questionsPath;
    std::string stepsPath;
    ProgressRecord reference;
    ASSERT_TRUE(reference.exportCsv(tree.file("out"), questionsPath, stepsPath, now));
    const std::string questions = bytesOf(questionsPath);
    const std::string steps = bytesOf(stepsPath);

    constexpr int kRounds = 20;
    std::atomic<int> ready{0};
    std::atomic<int> failures{0};
    std::vector<std::string> suffixes[2];
    const auto exporter = [&](std::vector<std::string>& mine) {
        ProgressRecord record;
        std::string q;
        std::string s;
        ++ready;
        while (ready.load() < 2) {
            std::this_thread::yield();
        }
        for (int round = 0; round < kRounds; ++round) {
            if (!record.exportCsv(tree.file("out"), q, s, now)) {
                ++failures;
                continue;
            }
            const std::string qStem = tree.file("out/pommavel-questions-2026-12-15");
            const std::string sStem = tree.file("out/pommavel-steps-2026-12-15");
            const std::string suffix = q.substr(qStem.size());
            mine.push_back(suffix);
            if (s != sStem + suffix || bytesOf(q) != questions || bytesOf(s) != steps) {
                ++failures;
            }
        }
    };
    std::thread first(exporter, std::ref(suffixes[0]));
    std::thread second(exporter, std::ref(suffixes[1]));
    first.join();
    second.join();

    EXPECT_EQ(failures.load(), 0);
    std::vector<std::string> all = suffixes[0];
    all.insert(all.end(), suffixes[1].begin(), suffixes[1].end());
    std::sort(all.begin(), all.end());
    EXPECT_EQ(std::adjacent_find(all.begin(), all.end()), all.end()) << "a suffix used twice";
    // The first export's three files and three for each of the others; nothing else.
    EXPECT_EQ(namesIn(tree.file("out")).size(), 3u * (2 * kRounds + 1));
    for (const std::string& name : namesIn(tree.file("out"))) {
        EXPECT_EQ(name.find(".tmp"), std::string::npos) << name;
    }
}

TEST(CsvExportFieldTest, FieldsAreQuotedOnlyWhenTheyMustBe) {
    const std::pair<std::string, std::string> cases[] = {
        {"Ana", "Ana"},
        {"", ""},
        {"Ana, \"Bea\"", "\"Ana, \"\"Bea\"\"\""},
        {"two\nlines", "\"two\nlines\""},
        {"say \"hi\"", "\"say \"\"hi\"\"\""},
    };
    for (const auto& [text, field] : cases) {
        EXPECT_EQ(CsvExport::field(text), field) << text;
    }
}
