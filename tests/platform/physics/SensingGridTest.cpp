#include <gtest/gtest.h>

#include <random>
#include <set>

#include "platform/physics/SensingGrid.h"

namespace wp {
namespace {

struct Box {
    vec3 lo, hi;
};

bool Touching(const Box& a, const Box& b) {
    return !(a.lo.x > b.hi.x || b.lo.x > a.hi.x || a.lo.y > b.hi.y || b.lo.y > a.hi.y || a.lo.z > b.hi.z ||
             b.lo.z > a.hi.z);
}

// What the grid's members are, kept beside it, and a query checked against them.
struct Fixture {
    SensingGrid grid;
    std::vector<SensingGrid::Place> places;
    std::vector<Box> boxes;
    std::vector<bool> in;

    explicit Fixture(float cell) { grid.Reset(cell); }
    void Insert(uint32_t slot, Box b) {
        if (slot >= boxes.size()) {
            boxes.resize(slot + 1);
            in.resize(slot + 1);
            places.resize(slot + 1);
        }
        boxes[slot] = b;
        in[slot] = true;
        grid.Insert(slot, b.lo, b.hi, places);
    }
    void Erase(uint32_t slot) {
        grid.Erase(slot, places);
        in[slot] = false;
    }
    void Expect(Box q, const char* what) {
        std::set<uint32_t> expected, found;
        for (uint32_t s = 0; s < boxes.size(); ++s)
            if (in[s] && Touching(boxes[s], q)) expected.insert(s);
        grid.Query(q.lo, q.hi, [&](uint32_t s) { found.insert(s); });
        ASSERT_EQ(found, expected) << what;
    }
};

// Members of every size and place (wide ones, far-out ones, ones on cell
// borders), many more than the grid first has buckets, some taken out and put
// back elsewhere: every query must report exactly the members it touches.
TEST(SensingGrid, QueriesFindExactlyTheTouchingMembers) {
    std::mt19937 rng(5);
    auto range = [&](float a, float b) { return std::uniform_real_distribution<float>(a, b)(rng); };
    Fixture f(4);
    auto randomBox = [&](uint32_t i) {
        const float half = i % 17 == 0 ? range(9, 30) : range(0.1f, 5);  // 9 and up: wider than two cells
        const vec3 c = i % 29 == 0 ? vec3(range(-1, 1) * 3e8f, 0, 0)     // too far out for a cell number
                       : i % 13 == 0 ? vec3(std::round(range(-40, 40) / 4) * 4, 0, 8)  // on a cell border
                                     : vec3(range(-60, 60), range(-3, 3), range(-60, 60));
        return Box{c - vec3(half, 1, half), c + vec3(half, 1, half)};
    };
    for (uint32_t i = 0; i < 600; ++i) f.Insert(i, randomBox(i));  // past several regrowths
    ASSERT_EQ(f.grid.Size(), 600u);
    for (uint32_t i = 0; i < 600; i += 3) f.Erase(i);
    for (uint32_t i = 0; i < 600; i += 6) f.Insert(i, randomBox(i + 1));
    EXPECT_EQ(f.grid.Size(), 500u);

    const struct {
        const char* what;
        Box q;
    } fixed[] = {
        {"a point", {vec3(0), vec3(0)}},
        {"the whole world", {vec3(-1e9f), vec3(1e9f)}},
        {"far out", {vec3(2e8f, -5, -5), vec3(4e8f, 5, 5)}},
        {"a thin slab above all", {vec3(-100, 3.5f, -100), vec3(100, 3.6f, 100)}},
        {"negative cells", {vec3(-61, -1, -61), vec3(-50, 1, -50)}},
    };
    for (const auto& c : fixed) f.Expect(c.q, c.what);
    for (int i = 0; i < 300; ++i) {
        const vec3 c(range(-70, 70), range(-2, 2), range(-70, 70));
        const vec3 half(range(0, 25), range(0, 2), range(0, 25));
        f.Expect({c - half, c + half}, "random");
    }
}

TEST(SensingGrid, ErasingTheLastMembersEmptiesIt) {
    Fixture f(10);
    f.Insert(0, {vec3(0), vec3(1)});
    f.Insert(1, {vec3(0), vec3(50)});  // wide
    f.Insert(2, {vec3(0.5f), vec3(2)});  // same cell as 0
    f.Erase(0);
    f.Expect({vec3(0), vec3(3)}, "after one left");
    f.Erase(1);
    f.Erase(2);
    EXPECT_EQ(f.grid.Size(), 0u);
    f.Expect({vec3(-100), vec3(100)}, "empty");
    f.Erase(2);  // not a member any more: nothing happens
    EXPECT_EQ(f.grid.Size(), 0u);
}

}  // namespace
}  // namespace wp
