#include "text/Numbers.hpp"

#include <gtest/gtest.h>

#include <utility>

namespace {

TEST(NumbersTest, TimePractisedReadsInHoursAndMinutes) {
    const std::pair<double, const char*> cases[] = {
        {0, "0 min"},  {-5, "0 min"},        {20, "under 1 min"},
        {90, "2 min"}, {720, "12 min"},      {3570, "1 h"},
        {3600, "1 h"}, {5123, "1 h 25 min"}, {36000 + 59 * 60, "10 h 59 min"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(wording::durationWords(c.first), c.second) << c.first;
    }
}

} // namespace
