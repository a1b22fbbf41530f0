#include "record/ProgressRecord.hpp"
#include "record/RecordFile.hpp"
#include "support/RuntimeTree.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace recordtest;
using testsupport::RuntimeTree;

namespace {

// A record written by hand, as another tool would, with only the documented columns.
class HandWrittenRecord : public ::testing::Test {
protected:
    HandWrittenRecord() : raw(tree.file("resources/progress.db")) {}

    static std::string stamp(Clock::time_point at) {
        return "'" + ProgressRecord::timestamp(at) + "'";
    }

    /// A question row; `finishedAt` nullptr leaves it unfinished with the given outcome.
    long long question(int first, int second, Clock::time_point startedAt,
                       const Clock::time_point* finishedAt, const char* outcome = "finished",
                       int mistakes = 0) {
        const std::string finished = finishedAt != nullptr ? stamp(*finishedAt) : "NULL";
        const std::string outcomeText =
            outcome != nullptr ? "'" + std::string(outcome) + "'" : "NULL";
        EXPECT_TRUE(raw.exec(
            "INSERT INTO questions (started_at, finished_at, first, second, source, direction,"
            " product, mistakes, outcome) VALUES (" +
            stamp(startedAt) + ", " + finished + ", " + std::to_string(first) + ", " +
            std::to_string(second) + ", 'TYPED', 'RTOL', " + std::to_string(first * second) + ", " +
            std::to_string(mistakes) + ", " + outcomeText + ")"));
        return std::stoll(raw.value("SELECT max(id) FROM questions"));
    }

    /// A multiplying step of the question at a box; `mistake` nullptr for a right one.
    void step(long long questionId, Clock::time_point at, int column, int upper, int lower,
              const char* mistake = nullptr, double seconds = 1.0) {
        const bool right = mistake == nullptr;
        EXPECT_TRUE(raw.exec(
            "INSERT INTO steps (question_id, at, phase, grid_row, grid_column, upper_digit,"
            " lower_digit, carry_in, expected, typed, units_typed, carry_typed, correct,"
            " mistake, seconds) VALUES (" +
            std::to_string(questionId) + ", " + stamp(at) + ", 'multiply', 4, " +
            std::to_string(column) + ", " + std::to_string(upper) + ", " + std::to_string(lower) +
            ", 0, " + std::to_string(upper * lower) + ", 0, 0, NULL, " +
            (right ? "1, NULL, " : "0, '" + std::string(mistake) + "', ") +
            std::to_string(seconds) + ")"));
    }

    RuntimeTree tree;
    ProgressRecord record;
    RawFile raw;
};

const Clock::time_point kMorning = localAt(0, 9, 0);

Clock::time_point plus(Clock::time_point at, double seconds) {
    return at + std::chrono::milliseconds(static_cast<long long>(seconds * 1000));
}

} // namespace

// A fact is charged only with the tries whose kind of mistake blames it; a try whose product
// was right counts as the fact right, and a kind that says nothing of it not at all.
TEST_F(HandWrittenRecord, FactsAreJudgedByWhatTheMistakeSaysOfThem) {
    struct Case {
        const char* mistake;
        int upper, lower;
        int tries, wrong;
    };
    // Four wrong tries each, then the box put right.
    const Case cases[] = {
        {"carry_not_added", 4, 8, 5, 0}, {"table_slip", 3, 8, 5, 4},
        {"zero_fact", 2, 8, 5, 4},       {"units_carry_swapped", 5, 8, 5, 0},
        {"carry_missing", 6, 8, 5, 0},   {"carry_before_multiply", 7, 8, 1, 0},
        {"wrong_digit", 8, 8, 1, 0},     {"other", 9, 8, 1, 0},
        {"no_such_kind", 1, 8, 1, 0},
    };
    int column = 1;
    for (const Case& c : cases) {
        const long long q = question(c.upper, c.lower, kMorning, nullptr, nullptr);
        for (int i = 0; i < 4; ++i) {
            step(q, plus(kMorning, 10 * i + 10), column, c.upper, c.lower, c.mistake);
        }
        step(q, plus(kMorning, 60), column, c.upper, c.lower);
        ++column;
    }
    const ProgressFigures f = record.figures(localAt(0, 12, 0));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mistake);
        const FactFigures& fact = f.facts[c.upper - 1][c.lower - 1];
        EXPECT_EQ(fact.tries, c.tries);
        EXPECT_EQ(fact.wrong, c.wrong);
    }
    // The kinds of mistake are counted as before, each one as it was stored.
    EXPECT_EQ(f.mistakes.size(), 9u);
}

// Time practised is each question's span from its start to its last row, not the sum of the
// steps' seconds, which counts the time before a wrong try again at each retry; a gap of more
// than five minutes without a step is left out, and so is time a clock set back took away.
TEST_F(HandWrittenRecord, TimePractisedIsTheSpanOfEachQuestion) {
    // Three tries at one box: each row's seconds run from when the box appeared.
    const Clock::time_point done = plus(kMorning, 133);
    const long long retried = question(347, 86, kMorning, &done);
    step(retried, plus(kMorning, 40), 1, 7, 6, "table_slip", 40);
    step(retried, plus(kMorning, 90), 1, 7, 6, "table_slip", 90);
    step(retried, plus(kMorning, 133), 1, 7, 6, nullptr, 133);
    ProgressFigures f = record.figures(localAt(0, 12, 0));
    EXPECT_NEAR(f.secondsPractised, 133, 0.01);

    // Walked away for ten minutes between two steps; then the clock set back two seconds.
    const Clock::time_point afternoon = localAt(0, 14, 0);
    const long long away = question(12, 3, afternoon, nullptr, "abandoned");
    step(away, plus(afternoon, 20), 1, 2, 3);
    step(away, plus(afternoon, 620), 2, 1, 3);
    step(away, plus(afternoon, 618), 3, 1, 3);
    step(away, plus(afternoon, 630), 4, 1, 3);
    f = record.figures(localAt(0, 15, 0));
    EXPECT_NEAR(f.secondsPractised, 133 + 20 + 12, 0.01);
}

// The same two numbers finished again the same day are kept in the record but earn no new
// star, do not count again today and do not lengthen the clean run; another day they count.
TEST_F(HandWrittenRecord, EachQuestionCountsOnceADay) {
    const Clock::time_point t0 = kMorning;
    const Clock::time_point t1 = plus(t0, 60);
    const long long q = question(34, 2, t0, &t1);
    step(q, plus(t0, 30), 1, 4, 2);
    step(q, plus(t0, 60), 2, 3, 2);
    const TodayFigures before = record.today(localAt(0, 12, 0));
    ASSERT_EQ(before.finished, 1);

    // Restart and the same again, finished clean twice more: once after a restart midway.
    for (int again = 0; again < 3; ++again) {
        const Clock::time_point start = plus(t1, 100 * again + 10);
        const Clock::time_point end = plus(start, 50);
        const long long redo = question(34, 2, start, again == 1 ? nullptr : &end,
                                        again == 1 ? "restarted" : "finished");
        step(redo, plus(start, 20), 1, 4, 2);
        step(redo, plus(start, 40), 2, 3, 2);
    }
    const TodayFigures after = record.today(localAt(0, 12, 0));
    EXPECT_EQ(after.finished, before.finished);
    EXPECT_EQ(after.stars, before.stars);
    EXPECT_EQ(after.cleanRun, before.cleanRun);
    EXPECT_EQ(after.firstTries, before.firstTries);
    EXPECT_EQ(after.rightFirstTime, before.rightFirstTime);
    ProgressFigures f = record.figures(localAt(0, 12, 0));
    EXPECT_EQ(f.days.back().finished, 1);
    EXPECT_EQ(f.totalFinished, 1);
    // Every try is still kept: the facts count the redone steps.
    EXPECT_EQ(f.facts[3][1].tries, 4);

    // The other order of the numbers is another question; the next day the same one counts.
    const Clock::time_point t2 = localAt(0, 13, 0);
    const Clock::time_point t3 = plus(t2, 30);
    step(question(2, 34, t2, &t3), t3, 1, 2, 4);
    const Clock::time_point t4 = localAt(1, 9, 0);
    const Clock::time_point t5 = plus(t4, 30);
    step(question(34, 2, t4, &t5), t5, 1, 4, 2);
    EXPECT_EQ(record.today(localAt(0, 14, 0)).finished, 2);
    EXPECT_EQ(record.today(localAt(1, 10, 0)).stars, std::vector<bool>{true});
    f = record.figures(localAt(1, 10, 0));
    EXPECT_EQ(f.totalFinished, 3);
    EXPECT_EQ(f.finishedBySource, (std::vector<std::pair<std::string, int>>{{"TYPED", 3}}));
}

// A box's tries are taken in the order they were written: a wrong try, then the clock set back
// two seconds (as time synchronisation does) and the right one, is not right first time.
TEST_F(HandWrittenRecord, TriesInTheOrderWrittenWhenTheClockStepsBack) {
    const Clock::time_point noon = localAt(0, 12, 0);
    const Clock::time_point done = plus(noon, 3);
    const long long q = question(7, 8, plus(noon, -30), &done, "finished", 1);
    step(q, noon, 1, 7, 8, "table_slip");
    step(q, plus(noon, -2), 1, 7, 8);
    step(q, plus(noon, 3), 2, 7, 8);
    const TodayFigures today = record.today(localAt(0, 13, 0));
    EXPECT_EQ(today.firstTries, 2);
    EXPECT_EQ(today.rightFirstTime, 1);
    EXPECT_EQ(today.stars, std::vector<bool>{false});
}

// A question belongs to the day it was finished; one never finished to the day it began.
TEST_F(HandWrittenRecord, AQuestionFinishedAfterMidnightCountsForTheNewDay) {
    const Clock::time_point started = localAt(0, 23, 59, 44);
    const Clock::time_point finished = localAt(1, 0, 0, 1);
    const long long late = question(6, 7, started, &finished);
    step(late, plus(started, 10), 1, 6, 7);
    step(late, finished, 2, 6, 7);
    const long long left = question(8, 9, plus(started, 5), nullptr, "abandoned");
    step(left, localAt(1, 0, 0, 5), 1, 8, 9, "table_slip");

    const TodayFigures newDay = record.today(localAt(1, 8, 0));
    EXPECT_EQ(newDay.finished, 1);
    EXPECT_EQ(newDay.stars, std::vector<bool>{true});
    EXPECT_EQ(newDay.firstTries, 2);
    const TodayFigures dayBefore = record.today(localAt(0, 23, 59, 59));
    EXPECT_EQ(dayBefore.finished, 0);
    EXPECT_EQ(dayBefore.firstTries, 1);
    EXPECT_EQ(dayBefore.rightFirstTime, 0);

    const ProgressFigures f = record.figures(localAt(1, 8, 0));
    EXPECT_EQ(f.days[12].finished, 0);
    EXPECT_EQ(f.days[12].firstTries, 1);
    EXPECT_EQ(f.days[13].finished, 1);
    EXPECT_EQ(f.days[13].firstTries, 2);
}
