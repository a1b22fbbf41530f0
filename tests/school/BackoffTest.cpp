#include "school/Backoff.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <random>
#include <vector>

using std::chrono::milliseconds;

namespace {

// A random source that gives the same share every time.
Backoff::Random always(double share) {
    return [share] { return share; };
}

} // namespace

// Without jitter at its top the waits double from one second and stop at fifteen minutes;
// a success starts them again from one second.
TEST(BackoffTest, WaitsDoubleFromOneSecondUpToFifteenMinutes) {
    Backoff backoff(always(1.0));
    const std::vector<long long> expected = {1000,  2000,   4000,   8000,   16000,  32000,
                                             64000, 128000, 256000, 512000, 900000, 900000};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(backoff.next().count(), expected[i]) << "wait " << i + 1;
    }
    EXPECT_EQ(backoff.failures(), 12);
    // Weeks of failures never overflow the bound.
    for (int i = 0; i < 100000; ++i) {
        backoff.next();
    }
    EXPECT_EQ(backoff.ceiling(), std::chrono::minutes(15));
    backoff.reset();
    EXPECT_EQ(backoff.failures(), 0);
    EXPECT_EQ(backoff.next(), milliseconds(1000));
}

// Full jitter: each wait is the random share of its bound, so two computers seeded apart
// come back at different moments, and one seeded alike waits exactly alike.
TEST(BackoffTest, EachWaitIsTheRandomShareOfItsBound) {
    const std::vector<double> shares = {0.5, 0.0, 0.25, 0.999};
    std::size_t next = 0;
    Backoff backoff([&] { return shares[next++]; });
    EXPECT_EQ(backoff.next(), milliseconds(500));
    EXPECT_EQ(backoff.next(), milliseconds(0));
    EXPECT_EQ(backoff.next(), milliseconds(1000));
    EXPECT_EQ(backoff.next(), milliseconds(7992));

    const auto seeded = [](unsigned seed) {
        auto engine = std::make_shared<std::mt19937_64>(seed);
        return [engine] { return std::generate_canonical<double, 53>(*engine); };
    };
    Backoff first(seeded(7));
    Backoff same(seeded(7));
    Backoff other(seeded(8));
    int differing = 0;
    for (int i = 0; i < 12; ++i) {
        const milliseconds wait = first.next();
        EXPECT_EQ(wait, same.next());
        EXPECT_LE(wait, first.ceiling());
        differing += wait != other.next() ? 1 : 0;
    }
    EXPECT_GT(differing, 6);
}
