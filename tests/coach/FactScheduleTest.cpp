/*
 * Checks how FactSchedule::standing turns a fact's day-by-day evidence and today's day number into
 * its standing: secure, due, its review day and its weakness. The table cases build the evidence
 * by hand through factOf, with days counted from 0. The two tests after the table set further
 * fields of that evidence, such as lastQuestionsAgo and timeAgainstUsual, straight on the struct.
 * The long-review test instead writes questions into a practice database, reads them back through
 * ProgressRecord and judges the result on real local day numbers from localDay, which the last
 * test pins.
 */
#include "coach/FactSchedule.hpp"
#include "record/ProgressRecord.hpp"
#include "support/PracticeRecord.hpp"
#include "support/RuntimeTree.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// One day of tries at a fact: how many counted, how many right, and the slowest right one
// against the learner's usual time (0 when unknown).
struct Day {
    int day;
    int tries;
    int right;
    double slowest;
};

// The days must come oldest first, because the fact's lastRight and lastDay are simply those of
// the last entry. The totals are sums: {0, 3, 1, 1.0} and fast(0, 1) give 4 tries with 2 right. An
// empty list leaves the fact at its defaults, which stands for one never tried.
FactEvidence factOf(const std::vector<Day>& days) {
    FactEvidence fact;
    for (const Day& d : days) {
        FactDay day;
        day.day = d.day;
        day.tries = d.tries;
        day.rightTries = d.right;
        day.slowestAgainstUsual = d.slowest;
        // One miss is enough to end the day as wrong, since a Day does not say in which order its
        // tries came.
        day.lastRight = d.right == d.tries;
        fact.days.push_back(day);
        fact.tries += d.tries;
        fact.rightFirstTimes += d.right;
        fact.lastRight = day.lastRight;
        fact.lastDay = d.day;
    }
    return fact;
}

// A right day at the usual pace, several tries in it.
Day fast(int day, int tries = 3) {
    return {day, tries, tries, 1.0};
}

// A right day counted on fingers: four times the usual time.
Day slow(int day, int tries = 3) {
    return {day, tries, tries, 4.0};
}

// Two right of three, so factOf sets lastRight to false; the pace stays usual, so that only the
// miss can make the difference.
Day missed(int day) {
    return {day, 3, 2, 1.0};
}

struct Case {
    const char* name;
    std::vector<Day> days;
    int today;
    bool secure;
    bool due;
    // -1 goes with every case that is not secure; a secure one has a day on the same scale as
    // today.
    int reviewDay;
};

// A right day 0 rests the fact till day 1, a right day 1 rests it three days till 4, and a right
// day 4 makes it secure. Reviews follow after 1, 3, 7, 14 and 30 days, so on 5, 8, 15, 29 and 59,
// then 30 days on again at 89. An early day does not move the ladder: with 8 awaited, day 6 leaves
// it at 8. After a miss on day 1 the steps begin anew with 2, 3 and 6, and the review is on 7.
const Case kCases[] = {
    {"NeverTriedIsDue", {}, 0, false, true, -1},
    {"ManyRightTriesInOneSittingAreNotSecureAndRestTillTomorrow",
     {fast(0, 9)},
     0,
     false,
     false,
     -1},
    {"RightTheNextDayRestsThreeDays", {fast(0), fast(1)}, 2, false, false, -1},
    {"ARestingFactComesBackAfterItsGap", {fast(0), fast(1)}, 4, false, true, -1},
    {"RightAfterTheGapIsSecure", {fast(0), fast(1), fast(4)}, 4, true, false, 5},
    {"RightEveryDayWithoutAGapIsNotSecureYet",
     {fast(0), fast(1), fast(2), fast(3)},
     3,
     false,
     false,
     -1},
    {"FingerCountedDaysAreNotYet", {slow(0), slow(1), slow(4), slow(9)}, 10, false, true, -1},
    {"ASlowDayAfterTheGapDoesNotMakeItSecure", {fast(0), fast(1), slow(4)}, 5, false, true, -1},
    {"AnUnknownPaceCounts", {{0, 2, 2, 0.0}, {1, 2, 2, 0.0}, {4, 2, 2, 0.0}}, 4, true, false, 5},
    {"ASecureFactComesBackAfterADay", {fast(0), fast(1), fast(4)}, 5, true, true, 5},
    {"AReviewBeforeItsDayDoesNotStretch",
     {fast(0), fast(1), fast(4), fast(5), fast(6)},
     6,
     true,
     false,
     8},
    {"TheFourteenDayReviewComes",
     {fast(0), fast(1), fast(4), fast(5), fast(8), fast(15)},
     29,
     true,
     true,
     29},
    {"TheThirtyDayReviewComes",
     {fast(0), fast(1), fast(4), fast(5), fast(8), fast(15), fast(29)},
     59,
     true,
     true,
     59},
    {"IntervalsStopAtThirtyDays",
     {fast(0), fast(1), fast(4), fast(5), fast(8), fast(15), fast(29), fast(59)},
     60,
     true,
     false,
     89},
    {"AMissEndsSecurity", {fast(0), fast(1), fast(4), missed(6)}, 6, false, true, -1},
    {"TheLadderStartsAgainAfterAMiss",
     {fast(0), missed(1), fast(2), fast(3), fast(6)},
     6,
     true,
     false,
     7},
};

class FactScheduleCases : public testing::TestWithParam<Case> {};

} // namespace

TEST_P(FactScheduleCases, StandingFollowsTheRightDays) {
    const Case& c = GetParam();
    const FactStanding standing = FactSchedule::standing(factOf(c.days), c.today);
    EXPECT_EQ(standing.secure, c.secure);
    EXPECT_EQ(standing.due, c.due);
    EXPECT_EQ(standing.reviewDay, c.reviewDay);
    // A due fact that is not secure is due for practice and not for review, so the expected value
    // follows from the two columns.
    EXPECT_EQ(standing.reviewDue, c.secure && c.due);
}

// GoogleTest accepts only letters, digits and underscores here and wants each name once, so the
// names in kCases must keep to that.
std::string caseName(const testing::TestParamInfo<Case>& param) {
    return param.param.name;
}

INSTANTIATE_TEST_SUITE_P(Facts, FactScheduleCases, testing::ValuesIn(kCases), caseName);

TEST(FactScheduleTest, AMissedFactWaitsTwoQuestionsBeforeItIsDueAgain) {
    FactEvidence fact = factOf({missed(0)});
    fact.lastRight = false;
    // The values 0 and 1 are the two questions of waiting; from 2 on the fact is due, though today
    // is still the day of the miss.
    for (int ago = 0; ago < 4; ++ago) {
        fact.lastQuestionsAgo = ago;
        const FactStanding standing = FactSchedule::standing(fact, 0);
        EXPECT_EQ(standing.spaced, ago < 2) << ago;
        EXPECT_EQ(standing.due, ago >= 2) << ago;
    }
}

TEST(FactScheduleTest, WrongTriesSlowHandsAndTimeAwayMakeAFactWeaker) {
    const double untried = FactSchedule::standing(FactEvidence(), 0).weakness;
    const double strong = FactSchedule::standing(factOf({fast(0, 2)}), 0).weakness;
    // Both entries fall on day 0 and the right one comes last, so 2 of 4 are right but lastRight
    // is true, which leaves the final step below something to change.
    FactEvidence weakFact = factOf({{0, 3, 1, 1.0}, fast(0, 1)});
    const double weak = FactSchedule::standing(weakFact, 0).weakness;
    const double weakAWeekOn = FactSchedule::standing(weakFact, 7).weakness;
    weakFact.timeAgainstUsual = 2.0;
    const double weakAndSlow = FactSchedule::standing(weakFact, 0).weakness;
    weakFact.timeAgainstUsual = 4.0;
    const double weakAndSlower = FactSchedule::standing(weakFact, 0).weakness;
    weakFact.lastRight = false;
    const double weakestNow = FactSchedule::standing(weakFact, 0).weakness;
    // Only the order is fixed, not the values. The week away is compared with weak alone, so its
    // place against slowness is left open.
    EXPECT_LT(strong, untried);
    EXPECT_LT(untried, weak);
    EXPECT_LT(weak, weakAWeekOn);
    EXPECT_LT(weak, weakAndSlow);
    EXPECT_LT(weakAndSlow, weakAndSlower);
    EXPECT_LT(weakAndSlower, weakestNow);
}

// A fact secure on day 4, reviewed on days 5, 8 and 15, among thirty questions a day of other
// facts (far more than the coach's window of newest questions): its 14-day review comes on
// day 29 and, right then, its 30-day review on day 59.
TEST(FactScheduleTest, TheLongReviewsComeHoweverManyQuestionsADay) {
    const testsupport::RuntimeTree tree;
    const std::string path = tree.file("resources/progress.db");
    {
        // Lives only in this block, so that the writer is gone before ProgressRecord opens the
        // same file.
        support::PracticeRecord raw(path);
        // One transaction holds 59 days of 30 questions and the 7 of the fact itself, 1777 in all,
        // instead of a commit for each write.
        raw.exec("BEGIN");
        for (int day = 0; day <= 58; ++day) {
            for (int i = 0; i < 30; ++i) {
                const long long q = raw.question(2, 3, "finished", day, i);
                raw.step(q, "multiply", 2, 10, 2, 3, true, "", 2.0);
            }
            if (day == 0 || day == 1 || day == 4 || day == 5 || day == 8 || day == 15 ||
                day == 29) {
                // 45 lies outside the 0 to 29 that the day's other questions use.
                const long long q = raw.question(7, 8, "finished", day, 45);
                raw.step(q, "multiply", 2, 10, 7, 8, true, "", 2.0);
            }
        }
        raw.exec("COMMIT");
    }
    const ProgressRecord record(path);
    const CoachEvidence evidence = record.coachEvidence(20);
    // The record yields real day numbers, so the test's day 29 is first + 29 to the schedule.
    const int first = FactSchedule::localDay(support::PracticeRecord::noon(0));
    const FactEvidence& fact = evidence.facts[7][8];
    // One entry each for days 0, 1, 4, 5, 8, 15 and 29. It must hold before the last is taken off
    // the copy below.
    ASSERT_EQ(fact.days.size(), 7u);
    struct Look {
        int day;
        bool reviewDue;
        int reviewDay;
    };
    // Seen from before the 14-day review was done: only the days up to 28.
    FactEvidence before = fact;
    // Only the list of days is cut; the copy's other fields keep what the record gave them. With
    // 15 now last, the review falls on 15 + 14 = 29.
    before.days.pop_back();
    for (const Look look : {Look{28, false, 29}, Look{29, true, 29}}) {
        const FactStanding standing = FactSchedule::standing(before, first + look.day);
        EXPECT_TRUE(standing.secure) << look.day;
        EXPECT_EQ(standing.reviewDue, look.reviewDue) << look.day;
        EXPECT_EQ(standing.reviewDay, first + look.reviewDay) << look.day;
    }
    // With day 29 done the step is 30 days, so 58 is one day early and 59 is the day.
    for (const Look look : {Look{58, false, 59}, Look{59, true, 59}}) {
        const FactStanding standing = FactSchedule::standing(fact, first + look.day);
        EXPECT_TRUE(standing.secure) << look.day;
        EXPECT_EQ(standing.reviewDue, look.reviewDue) << look.day;
        EXPECT_EQ(standing.reviewDay, first + look.reviewDay) << look.day;
    }
}

TEST(FactScheduleTest, LocalDayCountsFromNineteenSeventy) {
    const auto epochNoon = FactSchedule::Clock::from_time_t(12 * 3600);
    const int offset = FactSchedule::localDay(epochNoon);
    // Noon UTC is on 1 January in every zone from UTC-11 to UTC+11.
    EXPECT_TRUE(offset == 0 || offset == -1 || offset == 1);
    // 1970 had 365 days. Comparing with offset instead of 0 takes the machine's time zone out of
    // the sum.
    EXPECT_EQ(FactSchedule::localDay(epochNoon + std::chrono::hours(24 * 365)), offset + 365);
}
