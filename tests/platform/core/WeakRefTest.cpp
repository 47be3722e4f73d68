// Weak references to objects and components, and removing single components.

#include <gtest/gtest.h>

#include <functional>

#include "platform/core/KeptObjects.h"
#include "platform/core/WeakRef.h"
#include "tests/platform/core/Recorder.h"

using namespace wptest;
using wp::Scene;
using wp::SceneObject;
using wp::WeakRef;

namespace {

// A parent with a child; the child carries the recorder the references point at.
struct Family {
    Journal j;  // outlives the scene, whose teardown still logs
    // Held by pointer so that a case can destroy the scene while the test still holds its
    // references.
    std::unique_ptr<Scene> scene = std::make_unique<Scene>();
    SceneObject* parent = scene->CreateObject("parent");
    SceneObject* child = scene->CreateObject("child", parent);
    Recorder* rec = AddRecorder(child, j, "rec");
    Recorder* sibling = AddRecorder(child, j, "sib");

    Family() {
        // The scene to load builds only "next", so loading it removes the whole family.
        scene->RegisterScene(0, [] { return std::make_unique<wp::FunctionSceneJob>([](Scene& s) { s.CreateObject("next"); }); });
    }
};

struct EndCase {
    const char* name;
    // Carries out one way of ending, or not ending, the targets. It may destroy any part of the
    // family, so the raw pointers in it must not be followed afterwards.
    std::function<void(Family&)> act;
    bool objectGone;     // the child object's reference is empty afterwards
    bool componentGone;  // the recorder's reference is empty afterwards
};
// GoogleTest finds this overload through the namespace of EndCase and prints the case by its name
// instead of as raw bytes.
void PrintTo(const EndCase& c, std::ostream* os) { *os << c.name; }

}  // namespace

class WeakRefEnds : public ::testing::TestWithParam<EndCase> {};

TEST_P(WeakRefEnds, EmptyExactlyWhenTheTargetIsGone) {
    Family f;
    // Both references are taken while the targets live and checked once, so an empty result later
    // can only come from the action.
    WeakRef<SceneObject> object = f.child;
    WeakRef<Recorder> component = f.rec;
    ASSERT_EQ(object.Get(), f.child);
    ASSERT_EQ(component.Get(), f.rec);
    GetParam().act(f);
    // Comparing with the expected flag tests both directions: a reference must empty when its
    // target goes and must not empty when it stays.
    EXPECT_EQ(object.Get() == nullptr, GetParam().objectGone);
    EXPECT_EQ(component.Get() == nullptr, GetParam().componentGone);
}

// The cases come in contrasting groups. Destroy with and without a Step shows that a reference
// stays filled until the frame ends, and removing the recorder or its sibling shows that a
// component's reference follows that component and not its object. The last argument turns the
// case name into the test name, so names may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Core, WeakRefEnds,
    ::testing::Values(
        EndCase{"DeactivatingKeepsThem", [](Family& f) { f.parent->SetActive(false); f.scene->Step(0.02f); }, false, false},
        EndCase{"DestroyWaitsForTheEndOfTheFrame", [](Family& f) { f.scene->Destroy(f.child); }, false, false},
        EndCase{"DestroyAtTheEndOfTheFrame", [](Family& f) { f.scene->Destroy(f.child); f.scene->Step(0.02f); }, true, true},
        EndCase{"DestroyImmediate", [](Family& f) { f.scene->DestroyImmediate(f.child); }, true, true},
        EndCase{"DestroyedWithItsParent", [](Family& f) { f.scene->DestroyImmediate(f.parent); }, true, true},
        EndCase{"ComponentRemovedObjectStays",
                [](Family& f) { f.scene->Destroy(f.rec); f.scene->Step(0.02f); }, false, true},
        EndCase{"SiblingRemovedBothStay",
                [](Family& f) { f.scene->DestroyImmediate(f.sibling); }, false, false},
        EndCase{"SceneLoad", [](Family& f) { f.scene->LoadSceneNow(0); }, true, true},
        EndCase{"SceneDestroyed", [](Family& f) { f.scene.reset(); }, true, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(WeakRef, MadeFromADestroyedOrNoTargetIsEmpty) {
    Family f;
    EXPECT_FALSE(WeakRef<Recorder>());
    EXPECT_FALSE(WeakRef<Recorder>(nullptr));
    // Removing one component must not disturb a reference made afterwards to the object that
    // carried it.
    f.scene->DestroyImmediate(f.sibling);
    WeakRef<SceneObject> object = f.child;
    f.scene->Destroy(f.child);
    f.scene->Step(0.02f);
    EXPECT_FALSE(object);
    // The parent outlives its child, and a weak reference compares directly with a plain pointer.
    EXPECT_TRUE(WeakRef<SceneObject>(f.parent) == f.parent);
}

// A callback held by an object kept across loads (a button on a kept canvas,
// an ad gateway's reward action) that points into the scene being replaced.
TEST(WeakRef, CallbackHeldAcrossALoadNeverReachesTheFreedComponent) {
    // Declared before the scene, as the recorder in it still logs during teardown.
    Journal j;
    Scene scene;
    scene.RegisterScene(0, [&j] {
        return std::make_unique<wp::FunctionSceneJob>([&j](Scene& s) { AddRecorder(s.CreateObject("menu"), j, "menu"); });
    });
    scene.RegisterScene(1, [] { return std::make_unique<wp::FunctionSceneJob>([](Scene& s) { s.CreateObject("game"); }); });
    ASSERT_TRUE(scene.LoadSceneNow(0));
    auto* menu = scene.Find("menu")->GetComponent<Recorder>();
    // The two forms of weak callback: one binds a member function, the other a function that
    // receives the live component followed by the call's own argument.
    std::function<void()> ping = wp::WeakCallback(menu, &Recorder::Ping);
    std::function<void(int)> add = wp::WeakCallback<int>(menu, [](Recorder& r, int n) { r.Add(n); });
    // Shows that both callbacks work while the target lives; otherwise the silence after the load
    // would prove nothing.
    ping();
    add(2);
    EXPECT_EQ(menu->count, 2);
    EXPECT_EQ(Only(j, "menu.Ping"), (Journal{"menu.Ping"}));

    ASSERT_TRUE(scene.LoadSceneNow(1));
    // The load has just logged the menu's teardown. Once that is cleared, any entry must come from
    // the callbacks. The pointer menu dangles by now, so its count can no longer be read.
    j.clear();
    ping();  // under the sanitizers a call into the freed recorder would stop the test here
    add(2);
    EXPECT_TRUE(j.empty());
}

// ---- removing single components ----

TEST(RemoveComponent, DeferredToTheEndOfTheFrameWithDisableThenDestroy) {
    Journal j;
    Scene scene;
    auto* o = scene.CreateObject("o");
    auto* rec = AddRecorder(o, j, "rec");
    auto* other = AddRecorder(o, j, "other");
    // The scheduled call and the sequence are both unfinished at the time of removal, so either
    // would log later if it outlived the component.
    rec->Schedule("Ping", 0.1f);
    rec->StartSequence("Count", 10);
    // Uses up the first-frame callback and Count1, which is why the list checked after the next
    // step has no OnFirstFrame and shows Count2.
    scene.Step(0.02f);
    j.clear();

    scene.Destroy(rec);
    scene.Destroy(rec);  // asking twice removes it once
    EXPECT_EQ(o->GetComponent<Recorder>(), rec) << "still there until the end of the frame";
    scene.Step(0.02f);
    // Its frame callbacks still ran in this frame; then it went.
    EXPECT_EQ(Only(j, "rec"), (Journal{"rec.OnPhysicsStep", "rec.OnFrame", "rec.Count2", "rec.OnLateFrame", "rec.OnDisable",
                                 "rec.OnDestroy"}));
    // Only the one component goes; the object and the second recorder stay.
    ASSERT_EQ(o->Components().size(), 1u);
    EXPECT_EQ(o->GetComponent<Recorder>(), other);
    j.clear();
    // These 0.2 seconds go past the 0.1 at which the removed recorder's Ping was due.
    for (int i = 0; i < 10; ++i) scene.Step(0.02f);
    EXPECT_TRUE(Only(j, "rec").empty()) << "its scheduled call and its sequence ended with it";
    EXPECT_FALSE(Only(j, "other.OnFrame").empty()) << "its sibling goes on";
    EXPECT_TRUE(o->ActiveInHierarchy());
}

TEST(RemoveComponent, DisabledOrOnAnInactiveObjectGetsOnlyItsDestroy) {
    Journal j;
    Scene scene;
    auto* o = scene.CreateObject("o");
    auto* disabled = AddRecorder(o, j, "disabled");
    // Its OnDisable comes now, before the journal is cleared, so the removal must not send a
    // second one.
    disabled->SetEnabled(false);
    auto* sleeper = scene.CreateObject("sleeper");
    sleeper->SetActive(false);
    // Added to an object that is already inactive, so its OnCreate has not run and there is
    // nothing for an OnDestroy to match.
    auto* neverCreated = AddRecorder(sleeper, j, "never");
    j.clear();
    scene.Destroy(disabled);
    scene.Destroy(neverCreated);
    scene.Step(0.02f);
    EXPECT_EQ(j, (Journal{"disabled.OnDestroy"})) << "a component that was never created gets no callback";
    EXPECT_TRUE(o->Components().empty());
    EXPECT_TRUE(sleeper->Components().empty());
}

TEST(RemoveComponent, ItsObjectDestroyedOrReplacedInTheSameFrameWins) {
    Journal j;
    Scene scene;
    // Builds nothing, so whatever is left after the load would have to come from the old scene.
    scene.RegisterScene(0, [] { return std::make_unique<wp::FunctionSceneJob>([](Scene&) {}); });
    auto* a = scene.CreateObject("a");
    auto* inA = AddRecorder(a, j, "a");
    auto* b = scene.CreateObject("b");
    auto* inB = AddRecorder(b, j, "b");
    scene.Step(0.02f);
    j.clear();
    // Both removals wait for the end of the same frame, and the component is reached by each of
    // them.
    scene.Destroy(inA);
    scene.Destroy(a);
    scene.Step(0.02f);
    EXPECT_EQ(Only(j, "a.OnD"), (Journal{"a.OnDisable", "a.OnDestroy"})) << "each callback once";
    EXPECT_EQ(scene.Find("a"), nullptr);

    scene.Destroy(inB);
    scene.LoadScene(0);  // between frames: at once, taking b along
    EXPECT_EQ(Only(j, "b.OnD"), (Journal{"b.OnDisable", "b.OnDestroy"}));
    scene.Step(0.02f);  // the queued removal must not reach the freed component
    EXPECT_EQ(Only(j, "b.OnD").size(), 2u);
    EXPECT_TRUE(scene.Roots().empty());
}

TEST(RemoveComponent, ImmediateRemovalForTools) {
    Journal j;
    Scene scene;
    auto* o = scene.CreateObject("o");
    auto* rec = AddRecorder(o, j, "rec");
    scene.Destroy(rec);
    // Overtakes the removal queued on the line before, which is still in the queue when the
    // component is gone.
    scene.DestroyImmediate(rec);
    EXPECT_TRUE(o->Components().empty());
    scene.Step(0.02f);  // the queued removal must not touch it again
    EXPECT_EQ(Only(j, "rec.OnDestroy").size(), 1u);
}

// ---- the running scene and kept objects ----

TEST(RunningScene, IsTheSteppingSceneElseTheLastUsed) {
    // Holds only if no scene from an earlier test in the same process is still alive.
    EXPECT_EQ(Scene::Current(), nullptr);
    auto first = std::make_unique<Scene>();
    EXPECT_EQ(Scene::Current(), first.get());
    auto second = std::make_unique<Scene>();
    EXPECT_EQ(Scene::Current(), second.get()) << "the newest";
    first->Step(0.02f);
    EXPECT_EQ(Scene::Current(), first.get()) << "the last stepped";
    // Destroying a scene that is not the current one changes nothing.
    second.reset();
    EXPECT_EQ(Scene::Current(), first.get());
    first.reset();
    EXPECT_EQ(Scene::Current(), nullptr);
    // Without a running scene there is no keeper of kept objects either, so callers get null.
    EXPECT_EQ(wp::KeptObjects::Running(), nullptr);
}

namespace {

// One instance for the whole run, found by a static accessor that makes it
// when none exists: the pattern of the game's ad gateway.
class Gateway : public wp::Component {
    WP_COMPONENT(Gateway)
    int requests = 0;
    static Gateway* Instance() {
        // The reference empties by itself when the instance is destroyed with its scene, so the
        // next call makes a new one. A plain pointer would dangle here instead.
        if (Gateway* g = instance_.Get()) return g;
        // Needs a running scene, because Running gives null without one and the result is used at
        // once. The object it returns is already kept, so the instance survives later loads.
        SceneObject* o = wp::KeptObjects::Running()->FindOrCreate("Gateway");
        Gateway* made = o->AddComponent<Gateway>();
        instance_ = made;
        return made;
    }
    static inline WeakRef<Gateway> instance_;

protected:
    void OnPhysicsStep() override { ++requests; }
};

}  // namespace

TEST(KeptObjects, SingleInstanceMadeOnDemandSurvivesLoadsAndItsScene) {
    Journal j;
    // The static reference outlives each scene, so the second run shows that the accessor recovers
    // after its instance has gone.
    for (int run = 0; run < 2; ++run) {
        Scene scene;
        scene.RegisterScene(0, [&j] {
            return std::make_unique<wp::FunctionSceneJob>([&j](Scene& s) { AddRecorder(s.CreateObject("menu"), j, "menu"); });
        });
        scene.RegisterScene(1, [] { return std::make_unique<wp::FunctionSceneJob>([](Scene& s) { s.CreateObject("game"); }); });
        ASSERT_TRUE(scene.LoadSceneNow(0));
        Gateway* g = Gateway::Instance();
        EXPECT_EQ(g->Object()->GetScene().Find("Gateway"), g->Object()) << "run " << run << ": made in the running scene";
        EXPECT_EQ(Gateway::Instance(), g);
        scene.Step(0.04f);
        // Physics steps are 0.02 apart, so one frame of 0.04 makes two of them, and the frame of
        // 0.02 after the load makes the third.
        EXPECT_EQ(g->requests, 2);
        ASSERT_TRUE(scene.LoadSceneNow(1));
        EXPECT_EQ(scene.Find("menu"), nullptr);
        EXPECT_EQ(Gateway::Instance(), g) << "the same instance after the load";
        scene.Step(0.02f);
        EXPECT_EQ(g->requests, 3) << "with its state, still called";
        EXPECT_EQ(scene.GetSystem<wp::KeptObjects>().All(), (std::vector<SceneObject*>{g->Object()}));
    }  // the scene goes: the next run's accessor makes a fresh instance in the next scene
}

TEST(KeptObjects, KeepingAChildMovesItToTheRootInPlace) {
    Scene scene;
    scene.RegisterScene(0, [] { return std::make_unique<wp::FunctionSceneJob>([](Scene&) {}); });
    auto& kept = scene.GetSystem<wp::KeptObjects>();
    auto* parent = scene.CreateObject("parent");
    parent->transform.SetPosition({10, 0, 0});
    auto* child = scene.CreateObject("child", parent);
    child->transform.SetLocalPosition({1, 2, 3});
    kept.Keep(child);
    // Keeping the same object again is harmless.
    kept.Keep(child);
    EXPECT_EQ(child->Parent(), nullptr);
    // Leaving the parent must not move the object: 10 + 1 gives x = 11, the same place in the
    // world as before.
    EXPECT_EQ(child->transform.Position(), wp::vec3(11, 2, 3));
    EXPECT_TRUE(kept.IsKept(child));
    EXPECT_FALSE(kept.IsKept(parent));
    ASSERT_TRUE(scene.LoadSceneNow(0));
    // The parent was not kept, so the load removes it, and the child escapes only because it no
    // longer hangs below it.
    EXPECT_EQ(scene.Roots(), (std::vector<SceneObject*>{child}));
    EXPECT_EQ(kept.Find("child"), child);
    EXPECT_EQ(kept.Find("parent"), nullptr);

    scene.DestroyImmediate(child);
    EXPECT_EQ(kept.Find("child"), nullptr) << "a destroyed kept object is no longer listed";
    // With the old one gone this makes a new object, kept from the start, and the same call below
    // finds it again instead of making another.
    SceneObject* fresh = kept.FindOrCreate("child");
    EXPECT_TRUE(kept.IsKept(fresh));
    EXPECT_TRUE(fresh->ActiveInHierarchy());
    EXPECT_EQ(kept.FindOrCreate("child"), fresh);
}
