#include "record/AllTimeTotals.hpp"
#include "record/ProgressFiguresQuery.hpp"
#include "record/ProgressRecord.hpp"
#include "record/RecordFile.hpp"
#include "support/RuntimeTree.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

using namespace recordtest;
using testsupport::RuntimeTree;

namespace {

// A record written by hand in the file's own layout, its totals counted at one moment and then
// brought up to date while more is written.
class TotalsOnAHandWrittenRecord : public ::testing::Test {
protected:
    TotalsOnAHandWrittenRecord() : path(tree.file("resources/progress.db")), raw(makeFile()) {}

    std::string makeFile() {
        { const ProgressRecord create(path); }
        return path;
    }

    static std::string stamp(Clock::time_point at) {
        return "'" + ProgressRecord::timestamp(at) + "'";
    }

    /// A question row; no outcome when `outcome` is nullptr, no source when `source` is.
    long long question(int first, int second, Clock::time_point startedAt, const char* outcome,
                       const char* source = "TYPED") {
        const std::string sourceText = source != nullptr ? "'" + std::string(source) + "'" : "NULL";
        const std::string outcomeText =
            outcome != nullptr ? "'" + std::string(outcome) + "'" : "NULL";
        EXPECT_TRUE(raw.exec("INSERT INTO questions (started_at, first, second, source, direction,"
                             " product, mistakes, outcome) VALUES (" +
                             stamp(startedAt) + ", " + std::to_string(first) + ", " +
                             std::to_string(second) + ", " + sourceText + ", 'RTOL', " +
                             std::to_string(first * second) + ", 0, " + outcomeText + ")"));
        return std::stoll(raw.value("SELECT max(id) FROM questions"));
    }

    void finish(long long id, Clock::time_point at) {
        EXPECT_TRUE(raw.exec("UPDATE questions SET outcome = 'finished', finished_at = " +
                             stamp(at) + " WHERE id = " + std::to_string(id)));
    }

    void step(long long questionId, Clock::time_point at) {
        EXPECT_TRUE(raw.exec("INSERT INTO steps (question_id, at, phase, grid_row, grid_column,"
                             " upper_digit, lower_digit, carry_in, expected, typed, correct,"
                             " seconds) VALUES (" +
                             std::to_string(questionId) + ", " + stamp(at) +
                             ", 'multiply', 4, 0, 3, 4, 0, 12, 12, 1, 1.0)"));
    }

    /// The totals kept against those counted from every row, as of now.
    void expectSameAsFullCount(const char* when) {
        SCOPED_TRACE(when);
        ProgressFigures kept;
        ASSERT_TRUE(totals.read(raw.handle(), nullptr, std::chrono::milliseconds(0), kept));
        const ProgressFigures full =
            ProgressFiguresQuery(raw.handle(), nullptr).figures(localAt(3, 12, 0));
        EXPECT_TRUE(kept.totalsReady);
        EXPECT_EQ(kept.totalFinished, full.totalFinished);
        EXPECT_DOUBLE_EQ(kept.secondsPractised, full.secondsPractised);
        EXPECT_EQ(kept.finishedBySource, full.finishedBySource);
    }

    static Clock::time_point at(int day, int minute, int second = 0) {
        return localAt(day, 9, minute, second);
    }

    RuntimeTree tree;
    std::string path;
    RawFile raw;
    AllTimeTotals totals;
};

} // namespace

TEST_F(TotalsOnAHandWrittenRecord, KeptTotalsEqualTheFullCountAsRowsAreWritten) {
    // Before the count: the same two numbers twice on one day (once counted), a question with
    // a long pause (left out), one abandoned, one without a source, and one still open when
    // counted whose twin from another source is finished later the same day.
    const long long first = question(12, 34, at(0, 0), "finished", "NOVICE");
    step(first, at(0, 0, 20));
    step(first, at(0, 20));
    step(first, at(0, 21));
    finish(first, at(0, 21));
    const long long again = question(12, 34, at(0, 30), "finished", "TYPED");
    step(again, at(0, 30, 40));
    finish(again, at(0, 31));
    const long long abandoned = question(5, 6, at(0, 40), "abandoned");
    step(abandoned, at(0, 40, 10));
    const long long noSource = question(7, 8, at(1, 0), "finished", nullptr);
    step(noSource, at(1, 0, 30));
    finish(noSource, at(1, 1));
    const long long open = question(21, 43, at(2, 0), nullptr, "EXPERT");
    step(open, at(2, 0, 15));

    ASSERT_TRUE(totals.countNow(raw.handle(), nullptr));
    expectSameAsFullCount("just counted");

    // After the count: a later question with the open one's numbers is finished first, then
    // the open one gets more steps (interleaved with another's) and is finished: it was
    // written first, so it counts, for its own source.
    const long long twin = question(21, 43, at(2, 1), "finished", "TYPED");
    step(twin, at(2, 1, 30));
    finish(twin, at(2, 2));
    expectSameAsFullCount("a twin finished while the first stays open");
    const long long other = question(3, 3, at(2, 3), nullptr, "BEGINNER");
    step(open, at(2, 4, 10));
    step(other, at(2, 4, 20));
    step(open, at(2, 4, 40));
    finish(open, at(2, 5));
    expectSameAsFullCount("the open question finished after the count");

    // A clock set back stamps a step earlier than the one before it: no time is taken away.
    step(other, at(2, 1));
    step(other, at(2, 5, 30));
    finish(other, at(2, 6));
    expectSameAsFullCount("a clock set back");
    expectSameAsFullCount("read again with nothing new");
}

// The program's own way: a record opened on a file counts its totals and keeps them up to
// date from the questions it writes.
TEST(AllTimeTotals, TheRecordsFiguresCountEveryQuestionItWrote) {
    const RuntimeTree tree;
    ProgressRecord record(tree.file("resources/progress.db"));
    const Clock::time_point start = localAt(0, 10, 0);
    for (int i = 0; i < 3; ++i) {
        record.startQuestion(work(100 + i, 7), start + std::chrono::minutes(i));
        record.endQuestion("finished", start + std::chrono::minutes(i) + std::chrono::seconds(30));
    }
    ASSERT_TRUE(allWritten(record));
    const ProgressFigures figures = record.figures(localAt(0, 12, 0));
    ASSERT_TRUE(figures.totalsReady);
    EXPECT_EQ(figures.totalFinished, 3);
    RawFile raw(tree.file("resources/progress.db"));
    const ProgressFigures full =
        ProgressFiguresQuery(raw.handle(), nullptr).figures(localAt(0, 12, 0));
    EXPECT_EQ(figures.finishedBySource, full.finishedBySource);
    EXPECT_DOUBLE_EQ(figures.secondsPractised, full.secondsPractised);
}

// The days are the local days of the zone the totals were counted in: when the zone changes
// (the learner travels, or the computer's zone is put right), the rows counted before are
// counted again in the new zone's days, as the full count groups them.
TEST_F(TotalsOnAHandWrittenRecord, AChangeOfTimeZoneCountsEveryRowAgain) {
    const TimeZone london("Europe/London");
    // 12 x 34 finished at 22:30 and 23:30 UTC on the same day: one day in London, two days in
    // Berlin (23:30 and 00:30), where both count.
    const Clock::time_point evening = localAt(0, 22, 30);
    for (int hour = 0; hour < 2; ++hour) {
        const Clock::time_point started = evening + std::chrono::hours(hour);
        finish(question(12, 34, started, "finished"), started + std::chrono::minutes(1));
    }
    ASSERT_TRUE(totals.countNow(raw.handle(), nullptr));
    expectSameAsFullCount("counted in London");
    ProgressFigures kept;
    ASSERT_TRUE(totals.read(raw.handle(), nullptr, std::chrono::milliseconds(0), kept));
    EXPECT_EQ(kept.totalFinished, 1);

    const TimeZone berlin("Europe/Berlin");
    expectSameAsFullCount("read in Berlin");
    ASSERT_TRUE(totals.read(raw.handle(), nullptr, std::chrono::milliseconds(0), kept));
    EXPECT_EQ(kept.totalFinished, 2);
}
