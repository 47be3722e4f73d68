/*
 * Builds small scenes from nothing, hashes them with WorldHash and compares the numbers. Build and
 * Hunt each make a fresh scene, apply an optional change as the last step before hashing, and
 * return the hash, so two results differ by that change alone. The first covers transforms, object
 * state and described fields; the second covers state reported through State and VisitState,
 * waiting calls and sequences, clocks and random sources. Both tests first check that an unchanged
 * world repeats its number, since otherwise the inequality checks would prove nothing. The objects
 * handed to a change die with the scene when the helper returns.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "platform/core/Scene.h"
#include "platform/core/WeakRef.h"
#include "platform/core/WorldHash.h"

namespace wp {
namespace {

struct Counter : Component {
    WP_COMPONENT(Counter)
    float health = 100;
    std::vector<int> list{1, 2};
    SceneObject* friendObject = nullptr;
    // Covers a plain number, an array and an object reference, and the test below changes one of
    // each.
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
    // An empty std::function converts to false; calling it would throw std::bad_function_call.
    if (change) change(a, b, c);
    return WorldHash(scene);
}

TEST(WorldHash, SameWorldSameNumberAndAnyChangeShows) {
    const uint64_t base = Build();
    EXPECT_EQ(Build(), base);
    struct Case {
        const char* name;
        std::function<void(SceneObject*, SceneObject*, Counter*)> change;
    };
    // The first case moves z from 3 to the next float, about 0.00000024 higher, so rounding
    // positions before hashing would fail it.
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
    // The two zeros compare equal but differ in their sign bit, so hashing raw bytes would tell
    // them apart.
    EXPECT_EQ(Build([](SceneObject*, SceneObject* b, Counter*) { b->transform.SetLocalPosition({-0.0f, 0, 0}); }),
              base)
        << "-0 counts as 0";
}

// A component whose behaviour rests on state no file holds.
class Stalker : public Component {
    WP_COMPONENT(Stalker)
public:
    // State is given in three forms: a data member, a const member function and a callable. The Op
    // name is the text the cases pass to Schedule.
    static void Describe(TypeBuilder<Stalker>& t) {
        t.Op("Pounce", &Stalker::Pounce);
        t.State("crouched", &Stalker::crouched_).State("patience", &Stalker::Patience);
        t.State("prey", &Stalker::prey_).State("since", &Stalker::since_).State("draws", &Stalker::draws_);
        // Reports the number of marks, not their text: adding "tree" takes it from 0 to 1, while
        // replacing one mark by another would leave it as it is.
        t.State("marks", [](const Stalker& s) { return int(s.marks_.size()); });
    }
    // Empty on purpose of the test: what counts is a call to it still waiting, not its effect.
    void Pounce() {}
    bool crouched_ = false;
    float Patience() const { return patience_; }
    float patience_ = 2;
    WeakRef<SceneObject> prey_;
    double since_ = 0;
    // The fixed seed starts every Stalker at the same point, which the repeat check needs.
    Random draws_{3};
    std::vector<std::string> marks_;
};

// Holds what no component does, like the input or the profile.
class Weather : public SceneSystem {
public:
    explicit Weather(Scene&) {}
    float wind = 0;
    void VisitState(FieldVisitor& v) const override {
        // The visitor gets a local copy, so nothing it does to the value reaches wind.
        float w = wind;
        v.Value("wind", w, AnyValue("m/s"));
    }
};
// Has no state of its own; it is the second system that lets Hunt swap the order of creation.
class Tide : public SceneSystem {
public:
    explicit Tide(Scene&) {}
};

// Hunt hashes right after the change that starts this, with no step between, so the three second
// wait is still pending.
Sequence Lurk() { co_await Wait(3); }

uint64_t Hunt(const std::function<void(Scene&, Stalker*)>& change = {}, bool tideFirst = false) {
    Scene scene;
    // Making Tide here puts it ahead of Weather; the later request for Tide then finds it already
    // made.
    if (tideFirst) scene.GetSystem<Tide>();
    scene.GetSystem<Weather>();
    scene.GetSystem<Tide>();
    SceneObject* prey = scene.CreateObject("Prey");
    Stalker* s = scene.CreateObject("Stalker")->AddComponent<Stalker>();
    s->prey_ = prey;
    // The step comes before the change, so a call scheduled by a change is still waiting when the
    // hash is taken.
    scene.Step(0.02f);
    if (change) change(scene, s);
    return WorldHash(scene);
}

TEST(WorldHash, StateOutsideTheFieldsShows) {
    const uint64_t base = Hunt();
    EXPECT_EQ(Hunt(), base);
    EXPECT_EQ(Hunt({}, true), base) << "the order systems were made in does not count";
    struct Case {
        const char* name;
        std::function<void(Scene&, Stalker*)> change;
    };
    // The smallest double above zero, about 4.9e-324, stands for the one ulp change; narrowing to
    // float would turn it back into 0.
    const Case cases[] = {
        {"a private flag", [](Scene&, Stalker* s) { s->crouched_ = true; }},
        {"a value read through a member function", [](Scene&, Stalker* s) { s->patience_ = 2.5f; }},
        {"a weak reference's target gone", [](Scene& sc, Stalker*) { sc.DestroyImmediate(sc.Find("Prey")); }},
        {"a double by one ulp", [](Scene&, Stalker* s) { s->since_ = std::nextafter(0.0, 1.0); }},
        {"a component's own random source", [](Scene&, Stalker* s) { s->draws_.NextU32(); }},
        {"a value worked out by a callable", [](Scene&, Stalker* s) { s->marks_.push_back("tree"); }},
        {"a waiting call", [](Scene&, Stalker* s) { s->Schedule("Pounce", 1); }},
        {"a waiting sequence", [](Scene&, Stalker* s) { s->StartSequence("lurk", Lurk()); }},
        {"the scene's random source", [](Scene& sc, Stalker*) { sc.random.NextU32(); }},
        {"the time scale", [](Scene& sc, Stalker*) { sc.time.timeScale = 0.2f; }},
        {"the game time", [](Scene& sc, Stalker*) { sc.time.gameTime += 1e-12; }},
        {"a system's state", [](Scene& sc, Stalker*) { sc.GetSystem<Weather>().wind = 1; }},
    };
    for (const Case& c : cases) EXPECT_NE(Hunt(c.change), base) << c.name;
    // Both worlds hold one waiting Pounce and differ only in its delay, so hashing just the name
    // or the number of calls would not separate them.
    EXPECT_NE(Hunt([](Scene&, Stalker* s) { s->Schedule("Pounce", 1); }),
              Hunt([](Scene&, Stalker* s) { s->Schedule("Pounce", 2); }))
        << "a waiting call's time left";
    EXPECT_EQ(Hunt([](Scene&, Stalker* s) { s->since_ = -0.0; }), base) << "-0 counts as 0";
}

TEST(WorldHash, TextIsSixteenHexDigits) {
    // Eight significant digits are padded with zeros to sixteen; the all-ones value below fills
    // the width without padding.
    EXPECT_EQ(HashText(0x1234abcdull), "000000001234abcd");
    EXPECT_EQ(HashText(~0ull), "ffffffffffffffff");
}

}  // namespace
}  // namespace wp
