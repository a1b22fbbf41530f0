#pragma once

#include <string>
#include <utility>
#include <vector>

/// The coach's plan as the progress view shows it.
struct CoachPlan {
    /// The coach is on and has evidence enough to choose.
    bool active = false;
    /// The facts practised next, weakest first (up to five), each as (low, high).
    std::vector<std::pair<int, int>> nextFacts;
    /// How many of the 45 facts of 1 to 9 (a fact and its swap as one) are secure.
    int secureFacts = 0;
    /// Each aid the learner works without, with the local date ("YYYY-MM-DD") it was first
    /// worked without, as far back as the record's newest questions reach.
    std::vector<std::pair<std::string, std::string>> fadedAids;
};
