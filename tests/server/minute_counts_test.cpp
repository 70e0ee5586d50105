// The flood limits' counts: per key and minute, and as cheap with a million
// keys as with a thousand.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "server/minute_counts.h"

namespace quorl::service {
namespace {

TEST(MinuteCounts, CountsEachKeyWithinItsMinute) {
    MinuteCounts c;
    const MinuteCounts::Seconds t = 6000;  // a minute's start
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(c.count("a", 3, t + 10 * i));
    EXPECT_FALSE(c.count("a", 3, t + 59));
    EXPECT_TRUE(c.count("b", 3, t + 59));  // another key
    c.take_back("a", t + 30);
    EXPECT_TRUE(c.count("a", 3, t + 31));
    EXPECT_FALSE(c.count("a", 3, t + 32));
    EXPECT_TRUE(c.count("a", 3, t + 60));  // the next minute
    c.take_back("a", t + 59);              // a minute already over: nothing
    EXPECT_TRUE(c.count("a", 3, t + 61));
    EXPECT_TRUE(c.count("a", 3, t + 62));
    EXPECT_FALSE(c.count("a", 3, t + 63));
}

// A million keys in one minute: the last counts cost what the first did, and
// the next minute's counts forget the ended ones as they go.
TEST(MinuteCounts, ACountCostsTheSameAtAMillionKeys) {
    using Clock = std::chrono::steady_clock;
    MinuteCounts c;
    const MinuteCounts::Seconds t = 6000;
    auto time_counts = [&](int from, int n, MinuteCounts::Seconds now) {
        auto t0 = Clock::now();
        for (int i = from; i < from + n; ++i) c.count("post:" + std::to_string(i), 10, now);
        return std::chrono::duration<double>(Clock::now() - t0).count();
    };
    const double first = time_counts(0, 20000, t);
    time_counts(20000, 960000, t);
    const double last = time_counts(980000, 20000, t + 30);
    EXPECT_EQ(c.keys(), 1000000u);
    EXPECT_LT(last, first * 5 + 0.05) << "first 20,000: " << first << " s, last 20,000: " << last << " s";
    // Each count in the next minute forgets two ended windows: after 250,000
    // half the million are gone, after 500,000 all of them.
    time_counts(0, 250000, t + 60);
    EXPECT_EQ(c.keys(), 750000u);
    time_counts(250000, 250000, t + 61);
    EXPECT_EQ(c.keys(), 500000u);
}

}  // namespace
}  // namespace quorl::service
