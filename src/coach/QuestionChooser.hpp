#pragma once

#include "coach/FactSchedule.hpp"

#include <set>
#include <utility>
#include <vector>

/// What the learner's recent step mistakes point at.
struct StepLeanings {
    /// Carries forgotten or misplaced at multiplying steps.
    bool carrying = false;
    /// Shift zeros missed.
    bool shiftZeros = false;
    /// Slips in the column sums.
    bool sumCarries = false;
};

/// The two numbers of a question, the smaller first: how a question is remembered for the day.
using NumberPair = std::pair<long long, long long>;

/// Chooses a question of a level's shape whose digit pairs hold the most due facts, weakest
/// first, the rest from facts due for review or at random. Draws with std::rand().
class QuestionChooser {
public:
    /// How many questions are drawn and weighed for each choice.
    static constexpr int kCandidates = 240;

    /// The question's two numbers at `level` (in the order to show them), never one of
    /// `usedToday` while another can be found.
    static std::pair<int, int> choose(int level, const FactStanding (&standings)[10][10],
                                      const StepLeanings& leanings,
                                      const std::set<NumberPair>& usedToday);
    /// How much a question serves the learner: its facts' worth, and the carries, shift zeros
    /// and column carries it holds where the leanings point.
    static double worth(int first, int second, const FactStanding (&standings)[10][10],
                        const StepLeanings& leanings);
    /// The facts (low, high) a question's digit pairs hold, each once.
    static std::vector<std::pair<int, int>> factsOf(int first, int second);
};
