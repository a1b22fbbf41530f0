/*
 * Judges a question's multiplying steps one by one: those that say nothing about the fact are
 * dropped before they use up their box, and a fact already counted does not count again.
 */
#include "record/FactTryCount.hpp"

#include "tutor/Mistake.hpp"

#include <algorithm>

FactTryCount::Counted FactTryCount::take(const Step& step) {
    Counted out;
    const auto isDigit = [](int value) { return value >= 0 && value <= 9; };
    if (!isDigit(step.upper) || !isDigit(step.lower)) {
        return out;
    }
    if (!step.right && step.mistake == kLeftoverDigit) {
        return out;
    }
    const FactVerdict verdict =
        step.right ? FactVerdict::FactRight : factVerdict(mistakeFromName(step.mistake));
    if (verdict == FactVerdict::Neither) {
        return out;
    }
    // A retry at the same box is no first try.
    if (!boxesTried.emplace(step.gridRow, step.gridColumn).second) {
        return out;
    }
    // Ordering the digits makes 7 x 6 and 6 x 7 one fact, (6, 7), so only the first of them
    // counts.
    out.low = std::min(step.upper, step.lower);
    out.high = std::max(step.upper, step.lower);
    out.factRight = verdict == FactVerdict::FactRight;
    out.counts = factsCounted.emplace(out.low, out.high).second;
    return out;
}
