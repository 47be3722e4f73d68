// The free-slot pool behind the scheduler's, the trigger sensing's and the
// physics world's tables.

#include <gtest/gtest.h>

#include <vector>

#include "platform/core/SlotPool.h"

TEST(SlotPool, ReusesTheLastReleasedSlotBeforeGrowing) {
    wp::SlotPool pool;
    std::vector<int> table;  // a per-slot array grown the way the pool's users grow theirs
    auto take = [&] {
        uint32_t slot = pool.Acquire();
        if (slot == table.size()) table.push_back(0);
        return slot;
    };
    EXPECT_EQ(take(), 0u);
    EXPECT_EQ(take(), 1u);
    EXPECT_EQ(take(), 2u);
    pool.Release(0);
    pool.Release(2);
    EXPECT_EQ(pool.Live(), 1u);
    EXPECT_EQ(take(), 2u) << "the most recently released first";
    EXPECT_EQ(take(), 0u);
    EXPECT_EQ(take(), 3u) << "then a new slot";
    EXPECT_EQ(pool.Size(), 4u);
    EXPECT_EQ(table.size(), 4u);
    EXPECT_EQ(pool.Live(), 4u);
}
