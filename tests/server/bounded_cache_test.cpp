// The caches' caps: a count and bytes, the least recently used going first.
#include <gtest/gtest.h>

#include <string>

#include "server/bounded_cache.h"

namespace quorl::service {
namespace {

using Cache = BoundedCache<std::string>;

Cache::Ptr value(std::size_t bytes) { return std::make_shared<const std::string>(bytes, 'x'); }

TEST(BoundedCache, KeepsAtMostItsCountAndItsBytesDroppingTheLeastRecentlyUsed) {
    Cache c(3, 1000);
    for (const char* k : {"a", "b", "c"}) c.put(k, value(100), 100);
    ASSERT_TRUE(c.find("a"));  // now the most recent
    c.put("d", value(100), 100);
    EXPECT_EQ(c.count(), 3u);
    EXPECT_FALSE(c.find("b")) << "the least recently used goes first";
    EXPECT_TRUE(c.find("a") && c.find("c") && c.find("d"));

    // Past the bytes (a key counts too): the least recent, "a", goes.
    c.put("big", value(700), 700);
    EXPECT_EQ(c.bytes(), 703u + 101 + 101);
    EXPECT_FALSE(c.find("a"));
    EXPECT_TRUE(c.find("big") && c.find("c") && c.find("d"));

    c.put("huge", value(5000), 5000);  // past the cap alone: not kept, nothing lost
    EXPECT_FALSE(c.find("huge"));
    EXPECT_TRUE(c.find("big"));

    c.put("big", value(10), 10);  // the same key again replaces it
    EXPECT_EQ(c.find("big")->size(), 10u);
    EXPECT_EQ(c.bytes(), 13u + 101 + 101);
}

// Ten thousand different keys, as many share texts or avatars: the cache
// stays within both caps all along.
TEST(BoundedCache, StaysWithinItsCapsWhateverIsAsked) {
    Cache c(256, 64 * 1024);
    std::size_t most = 0;
    for (int i = 0; i < 10000; ++i) {
        c.put("card " + std::to_string(i), value(std::size_t(100 + i % 900)), std::size_t(100 + i % 900));
        most = std::max(most, c.bytes());
        ASSERT_LE(c.count(), 256u);
    }
    EXPECT_LE(most, 64u * 1024);
}

}  // namespace
}  // namespace quorl::service
