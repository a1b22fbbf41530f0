#pragma once

#include <set>
#include <string>
#include <utility>

/// Which steps of one question count as a try at a times-table fact: at most one try per fact
/// per question, the first try at a multiplying box whose fact the step tells of. A step whose
/// only wrong digit was left over from the try before (`leftover_digit`) tells of nothing and
/// leaves its box's first try unused. Fed the question's steps in the order they were written.
class FactTryCount {
public:
    /// The name of the mistake that is no try at all.
    static constexpr const char* kLeftoverDigit = "leftover_digit";

    /// A multiplying step as the count sees it.
    struct Step {
        int upper = -1;
        int lower = -1;
        bool right = false;
        std::string mistake;
        int gridRow = 0;
        int gridColumn = 0;
    };
    /// A try that counts: the fact (low <= high) and whether the fact was right.
    struct Counted {
        bool counts = false;
        int low = 0;
        int high = 0;
        bool factRight = false;
    };

    /// Takes the question's next multiplying step and tells whether it counts.
    Counted take(const Step& step);

private:
    std::set<std::pair<int, int>> boxesTried;
    std::set<std::pair<int, int>> factsCounted;
};
