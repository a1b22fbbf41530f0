#include "progress/PlanBlock.hpp"
#include "progress/Charts.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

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

TEST(PlanBlockTest, SaysTheFactsNextTheSecureCountAndTheDayEachAidFaded) {
    struct Case {
        const char* name;
        CoachPlan plan;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"Inactive", CoachPlan(), {}},
        {"Everything",
         planOf({{7, 8}, {6, 9}, {0, 4}}, 12,
                {{"Highlight", "2026-12-16"}, {"Zeroes", "2026-12-21"}}),
         {"Next: 7 \xD7 8, 6 \xD7 9, 0 \xD7 4", "Secure: 12 of 45 facts",
          "Highlight off since Wed 16, Zeroes off since Mon 21"}},
        {"AllSecureNothingFaded",
         planOf({}, 45, {}),
         {"Next: every fact is secure for now", "Secure: 45 of 45 facts"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PlanBlock::lines(c.plan), c.lines);
    }
}

TEST(PlanBlockTest, FiveFactsFitTheProgressViewsRightColumn) {
    const CoachPlan plan = planOf({{7, 8}, {6, 9}, {4, 8}, {3, 7}, {8, 9}}, 44, {});
    EXPECT_LE(charts::textWidth(PlanBlock::lines(plan).front(), 20), 424.0f);
}
