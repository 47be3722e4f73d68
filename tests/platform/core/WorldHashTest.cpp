/*
 * Checks that a scene's hash repeats for equal scenes and shifts when their state is edited. Build
 * makes the same small scene afresh on each call, lets an optional callback alter it, and hashes
 * it last, so a case differs from the base by its own edit alone. A separate test covers the text
 * form of the number.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "platform/core/Scene.h"
#include "platform/core/WorldHash.h"

namespace wp {
namespace {

struct Counter : Component {
    WP_COMPONENT(Counter)
    float health = 100;
    std::vector<int> list{1, 2};
    SceneObject* friendObject = nullptr;
    static void Describe(TypeBuilder<Counter>& t) {
        t.Field("health", &Counter::health).Field("list", &Counter::list).Field("friendObject", &Counter::friendObject);
    }
};

// Two objects, one with a counter that names the other.
uint64_t Build(const std::function<void(SceneObject*, SceneObject*, Counter*)>& change = {}) {
    Scene scene;
    SceneObject* a = scene.CreateObject("A");
    SceneObject* b = scene.CreateObject("B", a);
    a->transform.SetPosition({1, 2, 3});
    Counter* c = b->AddComponent<Counter>();
    c->friendObject = a;
    // An empty std::function tests false, so Build() hashes the untouched scene; calling an empty
    // one would throw.
    if (change) change(a, b, c);
    return WorldHash(scene);
}

TEST(WorldHash, SameWorldSameNumberAndAnyChangeShows) {
    const uint64_t base = Build();
    // The second scene's objects may sit at other addresses, so a hash that took in raw pointers,
    // such as friendObject, could fail here.
    EXPECT_EQ(Build(), base);
    struct Case {
        const char* name;
        std::function<void(SceneObject*, SceneObject*, Counter*)> change;
    };
    const Case cases[] = {
        {"one ulp of a position",
         [](SceneObject* a, SceneObject*, Counter*) { a->transform.SetPosition({1, 2, std::nextafter(3.0f, 4.0f)}); },
         },
        {"a turn", [](SceneObject* a, SceneObject*, Counter*) { a->transform.SetEulerAngles({0, 1, 0}); }},
        {"a scale", [](SceneObject*, SceneObject* b, Counter*) { b->transform.SetLocalScale({2, 2, 2}); }},
        {"switched off", [](SceneObject*, SceneObject* b, Counter*) { b->SetActive(false); }},
        {"a parent switched off", [](SceneObject* a, SceneObject*, Counter*) { a->SetActive(false); }},
        {"a renamed object", [](SceneObject*, SceneObject* b, Counter*) { b->SetName("C"); }},
        {"a field", [](SceneObject*, SceneObject*, Counter* c) { c->health = 99; }},
        {"an array element", [](SceneObject*, SceneObject*, Counter* c) { c->list[1] = 3; }},
        {"a reference", [](SceneObject*, SceneObject*, Counter* c) { c->friendObject = nullptr; }},
        {"a disabled component", [](SceneObject*, SceneObject*, Counter* c) { c->SetEnabled(false); }},
    };
    for (const Case& c : cases) EXPECT_NE(Build(c.change), base) << c.name;
    // Relies on B's local position being zero by default. -0.0f equals 0 but differs in its sign
    // bit, so hashing the raw bits would tell them apart.
    EXPECT_EQ(Build([](SceneObject*, SceneObject* b, Counter*) { b->transform.SetLocalPosition({-0.0f, 0, 0}); }),
              base)
        << "-0 counts as 0";
}

TEST(WorldHash, TextIsSixteenHexDigits) {
    // Eight significant digits get eight leading zeros.
    EXPECT_EQ(HashText(0x1234abcdull), "000000001234abcd");
    EXPECT_EQ(HashText(~0ull), "ffffffffffffffff");
}

}  // namespace
}  // namespace wp
