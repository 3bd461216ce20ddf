// The Lua state's allocator: blocks keep their bytes across every kind of reallocation.
#include "engine/lua/BlockPool.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

namespace {

using lua::detail::BlockPool;

struct Block {
    uint8_t* data;
    size_t size;
    uint8_t seed;
};

void Fill(const Block& b) {
    for (size_t i = 0; i < b.size; ++i)
        b.data[i] = static_cast<uint8_t>(b.seed + i);
}

bool Intact(const Block& b, size_t size) {
    for (size_t i = 0; i < size; ++i) {
        if (b.data[i] != static_cast<uint8_t>(b.seed + i))
            return false;
    }
    return true;
}

TEST(BlockPoolTest, BlocksKeepTheirBytesThroughGrowingShrinkingAndReuse) {
    for (bool pooled : {true, false}) {
        BlockPool pool(pooled);
        std::mt19937 random(7);
        std::vector<Block> live;
        // Sizes on both sides of the small-block limit, so blocks move between the two kinds.
        std::uniform_int_distribution<size_t> size(1, 2 * BlockPool::kMaxSmall);
        for (int step = 0; step < 20000; ++step) {
            int action = static_cast<int>(random() % 3);
            if (live.empty() || action == 0) {
                Block b{nullptr, size(random), static_cast<uint8_t>(random())};
                b.data =
                    static_cast<uint8_t*>(pool.Reallocate(nullptr, 5 /* a type tag */, b.size));
                ASSERT_NE(b.data, nullptr);
                Fill(b);
                live.push_back(b);
            } else if (action == 1) {
                Block& b = live[random() % live.size()];
                size_t newSize = size(random);
                b.data = static_cast<uint8_t*>(pool.Reallocate(b.data, b.size, newSize));
                ASSERT_TRUE(Intact(b, std::min(b.size, newSize))) << "step " << step;
                b.size = newSize;
                Fill(b);
            } else {
                size_t at = random() % live.size();
                ASSERT_TRUE(Intact(live[at], live[at].size)) << "step " << step;
                EXPECT_EQ(pool.Reallocate(live[at].data, live[at].size, 0), nullptr);
                live.erase(live.begin() + static_cast<std::ptrdiff_t>(at));
            }
        }
        for (const Block& b : live) {
            EXPECT_TRUE(Intact(b, b.size));
            pool.Reallocate(b.data, b.size, 0);
        }
        if (pooled) {
            EXPECT_GT(pool.slabCount(), 0u);
            EXPECT_LT(pool.slabCount(), 40u) << "freed blocks are reused";
        }
    }
}

}  // namespace
