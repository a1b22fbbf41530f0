/*
 * Works out each wait from the failures counted so far: next() takes the ceiling before raising
 * the count, so the first wait is bounded by the first wait itself, then scales it by a random
 * share.
 */
#include "school/Backoff.hpp"

#include <algorithm>
#include <memory>
#include <random>
#include <utility>

Backoff::Backoff(Random source, std::chrono::milliseconds firstWait,
                 std::chrono::milliseconds longestWait)
    : random(std::move(source)), first(firstWait), cap(longestWait) {
    if (!random) {
        // Shared because std::function copies its target: copies of the function draw from one
        // engine instead of repeating each other's numbers.
        auto engine = std::make_shared<std::mt19937_64>(std::random_device{}());
        random = [engine] { return std::uniform_real_distribution<double>(0.0, 1.0)(*engine); };
    }
}

std::chrono::milliseconds Backoff::ceiling() const {
    // Doubling stops at the cap; the count itself may grow for weeks without overflowing.
    std::chrono::milliseconds bound = first;
    for (int i = 0; i < count && bound < cap; ++i) {
        bound *= 2;
    }
    // With a first wait of 1 s and a cap of 900 s, ten failures leave the loop at 1024 s, cut to
    // 900 s here.
    return std::min(bound, cap);
}

std::chrono::milliseconds Backoff::next() {
    const std::chrono::milliseconds bound = ceiling();
    ++count;
    const double share = std::clamp(random(), 0.0, 1.0);
    return std::chrono::milliseconds(
        static_cast<long long>(share * static_cast<double>(bound.count())));
}
