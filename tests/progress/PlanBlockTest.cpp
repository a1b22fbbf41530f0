/*
 * Checks how a coach's plan is turned into sentences and how those are laid out in a column. The
 * helpers build plans by hand, and the tests compare the plain sentences first, then the same
 * sentences wrapped to a width and counted against a height. Sentence order is fixed throughout:
 * next facts, the secure count, then faded aids, so an index into the plain list also picks the
 * wrapped one.
 */
#include "progress/PlanBlock.hpp"
#include "progress/Charts.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Leaves the plan's reasons empty; a test that lists next facts sets them afterwards.
CoachPlan planOf(std::vector<std::pair<int, int>> next, int secure,
                 std::vector<std::pair<std::string, std::string>> faded) {
    CoachPlan plan;
    plan.active = true;
    plan.nextFacts = std::move(next);
    plan.secureFacts = secure;
    plan.fadedAids = std::move(faded);
    return plan;
}

} // namespace

FactReason reason(FactReason::Kind kind, int wrong = 0) {
    FactReason out;
    out.kind = kind;
    out.wrongThisWeek = wrong;
    return out;
}

TEST(PlanBlockTest, SaysEachFactWithWhyTheSecureCountAndTheDayEachAidWent) {
    CoachPlan everything = planOf({{7, 8}, {6, 9}, {4, 8}, {3, 7}, {2, 9}, {5, 6}, {6, 6}}, 12,
                                  {{"You write the zeros yourself", "2026-12-16"}});
    // Reasons pair with the next facts by position, so the third, CheckAgain, belongs to 4 x 8.
    // The counts 2, 1 and 5 cover the wordings "twice", "once" and "5 times".
    everything.reasons = {
        reason(FactReason::WrongThisWeek, 2), reason(FactReason::Slow),
        reason(FactReason::CheckAgain),       reason(FactReason::WrongThisWeek, 1),
        reason(FactReason::WrongThisWeek, 5), reason(FactReason::New),
        reason(FactReason::Learning)};
    struct Case {
        const char* name;
        CoachPlan plan;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"Inactive", CoachPlan(), {}},
        {"Everything",
         everything,
         {"7 \u00D7 8 went wrong twice this week", "6 \u00D7 9 was slow",
          "Time to check 4 \u00D7 8 again", "3 \u00D7 7 went wrong once this week",
          "2 \u00D7 9 went wrong 5 times this week", "5 \u00D7 6 is new",
          "6 \u00D7 6 needs a few more good days", "Secure: 12 of 45 facts",
          "You write the zeros yourself since Wed 16"}},
        {"AllSecureNothingFaded",
         planOf({}, 45, {}),
         {"Every fact is secure for now", "Secure: 45 of 45 facts"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PlanBlock::lines(c.plan), c.lines);
    }
}

// Sentences are wrapped whole at the width given, measured with the font drawn; what fits a
// height is counted in whole sentences, the heading included.
TEST(PlanBlockTest, SentencesWrapWholeAndFitByTheSentence) {
    CoachPlan plan =
        planOf({{7, 8}}, 3, {{"You choose the tens box or the ones box yourself", "2026-12-16"}});
    plan.reasons = {reason(FactReason::WrongThisWeek, 3)};
    const float narrow = 200;
    const auto sentences = PlanBlock::wrapped(plan, narrow);
    ASSERT_EQ(sentences.size(), 3u);
    EXPECT_GE(sentences[2].size(), 2u) << "the aid's sentence is wrapped, not cut";
    std::string joined;
    for (const std::string& line : sentences[2]) {
        EXPECT_LE(charts::textWidth(line, 20), narrow) << line;
        // Single spaces put back between the lines must restore the sentence exactly, so wrapping
        // may neither lose nor split a word.
        joined += (joined.empty() ? "" : " ") + line;
    }
    EXPECT_EQ(joined, PlanBlock::lines(plan)[2]);

    const float all = PlanBlock::heightOf(plan, narrow, 3);
    EXPECT_EQ(PlanBlock::fitting(plan, narrow, all), 3u);
    // One unit short of the full height drops the whole third sentence, although it takes several
    // lines, leaving 2.
    EXPECT_EQ(PlanBlock::fitting(plan, narrow, all - 1), 2u);
    EXPECT_EQ(PlanBlock::fitting(plan, narrow, PlanBlock::kHeadingHeight), 0u);
}
