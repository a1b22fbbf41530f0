#include "coach/QuestionChooser.hpp"

#include "worksheet/QuestionShape.hpp"

#include <algorithm>
#include <cstdlib>

namespace {

std::vector<int> digitsOf(long long number) {
    std::vector<int> digits; // units first
    do {
        digits.push_back(static_cast<int>(number % 10));
        number /= 10;
    } while (number > 0);
    return digits;
}

int compose(const std::vector<int>& digits) {
    int number = 0;
    for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
        number = number * 10 + *it;
    }
    return number;
}

double factWorth(const FactStanding& fact) {
    if (fact.spaced) {
        return -2.0;
    }
    if (fact.resting) {
        // Waiting for its next learning day it is not sought out, but where a question holds
        // it anyway, meeting it again is worth half as much as a due fact.
        return 0.5 + 5.0 * fact.weakness * fact.weakness;
    }
    if (fact.due && !fact.secure) {
        // Weakness counts more than linearly, so one weak fact outweighs a few untried ones.
        return 1.0 + 10.0 * fact.weakness * fact.weakness;
    }
    // A review long come weighs more, as its fact's weakness grows with the days since.
    return fact.reviewDue ? 0.6 + fact.weakness : 0.0;
}

// Puts `digit` at a free place of `number` (an inner place for 0, within the level's zeros).
bool place(std::vector<int>& number, std::vector<bool>& taken, int digit, int zerosAllowed) {
    const int count = static_cast<int>(number.size());
    if (digit == 0 && (count < 3 || zerosAllowed <= 0)) {
        return false;
    }
    const int first = digit == 0 ? 1 : 0;
    const int span = digit == 0 ? count - 2 : count;
    const int start = std::rand() % span;
    for (int k = 0; k < span; ++k) {
        const auto at = static_cast<std::size_t>(first + (start + k) % span);
        if (!taken[at]) {
            number[at] = digit;
            taken[at] = true;
            return true;
        }
    }
    return false;
}

struct Drawn {
    int first;
    int second;
};

// One question of the level's shape; the targets' digits are placed first, one fact each to
// the two numbers, the other places drawn at random as the generator would.
Drawn draw(const QuestionShape& shape, const std::vector<std::pair<int, int>>& targets) {
    const int countA = shape.minA + std::rand() % (shape.maxA - shape.minA + 1);
    const int countB = shape.minB + std::rand() % (shape.maxB - shape.minB + 1);
    std::vector<int> a(static_cast<std::size_t>(countA));
    std::vector<int> b(static_cast<std::size_t>(countB));
    std::vector<bool> takenA(a.size(), false);
    std::vector<bool> takenB(b.size(), false);
    for (int& digit : a) {
        digit = std::rand() % 9 + 1;
    }
    for (int& digit : b) {
        digit = std::rand() % 9 + 1;
    }
    int zerosA = shape.zerosInA;
    int zerosB = shape.zerosInB;
    int zerosAll = shape.zerosInAll;
    for (const auto& fact : targets) {
        // Either digit of the fact may go to either number.
        const bool swapped = std::rand() % 2 == 0;
        const int forA = swapped ? fact.second : fact.first;
        const int forB = swapped ? fact.first : fact.second;
        const int zeros = (forA == 0 ? 1 : 0) + (forB == 0 ? 1 : 0);
        if (zeros > zerosAll) {
            continue;
        }
        std::vector<int> keepA = a;
        std::vector<bool> keepTakenA = takenA;
        if (!place(a, takenA, forA, std::min(zerosA, zerosAll))) {
            continue;
        }
        if (!place(b, takenB, forB, std::min(zerosB, zerosAll - (forA == 0 ? 1 : 0)))) {
            a = keepA;
            takenA = keepTakenA;
            continue;
        }
        zerosA -= forA == 0 ? 1 : 0;
        zerosB -= forB == 0 ? 1 : 0;
        zerosAll -= zeros;
    }
    return {compose(a), compose(b)};
}

// Multiplying steps with a carry out, shift zeros, and columns of the sum with a carry out,
// the longer number on top and one row per digit of the shorter.
struct Shape {
    int carries = 0;
    int shiftZeros = 0;
    int sumCarries = 0;
};

Shape shapeOf(int first, int second) {
    const std::vector<int> top = digitsOf(std::max(first, second));
    const std::vector<int> bottom = digitsOf(std::min(first, second));
    Shape out;
    std::vector<long long> rows;
    long long shift = 1;
    for (const int lower : bottom) {
        int carry = 0;
        long long row = 0;
        long long place = 1;
        for (const int upper : top) {
            const int result = upper * lower + carry;
            carry = result / 10;
            out.carries += carry > 0 ? 1 : 0;
            row += (result % 10) * place;
            place *= 10;
        }
        row += carry * place;
        rows.push_back(row * shift);
        shift *= 10;
    }
    out.shiftZeros = static_cast<int>(bottom.size()) - 1;
    if (rows.size() > 1) {
        int carry = 0;
        for (long long scale = 1; scale <= 1000000000000LL; scale *= 10) {
            int column = carry;
            for (const long long row : rows) {
                column += static_cast<int>((row / scale) % 10);
            }
            carry = column / 10;
            out.sumCarries += carry > 0 ? 1 : 0;
        }
    }
    return out;
}

} // namespace

constexpr int QuestionChooser::kCandidates;

std::vector<std::pair<int, int>> QuestionChooser::factsOf(int first, int second) {
    std::vector<std::pair<int, int>> facts;
    for (const int a : digitsOf(first)) {
        for (const int b : digitsOf(second)) {
            const std::pair<int, int> fact(std::min(a, b), std::max(a, b));
            if (std::find(facts.begin(), facts.end(), fact) == facts.end()) {
                facts.push_back(fact);
            }
        }
    }
    return facts;
}

double QuestionChooser::worth(int first, int second, const FactStanding (&standings)[10][10],
                              const StepLeanings& leanings) {
    double total = 0;
    for (const auto& fact : factsOf(first, second)) {
        total += factWorth(standings[fact.first][fact.second]);
    }
    const Shape shape = shapeOf(first, second);
    if (leanings.carrying) {
        total += 0.4 * shape.carries;
    }
    if (leanings.shiftZeros) {
        total += 1.0 * shape.shiftZeros;
    }
    if (leanings.sumCarries) {
        total += 0.5 * shape.sumCarries;
    }
    return total;
}

std::pair<int, int> QuestionChooser::choose(int level, const FactStanding (&standings)[10][10],
                                            const StepLeanings& leanings,
                                            const std::set<NumberPair>& usedToday) {
    const QuestionShape& shape = QuestionShape::ofLevel(level);

    // The due facts, weakest first: the drawn questions are built around them.
    std::vector<std::pair<int, int>> due;
    for (int low = 0; low < 10; ++low) {
        for (int high = low; high < 10; ++high) {
            if (standings[low][high].due) {
                due.emplace_back(low, high);
            }
        }
    }
    std::stable_sort(due.begin(), due.end(), [&](const auto& x, const auto& y) {
        return standings[x.first][x.second].weakness > standings[y.first][y.second].weakness;
    });
    const std::size_t weakest = std::min<std::size_t>(due.size(), 6);

    Drawn best{0, 0};
    double bestWorth = 0;
    bool found = false;
    for (int n = 0; n < kCandidates; ++n) {
        // Most drawn questions hold one or two of the weakest due facts, a few hold none.
        std::vector<std::pair<int, int>> targets;
        if (weakest > 0 && n % 4 != 3) {
            targets.push_back(due[static_cast<std::size_t>(std::rand()) % weakest]);
            if (n % 2 == 0) {
                targets.push_back(due[static_cast<std::size_t>(std::rand()) % weakest]);
            }
        }
        Drawn drawn = draw(shape, targets);
        if (std::rand() % 2 == 0) {
            std::swap(drawn.first, drawn.second);
        }
        const NumberPair key(std::min(drawn.first, drawn.second),
                             std::max(drawn.first, drawn.second));
        if (usedToday.count(key) > 0) {
            continue;
        }
        const double value = worth(drawn.first, drawn.second, standings, leanings);
        if (!found || value > bestWorth) {
            best = drawn;
            bestWorth = value;
            found = true;
        }
    }
    if (!found) {
        // Every draw was a question already met today: take a fresh random one of the shape.
        best = draw(shape, {});
    }
    return {best.first, best.second};
}
