#include "record/LearnerOverviewQuery.hpp"
#include "record/ProgressRecord.hpp"
#include "support/PracticeRecord.hpp"
#include "support/RuntimeTree.hpp"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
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

// Each period counts the questions whose day lies in it, with their kinds of mistake of every
// sort (a digit left over is none), most steps first; a question neither checked nor finished
// does not count, nor one of another learner.
TEST(LearnerOverviewQueryTest, PeriodsCountQuestionsAndEveryKindOfMistake) {
    RuntimeTree tree;
    long long ava = 0;
    {
        PracticeRecord raw(tree.file(kFile));
        ava = raw.learner("Ava");
        const long long ben = raw.learner("Ben");
        raw.forLearner(ava);
        // Today: a carry forgotten twice and the digits swapped once, in one question; a clean one.
        long long q = raw.question(47, 6, "finished", 8, 0);
        raw.step(q, "multiply", 2, 10, 7, 6, false, "carry_not_added");
        raw.step(q, "multiply", 2, 9, 4, 6, false, "carry_not_added");
        raw.step(q, "multiply", 2, 9, 4, 6, false, "units_carry_swapped");
        raw.step(q, "multiply", 2, 9, 4, 6, false, "leftover_digit");
        q = raw.question(12, 3, "finished", 8, 5);
        raw.step(q, "multiply", 2, 10, 2, 3, true);
        raw.step(q, "multiply", 2, 10, 2, 3, false, "leftover_digit");
        // Ten days ago: a place-value zero missed; 40 days ago a swapped pair of digits.
        q = raw.question(35, 20, "finished", -2, 0);
        raw.step(q, "multiply", 3, 10, 5, 0, false, "shift_zero");
        q = raw.question(35, 21, "abandoned", -32, 0);
        raw.step(q, "multiply", 2, 10, 5, 1, false, "units_carry_swapped");
        // Started today with no step checked: not tried; one finished without steps (written
        // by another program) counts.
        raw.question(11, 11, "abandoned", 8, 9);
        raw.question(10, 10, "finished", 8, 10);
        raw.forLearner(ben);
        q = raw.question(99, 9, "finished", 8, 0);
        raw.step(q, "multiply", 2, 10, 9, 9, false, "table_slip");
    }
    ProgressRecord record(tree.file(kFile));
    const std::vector<LearnerActivity> lines = record.overview(PracticeRecord::noon(8));
    ASSERT_EQ(lines.size(), 3u);
    const LearnerActivity& line = lines[1];
    ASSERT_EQ(line.id, ava);
    using Tallies = std::vector<std::tuple<std::string, int, int>>;
    const auto tallies = [](const PeriodActivity& period) {
        Tallies out;
        for (const MistakeTally& t : period.mistakes) {
            out.emplace_back(t.kind, t.steps, t.questions);
        }
        return out;
    };
    const struct {
        OverviewPeriod period;
        int questions;
        int rightFirstTime;
        Tallies mistakes;
    } cases[] = {
        {OverviewPeriod::ThisWeek,
         3,
         2,
         {{"carry_not_added", 2, 1}, {"units_carry_swapped", 1, 1}}},
        {OverviewPeriod::ThirtyDays,
         4,
         2,
         {{"carry_not_added", 2, 1}, {"shift_zero", 1, 1}, {"units_carry_swapped", 1, 1}}},
        {OverviewPeriod::AllTime,
         5,
         2,
         {{"units_carry_swapped", 2, 2}, {"carry_not_added", 2, 1}, {"shift_zero", 1, 1}}},
    };
    for (const auto& c : cases) {
        const PeriodActivity& period = line.periods[static_cast<std::size_t>(c.period)];
        SCOPED_TRACE(static_cast<int>(c.period));
        EXPECT_EQ(period.questions, c.questions);
        EXPECT_EQ(period.rightFirstTime, c.rightFirstTime);
        EXPECT_EQ(tallies(period), c.mistakes);
    }
    EXPECT_EQ(lines[2].periods[0].mistakes.size(), 1u) << "Ben's slip is his own";
    EXPECT_EQ(lines[0].periods[2].questions, 0);
}

// The needs-help rule, both ways at each of its edges: fewer than 60 % right first time with
// at least 5 questions, or one kind of mistake in 3 questions or more.
TEST(LearnerOverviewQueryTest, NeedsHelpRule) {
    const auto period = [](int questions, int right, int sameKindIn) {
        PeriodActivity p;
        p.questions = questions;
        p.rightFirstTime = right;
        if (sameKindIn > 0) {
            p.mistakes.push_back(MistakeTally{"carry_not_added", sameKindIn + 4, sameKindIn});
            p.mistakes.push_back(MistakeTally{"shift_zero", 1, 1});
        }
        return p;
    };
    const struct {
        const char* what;
        PeriodActivity figures;
        bool help;
    } cases[] = {
        {"nothing done", period(0, 0, 0), false},
        {"5 questions, 2 right first time (40 %)", period(5, 2, 2), true},
        {"5 questions, 3 right first time (60 %)", period(5, 3, 2), false},
        {"10 questions, 5 right first time (50 %)", period(10, 5, 0), true},
        {"4 questions, none right first time: too few to judge", period(4, 0, 2), false},
        {"the same kind in 3 questions", period(20, 17, 3), true},
        {"the same kind in 2 questions, many steps", period(20, 18, 2), false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LearnerOverviewQuery::needsHelp(c.figures), c.help) << c.what;
    }
}
