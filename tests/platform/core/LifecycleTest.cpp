// The lifecycle rules of components: when each callback runs.

#include <gtest/gtest.h>

#include "tests/platform/core/Recorder.h"

using namespace wptest;
using wp::Scene;

// Outside a batch, AddComponent runs OnCreate and OnEnable before it returns, so a recorder gets
// its journal too late to log them. That is why tests that check these two callbacks add their
// recorders inside a batch.
TEST(Lifecycle, CreatedAndEnabledAtOnceOnAnActiveObject) {
    Journal j;  // outlives the scene, whose teardown still logs
    Scene scene;
    auto* o = scene.CreateObject("a");
    AddRecorder(o, j, "a");  // the journal is attached after OnCreate ran
    EXPECT_TRUE(j.empty());
    auto* r = o->AddComponent<Recorder>();
    EXPECT_TRUE(r->Enabled());
    EXPECT_TRUE(r->IsActiveAndEnabled());
}

TEST(Lifecycle, CreatedOnlyWhenTheObjectFirstBecomesActive) {
    Journal j;  // outlives the scene, whose teardown still logs
    Scene scene;
    auto* parent = scene.CreateObject("parent");
    parent->SetActive(false);
    auto* child = scene.CreateObject("child", parent);
    // The batch makes sure the journal is attached before any callback could run. EndBatch then
    // still runs none, because the parent is inactive.
    scene.BeginBatch();
    AddRecorder(child, j, "c");
    scene.EndBatch();
    EXPECT_TRUE(j.empty()) << "nothing runs while an ancestor is inactive";
    parent->SetActive(true);
    EXPECT_EQ(j, (Journal{"c.OnCreate", "c.OnEnable"}));
    // Switching an ancestor off and on repeats only OnDisable and OnEnable.
    parent->SetActive(false);
    parent->SetActive(true);
    EXPECT_EQ(j, (Journal{"c.OnCreate", "c.OnEnable", "c.OnDisable", "c.OnEnable"})) << "created only once";
}

TEST(Lifecycle, DisabledComponentIsCreatedButNotEnabled) {
    Journal j;  // outlives the scene, whose teardown still logs
    Scene scene;
    auto* o = scene.CreateObject("a");
    scene.BeginBatch();
    auto* r = AddRecorder(o, j, "a");
    // Disabled before the batch ends, so OnCreate has not run yet. It still runs, since it depends
    // on the object being active and not on the component being enabled.
    r->SetEnabled(false);
    scene.EndBatch();
    EXPECT_EQ(j, (Journal{"a.OnCreate"}));
    r->SetEnabled(true);
    EXPECT_EQ(j, (Journal{"a.OnCreate", "a.OnEnable"}));
    r->SetEnabled(false);
    EXPECT_EQ(j.back(), "a.OnDisable");
}

TEST(Lifecycle, FirstFrameOnceBeforeTheFirstEachFrameCall) {
    Journal j;  // outlives the scene, whose teardown still logs
    Scene scene;
    auto* o = scene.CreateObject("a");
    scene.BeginBatch();
    auto* r = AddRecorder(o, j, "a");
    scene.EndBatch();
    j.clear();
    // The two frames add up to 0.011, below the physics step of 0.02, so time carried over cannot
    // trigger a physics callback in the second one either.
    scene.Step(0.01f);  // shorter than a physics step: no physics callback
    scene.Step(0.001f);
    EXPECT_EQ(j, (Journal{"a.OnFirstFrame", "a.OnFrame", "a.OnLateFrame", "a.OnFrame", "a.OnLateFrame"}));
    r->SetEnabled(false);
    r->SetEnabled(true);
    // Drops the OnDisable and OnEnable just logged, leaving only what the next frame adds.
    j.clear();
    scene.Step(0.001f);
    EXPECT_EQ(j, (Journal{"a.OnFrame", "a.OnLateFrame"})) << "first frame runs once per component";
}

// The frame stepped while the recorder is off must not use up its OnFirstFrame; that comes in the
// first frame after it is enabled again.
TEST(Lifecycle, FirstFrameWaitsWhileDisabledBeforeIt) {
    Journal j;  // outlives the scene, whose teardown still logs
    Scene scene;
    auto* o = scene.CreateObject("a");
    scene.BeginBatch();
    auto* r = AddRecorder(o, j, "a");
    scene.EndBatch();
    r->SetEnabled(false);
    j.clear();
    scene.Step(0.001f);
    EXPECT_TRUE(j.empty());
    r->SetEnabled(true);
    j.clear();
    scene.Step(0.001f);
    EXPECT_EQ(j, (Journal{"a.OnFirstFrame", "a.OnFrame", "a.OnLateFrame"}));
}

// The recorders are added in mixed order, b first, so a pass that followed the order of adding
// would fail. The expected order is by object, as created, and within an object by component, as
// added.
TEST(Lifecycle, EachFrameRunsInSceneOrderThenComponentOrder) {
    Journal j;  // outlives the scene, whose teardown still logs
    Scene scene;
    auto* a = scene.CreateObject("a");
    auto* b = scene.CreateObject("b");
    AddRecorder(b, j, "b1");
    AddRecorder(a, j, "a1");
    AddRecorder(b, j, "b2");
    AddRecorder(a, j, "a2");
    scene.Step(0.001f);
    Journal frames;
    // The dot and full name matter: ".OnFrame" is not part of ".OnFirstFrame" or ".OnLateFrame",
    // so only the calls of one pass remain.
    for (auto& e : j)
        if (e.find(".OnFrame") != std::string::npos) frames.push_back(e);
    EXPECT_EQ(frames, (Journal{"a1.OnFrame", "a2.OnFrame", "b1.OnFrame", "b2.OnFrame"}));
}

// Adds an object with a recorder during its own OnFrame, once.
class Spawner : public wp::Component {
    WP_COMPONENT(Spawner)
    Journal* journal = nullptr;
    // Doubles as the flag that keeps later frames from adding another object.
    wp::SceneObject* spawned = nullptr;

protected:
    // Runs in the middle of the frame pass, so the new object is added to the scene while the
    // scene is going through it. The journal must be set before the first step, as it is used
    // without a check.
    void OnFrame() override {
        if (spawned) return;
        spawned = GetScene().CreateObject("late");
        AddRecorder(spawned, *journal, "late");
        journal->push_back("spawned");
    }
};

TEST(Lifecycle, ObjectsAddedDuringAPassJoinFromTheNextPass) {
    Journal j;  // outlives the scene, whose teardown still logs
    Scene scene;
    auto* s = scene.CreateObject("spawner")->AddComponent<Spawner>();
    s->journal = &j;
    // The new object is left out of the late pass of this frame too, as its OnFirstFrame has not
    // run; the next step brings all three callbacks in order.
    scene.Step(0.001f);
    EXPECT_EQ(j, (Journal{"spawned"})) << "no per-frame callback before its first frame";
    j.clear();
    scene.Step(0.001f);
    EXPECT_EQ(j, (Journal{"late.OnFirstFrame", "late.OnFrame", "late.OnLateFrame"}));
}

// Turns another object off from its OnFrame.
class Switcher : public wp::Component {
    WP_COMPONENT(Switcher)
    wp::SceneObject* victim = nullptr;

protected:
    // The victim stays null for the first step of the test, which makes that step an ordinary
    // frame.
    void OnFrame() override {
        if (victim) victim->SetActive(false);
    }
};

// The switcher is created first, so its OnFrame runs before the victim's in the same pass. The
// first step uses up the victim's OnFirstFrame; in the second it logs OnDisable alone, with
// neither its frame nor its late callback after it.
TEST(Lifecycle, ComponentsSwitchedOffDuringAPassAreSkippedAtOnce) {
    Journal j;  // outlives the scene, whose teardown still logs
    Scene scene;
    auto* sw = scene.CreateObject("switcher")->AddComponent<Switcher>();
    auto* victim = scene.CreateObject("victim");
    AddRecorder(victim, j, "v");
    scene.Step(0.001f);
    j.clear();
    sw->victim = victim;
    scene.Step(0.001f);
    EXPECT_EQ(j, (Journal{"v.OnDisable"}));
}

// An object marked for destruction lives through one more whole frame. Then the subtree goes down
// in two rounds, parent before child: every OnDisable first, then every OnDestroy, so no component
// is destroyed while another of them is still enabled.
TEST(Lifecycle, DestroyIsDeferredToTheEndOfTheFrame) {
    Journal j;  // outlives the scene, whose teardown still logs
    Scene scene;
    auto* o = scene.CreateObject("a");
    auto* child = scene.CreateObject("child", o);
    AddRecorder(o, j, "a");
    AddRecorder(child, j, "c");
    scene.Step(0.001f);
    j.clear();
    scene.Destroy(o);
    EXPECT_FALSE(o->IsDestroyed());
    scene.Step(0.001f);
    EXPECT_EQ(j, (Journal{"a.OnFrame", "c.OnFrame", "a.OnLateFrame", "c.OnLateFrame", "a.OnDisable",
                          "c.OnDisable", "a.OnDestroy", "c.OnDestroy"}));
    EXPECT_EQ(scene.Find("a"), nullptr);
    // The child was never passed to Destroy; it goes with its parent.
    EXPECT_EQ(scene.Find("child"), nullptr);
}

// Recorders are added to c, b and then a, yet the callbacks follow the order in which the objects
// were created. Each component is enabled right after its own OnCreate, so a1 is already enabled
// when a2 is created.
TEST(Lifecycle, BatchRunsCreateThenEnablePerObjectInCreationOrder) {
    Journal j;  // outlives the scene, whose teardown still logs
    Scene scene;
    scene.BeginBatch();
    auto* a = scene.CreateObject("a");
    auto* b = scene.CreateObject("b", a);
    auto* c = scene.CreateObject("c");
    AddRecorder(c, j, "c");
    AddRecorder(b, j, "b");
    AddRecorder(a, j, "a1");
    AddRecorder(a, j, "a2");
    EXPECT_TRUE(j.empty());
    scene.EndBatch();
    EXPECT_EQ(j, (Journal{"a1.OnCreate", "a1.OnEnable", "a2.OnCreate", "a2.OnEnable", "b.OnCreate", "b.OnEnable",
                          "c.OnCreate", "c.OnEnable"}));
}

// An object created under a template counts as a template too, and a search by name does not
// return the template. The step is a full physics step long, so a physics callback would show up
// as well.
TEST(Lifecycle, TemplatesNeverRunCallbacks) {
    Journal j;  // outlives the scene, whose teardown still logs
    Scene scene;
    auto* t = scene.CreateTemplate("proto");
    auto* child = scene.CreateObject("part", t);
    AddRecorder(t, j, "t");
    AddRecorder(child, j, "p");
    scene.Step(0.02f);
    EXPECT_TRUE(j.empty());
    EXPECT_FALSE(t->ActiveInHierarchy());
    EXPECT_TRUE(child->IsTemplate());
    EXPECT_EQ(scene.Find("proto"), nullptr);
}

// Each step is long enough for one physics step, so both kinds of callback had their chance to be
// counted.
TEST(Lifecycle, EmptyDefaultCallbacksAreNotDispatchedAgain) {
    Scene scene;
    for (int i = 0; i < 10; ++i) scene.CreateObject("p")->AddComponent<Plain>();
    scene.Step(0.02f);
    scene.Step(0.02f);
    EXPECT_EQ(scene.GetCounts().frameCallbacks, 0u);
    EXPECT_EQ(scene.GetCounts().physicsCallbacks, 0u);
}
