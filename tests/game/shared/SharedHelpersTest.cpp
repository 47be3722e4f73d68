// The shared helpers: the damage roll, number texts and the scene-object pool.

#include <gtest/gtest.h>

#include <map>

#include "game/shared/DamageRoll.h"
#include "game/shared/NumberText.h"
#include "game/shared/ObjectPool.h"
#include "platform/core/Scene.h"

namespace game {
namespace {

TEST(DamageRoll, TenHitsForNineOrTenAboutEquallyAndElevenAlmostNever) {
    wp::Random random(7);
    std::map<int, int> seen;
    const int n = 40000;
    for (int i = 0; i < n; ++i) ++seen[RollDamage(random, 10)];
    EXPECT_EQ(seen.begin()->first, 9);
    EXPECT_LE(seen.rbegin()->first, 11);
    EXPECT_NEAR(seen[9] / double(n), 0.5, 0.02);
    EXPECT_NEAR(seen[10] / double(n), 0.5, 0.02);
    EXPECT_LT(seen[11], n / 1000);  // only a draw of exactly 11
}

TEST(DamageRoll, StaysWithinTheTruncatedRange) {
    struct Case {
        float damage;
        int low, high;
    } cases[] = {{0, 0, 0}, {0.5f, 0, 0}, {1, 0, 1}, {18, 16, 19}, {100, 90, 110}, {250, 225, 275}};
    wp::Random random(3);
    for (const Case& c : cases) {
        int lo = 1 << 30, hi = -1;
        for (int i = 0; i < 5000; ++i) {
            int d = RollDamage(random, c.damage);
            lo = std::min(lo, d), hi = std::max(hi, d);
        }
        EXPECT_GE(lo, c.low) << c.damage;
        EXPECT_LE(hi, c.high) << c.damage;
        // The bottom comes up; the top is a single draw, so the one below it stands for it.
        EXPECT_EQ(lo, c.low) << c.damage;
        if (c.high > c.low) {
            EXPECT_GE(hi, c.high - 1) << c.damage;
        }
    }
}

TEST(NumberText, PlainShortestDecimals) {
    struct Case {
        float value;
        const char* text;
    } cases[] = {{100, "100"}, {0, "0"}, {-0.0f, "0"}, {0.75f, "0.75"}, {12.7f, "12.7"}, {30, "30"}, {-5, "-5"},
                 {0.1f, "0.1"}, {33.333332f, "33.33333"}, {1234567.8f, "1234568"}, {1e7f, "10000000"},
                 {1e-5f, "0.00001"}, {2.5e-7f, "0.00000025"}};
    for (const Case& c : cases) EXPECT_EQ(FormatNumber(c.value), c.text) << c.value;
    EXPECT_EQ(FormatNumber(255), "255");
    EXPECT_EQ(FormatNumber(-3), "-3");
}

TEST(ObjectPool, HandsOutTheFirstHiddenEntryOrAGrownCopy) {
    wp::Scene scene;
    wp::SceneObject* parent = scene.CreateObject("Canvas");
    parent->transform.SetPosition({10, 0, 0});
    wp::SceneObject* first = scene.CreateObject("Bar", parent);
    first->transform.SetLocalPosition({1, 2, 3});
    std::vector<wp::SceneObject*> pool{first};

    // Every entry shown: the request copies the original, under the parent, keeping its local placement.
    wp::SceneObject* copy = TakeFromPool(pool, *first, parent);
    ASSERT_EQ(pool.size(), 2u);
    EXPECT_EQ(copy, pool[1]);
    EXPECT_NE(copy, first);
    EXPECT_EQ(copy->Parent(), parent);
    EXPECT_EQ(copy->transform.LocalPosition(), wp::vec3(1, 2, 3));

    // Hidden entries are handed out again in list order, never the filtered ones.
    first->SetActive(false);
    copy->SetActive(false);
    EXPECT_EQ(TakeFromPool(pool, *first, parent), first);
    EXPECT_EQ(TakeFromPool(pool, *first, parent, [&](const wp::SceneObject& o) { return &o != first; }), copy);
    EXPECT_EQ(pool.size(), 2u);
}

}  // namespace
}  // namespace game
