#include "coach/FactSchedule.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Try {
    bool right;
    int day;
};

FactEvidence factOf(const std::vector<Try>& tries) {
    FactEvidence fact;
    int ago = static_cast<int>(tries.size()) + 5;
    for (const Try& t : tries) {
        fact.history.push_back(FactTry{t.right, t.day, ago--});
        fact.tries++;
        fact.rightFirstTimes += t.right ? 1 : 0;
        fact.lastRight = t.right;
        fact.lastDay = t.day;
        fact.lastQuestionsAgo = ago + 1;
    }
    return fact;
}

struct Case {
    const char* name;
    std::vector<Try> tries;
    int today;
    bool secure;
    bool due;
    int reviewDay;
};

const Case kCases[] = {
    {"NeverTriedIsDue", {}, 0, false, true, -1},
    {"ThreeRightOnOneDayIsNotSecure", {{true, 0}, {true, 0}, {true, 0}}, 0, false, true, -1},
    {"ThreeRightOnTwoDaysIsSecureUntilTomorrow",
     {{true, 0}, {true, 0}, {true, 1}},
     1,
     true,
     false,
     2},
    {"SecureFactComesBackAfterADay", {{true, 0}, {true, 0}, {true, 1}}, 2, true, true, 2},
    {"RightReviewsStretchTheInterval",
     {{true, 0}, {true, 0}, {true, 1}, {true, 2}, {true, 5}},
     6,
     true,
     false,
     12},
    {"AReviewBeforeItsDayDoesNotStretch",
     {{true, 0}, {true, 0}, {true, 1}, {true, 1}},
     1,
     true,
     false,
     2},
    {"IntervalsStopAtThirtyDays",
     {{true, 0},
      {true, 0},
      {true, 1},
      {true, 2},
      {true, 5},
      {true, 12},
      {true, 26},
      {true, 56},
      {true, 86}},
     100,
     true,
     false,
     116},
    {"AWrongTryEndsSecurity",
     {{true, 0}, {true, 0}, {true, 1}, {false, 3}, {true, 4}},
     4,
     false,
     true,
     -1},
    {"TheRunStartsAgainAfterAWrongTry",
     {{true, 0}, {true, 1}, {false, 1}, {true, 2}, {true, 3}, {true, 3}},
     3,
     true,
     false,
     4},
};

class FactScheduleCases : public testing::TestWithParam<Case> {};

} // namespace

TEST_P(FactScheduleCases, StandingFollowsTheRunOfRightFirstTries) {
    const Case& c = GetParam();
    const FactStanding standing = FactSchedule::standing(factOf(c.tries), c.today);
    EXPECT_EQ(standing.secure, c.secure);
    EXPECT_EQ(standing.due, c.due);
    EXPECT_EQ(standing.reviewDay, c.reviewDay);
    EXPECT_EQ(standing.reviewDue, c.secure && c.due);
}

std::string caseName(const testing::TestParamInfo<Case>& param) {
    return param.param.name;
}

INSTANTIATE_TEST_SUITE_P(Facts, FactScheduleCases, testing::ValuesIn(kCases), caseName);

TEST(FactScheduleTest, AMissedFactWaitsTwoQuestionsBeforeItIsDueAgain) {
    FactEvidence fact = factOf({{true, 0}, {false, 0}});
    for (int ago = 0; ago < 4; ++ago) {
        fact.history.back().questionsAgo = ago;
        const FactStanding standing = FactSchedule::standing(fact, 0);
        EXPECT_EQ(standing.spaced, ago < 2) << ago;
        EXPECT_EQ(standing.due, ago >= 2) << ago;
    }
}

TEST(FactScheduleTest, WrongTriesAndSlowHandsMakeAFactWeaker) {
    const double untried = FactSchedule::standing(FactEvidence(), 0).weakness;
    const double strong = FactSchedule::standing(factOf({{true, 0}, {true, 0}}), 0).weakness;
    FactEvidence missed = factOf({{false, 0}, {false, 0}, {true, 0}});
    const double weak = FactSchedule::standing(missed, 0).weakness;
    missed.timeAgainstUsual = 2.0;
    const double weakAndSlow = FactSchedule::standing(missed, 0).weakness;
    missed.history.back().right = false;
    const double weakestNow = FactSchedule::standing(missed, 0).weakness;
    EXPECT_LT(strong, untried);
    EXPECT_LT(untried, weak);
    EXPECT_LT(weak, weakAndSlow);
    EXPECT_LT(weakAndSlow, weakestNow);
}

TEST(FactScheduleTest, LocalDayCountsFromNineteenSeventy) {
    const auto epochNoon = FactSchedule::Clock::from_time_t(12 * 3600);
    const int offset = FactSchedule::localDay(epochNoon);
    // Noon UTC is on 1 January in every zone from UTC-11 to UTC+11.
    EXPECT_TRUE(offset == 0 || offset == -1 || offset == 1);
    EXPECT_EQ(FactSchedule::localDay(epochNoon + std::chrono::hours(24 * 365)), offset + 365);
}
