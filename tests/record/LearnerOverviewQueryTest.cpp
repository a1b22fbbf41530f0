#include "record/LearnerOverviewQuery.hpp"
#include "record/ProgressRecord.hpp"
#include "support/PracticeRecord.hpp"
#include "support/RuntimeTree.hpp"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

using support::PracticeRecord;
using testsupport::RuntimeTree;

namespace {

const char* const kFile = "resources/progress.db";

// Minutes after local noon of a day: 23:59 that day, and 00:01 of the next.
constexpr int kBeforeMidnight = 11 * 60 + 59;
constexpr int kAfterMidnight = 12 * 60 + 1;

struct Expected {
    long long id;
    const char* lastPractised;
    int finished;
    int firstTries;
    int rightFirstTime;
    std::vector<std::pair<int, int>> weakFacts;
};

} // namespace

// Three learners taking turns in one record: the overview reads every learner at once, and
// each line holds what that learner's own progress view counts, never another's rows.
TEST(LearnerOverviewQueryTest, EveryLearnerAtOnceCountsAsEachLearnersOwnFigures) {
    RuntimeTree tree;
    long long mia = 0;
    long long noah = 0;
    {
        PracticeRecord raw(tree.file(kFile));
        mia = raw.learner("Mia");
        noah = raw.learner("Noah");
        // Today (day 8): Mia slips on 7 x 8, Noah on its swap 8 x 7.
        raw.forLearner(mia);
        long long q = raw.question(78, 6, "finished", 8, 0);
        raw.step(q, "multiply", 2, 10, 7, 8, false, "table_slip");
        raw.step(q, "multiply", 2, 10, 7, 8, true);
        raw.step(q, "multiply", 2, 9, 6, 9, true);
        raw.forLearner(noah);
        q = raw.question(78, 6, "finished", 8, 10);
        raw.step(q, "multiply", 2, 10, 8, 7, false, "table_slip");
        raw.step(q, "multiply", 2, 9, 3, 4, false, "table_slip");
        // Mia does the same two numbers again today: kept, and its steps count in the facts,
        // but no second question finished nor more first tries.
        raw.forLearner(mia);
        q = raw.question(78, 6, "finished", 8, 20);
        raw.step(q, "multiply", 2, 10, 7, 8, true);
        raw.step(q, "multiply", 2, 9, 6, 9, true);
        // Noah starts a question a minute before the week's first day and finishes it just
        // after midnight: it belongs to the week; the one before it does not.
        raw.forLearner(noah);
        q = raw.question(12, 3, "finished", 1, 0);
        raw.step(q, "multiply", 2, 10, 3, 4, false, "table_slip");
        q = raw.question(34, 5, "finished", 1, kBeforeMidnight);
        raw.step(q, "multiply", 2, 10, 4, 5, true);
        raw.step(q, "multiply", 2, 9, 3, 5, true);
        raw.exec(("UPDATE questions SET finished_at = '" +
                  PracticeRecord::stamp(1, kAfterMidnight) + "' WHERE id = " + std::to_string(q))
                     .c_str());
        // Learner 1 leaves a question unfinished on day 3 with a slip on 6 x 6.
        raw.forLearner(0);
        q = raw.question(66, 6, "abandoned", 3, 0);
        raw.step(q, "multiply", 2, 10, 6, 6, false, "table_slip");
        raw.step(q, "multiply", 2, 9, 6, 6, true);
        // Written later, but of an older day: the last day practised stays day 3. Its slip
        // on 9 x 9 is wrong as often as 6 x 6, in a larger share of the tries: it comes first.
        q = raw.question(9, 9, "finished", -10, 0);
        raw.step(q, "multiply", 2, 10, 9, 9, false, "table_slip");
        // Mia 40 days ago: far too long ago for the facts.
        raw.forLearner(mia);
        q = raw.question(99, 9, "finished", -32, 0);
        raw.step(q, "multiply", 2, 10, 9, 9, false, "table_slip");
        raw.step(q, "multiply", 2, 9, 9, 9, false, "table_slip");
    }
    ProgressRecord record(tree.file(kFile));
    ASSERT_TRUE(record.available());
    const auto now = PracticeRecord::noon(8) + std::chrono::hours(2);
    const std::vector<LearnerActivity> lines = record.overview(now);
    ASSERT_EQ(lines.size(), 3u);

    const Expected expected[] = {
        {1, "2026-12-18", 0, 2, 1, {{9, 9}, {6, 6}}},
        {mia, "2026-12-23", 1, 2, 1, {{7, 8}}},
        {noah, "2026-12-23", 2, 4, 2, {{3, 4}, {7, 8}}},
    };
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const LearnerActivity& line = lines[i];
        const Expected& want = expected[i];
        SCOPED_TRACE(line.name);
        EXPECT_EQ(line.id, want.id);
        EXPECT_EQ(line.lastPractised, want.lastPractised);
        EXPECT_EQ(line.finishedThisWeek, want.finished);
        EXPECT_EQ(line.firstTriesThisWeek, want.firstTries);
        EXPECT_EQ(line.rightFirstTimeThisWeek, want.rightFirstTime);
        EXPECT_EQ(line.weakFacts, want.weakFacts);

        // The same as the learner's own progress view: its last seven days and its grid.
        const ProgressFigures own = record.figures(line.id, now);
        int finished = 0;
        int firstTries = 0;
        int rightFirstTime = 0;
        for (std::size_t d = own.days.size() - LearnerOverviewQuery::kWeekDays; d < own.days.size();
             ++d) {
            finished += own.days[d].finished;
            firstTries += own.days[d].firstTries;
            rightFirstTime += own.days[d].rightFirstTime;
        }
        EXPECT_EQ(line.finishedThisWeek, finished);
        EXPECT_EQ(line.firstTriesThisWeek, firstTries);
        EXPECT_EQ(line.rightFirstTimeThisWeek, rightFirstTime);
        EXPECT_EQ(line.weakFacts, LearnerOverviewQuery::weakFacts(own.facts));
    }
}
