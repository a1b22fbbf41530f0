#include "record/ParentExport.hpp"
#include "record/RecordFile.hpp"
#include "support/PracticeRecord.hpp"
#include "support/RuntimeTree.hpp"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

using namespace recordtest;
using support::PracticeRecord;
using testsupport::RuntimeTree;

namespace {

const char* const kFile = "resources/progress.db";

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> out;
    std::size_t from = 0;
    for (std::size_t end = text.find("\r\n"); end != std::string::npos;
         end = text.find("\r\n", from)) {
        out.push_back(text.substr(from, end - from));
        from = end + 2;
    }
    EXPECT_EQ(from, text.size()) << "every line ends in CRLF";
    return out;
}

std::string exported(const std::string& path, long long learner) {
    RawFile raw(path);
    std::ostringstream out;
    EXPECT_TRUE(ParentExport::write(raw.handle(), learner, "2026-12-18", out));
    return out.str();
}

} // namespace

// Rows written by hand in New Zealand's summer (UTC+13), where local noon is the day before in
// UTC: each question reads in plain words with its local date and time, the answer, the
// minutes, its mistakes by name (a digit left over is none) and its star; a name with a comma
// and quotes is quoted; another learner's questions stay out.
TEST(ParentExportTest, OneLinePerQuestionInPlainWordsAndLocalTime) {
    const TimeZone zone("NZST-12NZDT,M9.5.0,M4.1.0/3");
    RuntimeTree tree;
    long long mia = 0;
    {
        PracticeRecord raw(tree.file(kFile));
        mia = raw.learner("Mia \"Mo\", Jr");
        const long long noah = raw.learner("Noah");
        raw.forLearner(mia);
        long long q = raw.question(23, 45, "finished", 0, 0);
        raw.step(q, "multiply", 2, 10, 3, 5, false, "carry_not_added");
        raw.step(q, "multiply", 2, 10, 3, 5, false, "leftover_digit");
        raw.step(q, "multiply", 2, 9, 2, 5, false, "units_carry_swapped");
        raw.step(q, "multiply", 2, 9, 2, 5, false, "carry_not_added");
        raw.step(q, "multiply", 2, 9, 2, 5, true);
        raw.exec(("UPDATE questions SET finished_at = '" + PracticeRecord::stamp(0, 3) +
                  "' WHERE id = " + std::to_string(q))
                     .c_str());
        raw.question(12, 3, "abandoned", 1, 30);
        q = raw.question(7, 8, "finished", 2, 0);
        raw.exec(("UPDATE questions SET finished_at = '" + PracticeRecord::stamp(2, 1) +
                  "' WHERE id = " + std::to_string(q))
                     .c_str());
        raw.forLearner(noah);
        q = raw.question(99, 99, "finished", 0, 0);
        raw.step(q, "multiply", 2, 10, 9, 9, false, "table_slip");
    }
    const std::vector<std::string> lines = linesOf(exported(tree.file(kFile), mia));
    const std::vector<std::string> expected = {
        "Learner,\"Mia \"\"Mo\"\", Jr\"",
        "Exported on,2026-12-18",
        "Times are,local time",
        "Questions,3",
        "Finished,2",
        "Finished with no mistake,1",
        "Minutes in all,4.0",
        "Mistakes made most,Forgot to add the carry (2); Digits swapped",
        "",
        "Date,Time,Question,Answer given,Right answer,Minutes,Mistakes,Stars",
        "2026-12-15,12:00,23 x 45,1035,1035,3.0,Forgot to add the carry (2); Digits swapped,1",
        "2026-12-16,12:30,12 x 3,not finished,36,,none,0",
        "2026-12-17,12:00,7 x 8,56,56,1.0,none,1",
    };
    EXPECT_EQ(lines, expected);
}

// A learner with no questions gets the summary and the column names alone; the program's
// Latin-1 words come out as UTF-8.
TEST(ParentExportTest, NoQuestionsAndUtf8) {
    RuntimeTree tree;
    long long zoe = 0;
    {
        PracticeRecord raw(tree.file(kFile));
        zoe = raw.learner("Zo\xC3\xAB");
    }
    const std::vector<std::string> lines = linesOf(exported(tree.file(kFile), zoe));
    ASSERT_EQ(lines.size(), 10u);
    EXPECT_EQ(lines[0], "Learner,Zo\xC3\xAB");
    EXPECT_EQ(lines[3], "Questions,0");
    EXPECT_EQ(lines[7], "Mistakes made most,none");
}
