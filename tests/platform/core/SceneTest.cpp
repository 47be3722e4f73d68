// Finding, template copies, keeping objects across loads, and scene loads.

#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "tests/platform/core/Recorder.h"

using namespace wptest;
using wp::Scene;
using wp::SceneObject;

TEST(Find, ByNameAndTagSeeOnlyActiveObjectsInSceneOrder) {
    Scene scene;
    auto* a = scene.CreateObject("wolf");
    auto* b = scene.CreateObject("wolf");
    auto* c = scene.CreateObject("deer");
    for (auto* o : {a, b, c}) o->SetTag("Creature");
    // The first match in scene order is switched off, so each search below has to pass over it and
    // give b.
    a->SetActive(false);
    EXPECT_EQ(scene.Find("wolf"), b);
    EXPECT_EQ(scene.FindWithTag("Creature"), b);
    EXPECT_EQ(scene.FindAllWithTag("Creature"), (std::vector<SceneObject*>{b, c}));
    EXPECT_EQ(scene.Find("lion"), nullptr);
    // Back on, a returns to the front of the list: the order is that of the scene, not of
    // activation.
    a->SetActive(true);
    EXPECT_EQ(scene.FindAllWithTag("Creature"), (std::vector<SceneObject*>{a, b, c}));
}

TEST(Find, PathsReachInactiveObjects) {
    Scene scene;
    auto* canvas = scene.CreateObject("Canvas");
    auto* hud = scene.CreateObject("HUD", canvas);
    auto* level = scene.CreateObject("LevelText", hud);
    // This makes LevelText inactive through its parent as well, yet the path still leads to it.
    hud->SetActive(false);
    EXPECT_EQ(scene.FindPath("/Canvas/HUD/LevelText"), level);
    EXPECT_EQ(scene.FindPath("/Canvas/Nope"), nullptr);
    // A root named Canvas exists, but a path without the leading slash finds nothing.
    EXPECT_EQ(scene.FindPath("Canvas"), nullptr);
}

TEST(Find, ComponentsInHierarchyAndParentChain) {
    Journal j;  // outlives the scene, whose teardown still logs
    Scene scene;
    auto* root = scene.CreateObject("root");
    auto* mid = scene.CreateObject("mid", root);
    auto* leaf = scene.CreateObject("leaf", mid);
    auto* other = scene.CreateObject("other", root);
    // The tree is root with children mid and other, and leaf under mid. Only leaf and other carry
    // recorders at first, so the answer shows which branch was searched first.
    auto* inLeaf = AddRecorder(leaf, j, "leaf");
    auto* inOther = AddRecorder(other, j, "other");
    EXPECT_EQ(root->GetComponentInChildren<Recorder>(), inLeaf) << "depth first: mid's subtree before other";
    // Leaf's own flag stays on; it drops out of the search because an ancestor is off.
    mid->SetActive(false);
    EXPECT_EQ(root->GetComponentInChildren<Recorder>(), inOther) << "inactive objects are skipped";
    EXPECT_EQ(root->GetComponentInChildren<Recorder>(true), inLeaf);
    // Mid is still off here, so leaf is inactive in the hierarchy, and the upward search finds its
    // recorder all the same.
    EXPECT_EQ(leaf->GetComponentInParent<Recorder>(), inLeaf) << "the object itself first";
    auto* inRoot = AddRecorder(root, j, "root");
    // Mid has no recorder of its own, so the search climbs one step further to the one just added
    // to root.
    EXPECT_EQ(mid->GetComponentInParent<Recorder>(), inRoot);
    EXPECT_EQ(scene.FindComponent<Recorder>(), inRoot);
}

TEST(Template, CopyCarriesFieldsAndRemapsInnerReferences) {
    Journal j;  // outlives the scene, whose teardown still logs
    Scene scene;
    auto* outside = scene.CreateObject("outside");
    auto* outsideRec = AddRecorder(outside, j, "out");
    auto* proto = scene.CreateTemplate("proto");
    proto->SetTag("Creature");
    proto->transform.SetLocalScale(wp::vec3(2));
    auto* part = scene.CreateObject("part", proto);
    auto* protoRec = AddRecorder(proto, j, "proto");
    auto* partRec = AddRecorder(part, j, "part");
    protoRec->count = 7;
    protoRec->list = {1, 2, 3};
    // These four references cover both fields that point at something, an object and a component,
    // each once inside the copied tree and once outside it.
    protoRec->target = part;        // inside the copy: remapped
    protoRec->peer = partRec;       // inside: remapped
    partRec->target = outside;      // outside: kept
    partRec->peer = outsideRec;     // outside: kept
    // Switched off on its own, so the copy has to carry the flag of an inner object and not just
    // that of the top one.
    part->SetActive(false);

    auto* copy = scene.Instantiate(*proto, wp::vec3(5, 0, 0), wp::quat(1, 0, 0, 0));
    auto* copyRec = copy->GetComponent<Recorder>();
    SceneObject* copyPart = copy->FindChild("part");
    ASSERT_NE(copyPart, nullptr);
    auto* copyPartRec = copyPart->GetComponent<Recorder>();
    // The copy is an ordinary active object even though its source is a template.
    EXPECT_FALSE(copy->IsTemplate());
    EXPECT_TRUE(copy->ActiveInHierarchy());
    EXPECT_FALSE(copyPart->ActiveSelf());
    EXPECT_EQ(copy->Tag(), "Creature");
    // The position comes from the argument, while the scale of 2 comes from the template.
    EXPECT_EQ(copy->transform.Position(), wp::vec3(5, 0, 0));
    EXPECT_EQ(copy->transform.LocalScale(), wp::vec3(2));
    EXPECT_EQ(copyRec->count, 7);
    EXPECT_EQ(copyRec->list, (std::vector<int>{1, 2, 3}));
    // These must be the copy's own part and recorder. If they still pointed into the template, a
    // change made through the copy would reach every later copy too.
    EXPECT_EQ(copyRec->target, copyPart);
    EXPECT_EQ(copyRec->peer, copyPartRec);
    EXPECT_EQ(copyPartRec->target, outside);
    EXPECT_EQ(copyPartRec->peer, outsideRec);
    // A copied recorder therefore logs nothing until a test gives it a journal.
    EXPECT_EQ(copyRec->journal, nullptr) << "only serialised fields are copied";
}

// Counts its own OnCreate/OnEnable, so a caller can check them right after a copy.
class Counter : public wp::Component {
    WP_COMPONENT(Counter)
    int created = 0, enabled = 0;
    // Takes its reading at the moment of the call, so the flag turns true only if both callbacks
    // have run exactly once by then. A callback that came later could not repair it.
    void Idle() { idleCalledAfterCreate = created == 1 && enabled == 1; }
    bool idleCalledAfterCreate = false;

protected:
    void OnCreate() override { ++created; }
    void OnEnable() override { ++enabled; }
};

TEST(Template, CopyHasRunItsLifecycleWhenInstantiateReturns) {
    Scene scene;
    auto* proto = scene.CreateTemplate("proto");
    proto->AddComponent<Counter>();
    auto* copy = scene.Instantiate(*proto)->GetComponent<Counter>();
    // No Step comes between the copy and this call, so the lifecycle must have run inside
    // Instantiate.
    copy->Idle();
    EXPECT_TRUE(copy->idleCalledAfterCreate);
    // The template's own component stays dormant; only the copy is created and enabled.
    EXPECT_EQ(proto->GetComponent<Counter>()->created, 0);
}

TEST(Template, CopyHungUnderAParentKeepsItsLocalPlacement) {
    Scene scene;
    auto* canvas = scene.CreateObject("canvas");
    canvas->transform.SetPosition(wp::vec3(100, 0, 0));
    auto* proto = scene.CreateTemplate("bar");
    proto->transform.SetLocalPosition(wp::vec3(1, 2, 3));
    // This form takes a parent and no placement, so the template's local position is used under
    // the canvas: 100 + 1 gives x = 101 in the world.
    auto* copy = scene.Instantiate(*proto, canvas);
    EXPECT_EQ(copy->Parent(), canvas);
    EXPECT_EQ(copy->transform.LocalPosition(), wp::vec3(1, 2, 3));
    EXPECT_EQ(copy->transform.Position(), wp::vec3(101, 2, 3));
}

namespace {

// Scene 0 builds "menu" and scene 1 builds "game", each with a recorder, so a load shows up in the
// journal as well as in the object list. The factories hold the journal by reference and run at
// load time, so it must live as long as the scene may load.
void RegisterTwoScenes(Scene& scene, Journal& j) {
    scene.RegisterScene(0, [&j] {
        return std::make_unique<wp::FunctionSceneJob>([&j](Scene& s) {
            AddRecorder(s.CreateObject("menu"), j, "menu");
        });
    });
    scene.RegisterScene(1, [&j] {
        return std::make_unique<wp::FunctionSceneJob>([&j](Scene& s) {
            AddRecorder(s.CreateObject("game"), j, "game");
        });
    });
}

// Prepares over `slices` frames.
class SlowJob : public wp::SceneLoadJob {
public:
    explicit SlowJob(int slices) : slices_(slices) {}
    // Each call finishes one slice and returns the share done. With 5 slices that is 0.2, 0.4,
    // 0.6, 0.8 and then exactly 1, which marks the job as ready to build.
    float Prepare() override { return float(++done_) / float(slices_); }
    void Build(Scene& scene) override { scene.CreateObject("slow"); }

private:
    int slices_;
    int done_ = 0;
};

}  // namespace

TEST(SceneLoad, ImmediateLoadReplacesAllButKeptObjects) {
    Journal j;  // outlives the scene, whose teardown still logs
    Scene scene;
    RegisterTwoScenes(scene, j);
    ASSERT_TRUE(scene.LoadSceneNow(0));
    auto* ad = scene.CreateObject("AD");
    auto* adRec = AddRecorder(ad, j, "ad");
    // Due at 0.05, while the step before the load brings the clock only to 0.02. The call is still
    // pending when the scene is replaced.
    adRec->Schedule("Ping", 0.05f);
    scene.KeepAcrossLoads(ad);
    scene.Step(0.02f);
    // Drops the entries from creation and the first frame, so what "menu" logs next can only come
    // from its teardown.
    j.clear();
    // Called between frames, this load takes effect before it returns, as the checks below need no
    // Step.
    scene.LoadScene(1);
    EXPECT_EQ(scene.ActiveSceneIndex(), 1);
    EXPECT_EQ(scene.Find("menu"), nullptr);
    EXPECT_EQ(scene.Find("AD"), ad);
    EXPECT_NE(scene.Find("game"), nullptr);
    EXPECT_EQ(Only(j, "menu"), (Journal{"menu.OnDisable", "menu.OnDestroy"}));
    j.clear();
    scene.Step(0.02f);
    // The clock reaches 0.06 here, past the 0.05 the call was due at. The time waited before the
    // load therefore still counts.
    scene.Step(0.02f);
    EXPECT_EQ(Only(j, "ad.Ping"), (Journal{"ad.Ping"})) << "a kept object's scheduled calls survive";
}

namespace {
// Starts as true so that the test can pass only if the loader's callback ran and found no "game".
bool gGameSeenInFrame = true;

// Asks for scene 1 from its after-frame callback.
class Loader : public wp::Component {
    WP_COMPONENT(Loader)

protected:
    void OnLateFrame() override {
        // Asked for in the middle of a frame, the load has to wait: replacing the scene now would
        // destroy this component while its own callback is running.
        GetScene().LoadScene(1);
        gGameSeenInFrame = GetScene().Find("game") != nullptr;
    }
};
}  // namespace

TEST(SceneLoad, LoadRequestedDuringAFrameHappensAtItsEnd) {
    Journal j;  // outlives the scene, whose teardown still logs
    Scene scene;
    RegisterTwoScenes(scene, j);
    scene.LoadSceneNow(0);
    // Added after scene 0 is loaded and not kept, so it belongs to what the next load removes.
    scene.CreateObject("loader")->AddComponent<Loader>();
    scene.Step(0.02f);
    EXPECT_FALSE(gGameSeenInFrame) << "the load waits for the end of the frame";
    EXPECT_EQ(scene.ActiveSceneIndex(), 1);
    EXPECT_NE(scene.Find("game"), nullptr);
    EXPECT_EQ(scene.Find("loader"), nullptr);
}

TEST(SceneLoad, AsyncProgressRisesMonotonicallyToOneThenDone) {
    Scene scene;
    scene.RegisterScene(2, [] { return std::make_unique<SlowJob>(5); });
    auto load = scene.LoadSceneAsync(2);
    std::vector<float> seen;
    // The limit of 10 frames ends the loop even if the load never reports that it is done.
    for (int i = 0; i < 10 && !load->done; ++i) {
        scene.Step(0.02f);
        seen.push_back(load->progress);
    }
    ASSERT_TRUE(load->done);
    EXPECT_EQ(seen.size(), 5u) << "one slice per frame";
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    // The first of five slices gives 0.2, so a load that ran all its slices in one frame would
    // fail here.
    EXPECT_LT(seen.front(), 0.5f);
    EXPECT_EQ(seen.back(), 1.0f);
    EXPECT_NE(scene.Find("slow"), nullptr);
}

namespace {
struct Broken : wp::SceneLoadJob {
    // Stays below 1, so the job never counts as prepared; the text from Error is what ends it.
    float Prepare() override { return 0.5f; }
    std::string Error() const override { return "content/scenes/bad.json: /objects: expected an array"; }
    void Build(Scene&) override { ADD_FAILURE() << "a failed job is never built"; }
};
}  // namespace

TEST(SceneLoad, FailedLoadKeepsThePreviousScene) {
    Journal j;  // outlives the scene, whose teardown still logs
    Scene scene;
    RegisterTwoScenes(scene, j);
    scene.LoadSceneNow(0);
    scene.RegisterScene(3, [] { return std::make_unique<Broken>(); });
    // Must exist before the loads, since it is the log of their failures that is checked at the
    // end.
    wp::LogCapture log;
    EXPECT_FALSE(scene.LoadSceneNow(3));
    auto load = scene.LoadSceneAsync(3);
    // The asynchronous route prepares its job during a frame, so the failure is checked only after
    // a step.
    scene.Step(0.02f);
    EXPECT_TRUE(load->failed);
    // A failed load is not also marked done, so code that waits for a load has to look at both
    // flags.
    EXPECT_FALSE(load->done);
    EXPECT_NE(scene.Find("menu"), nullptr);
    EXPECT_EQ(scene.ActiveSceneIndex(), 0);
    EXPECT_TRUE(log.Contains("bad.json: /objects: expected an array"));
}

TEST(SceneLoad, ByNameAndTheLowestIndexFirst) {
    Journal j;
    Scene scene;
    EXPECT_EQ(scene.FirstSceneIndex(), -1);
    // Scene 1 is registered ahead of scene 0, so the first index below shows that the lowest
    // number wins and not the earliest registration.
    scene.RegisterScene(1, "game", [&j] {
        return std::make_unique<wp::FunctionSceneJob>([&j](Scene& s) { AddRecorder(s.CreateObject("game"), j, "game"); });
    });
    scene.RegisterScene(0, "menu", [&j] {
        return std::make_unique<wp::FunctionSceneJob>([&j](Scene& s) { AddRecorder(s.CreateObject("menu"), j, "menu"); });
    });
    scene.RegisterScene(5, [] { return std::make_unique<SlowJob>(3); });
    EXPECT_EQ(scene.FirstSceneIndex(), 0);
    EXPECT_EQ(scene.SceneIndex("game"), 1);
    EXPECT_EQ(scene.SceneIndex(""), -1) << "an unnamed scene is found by index only";
    EXPECT_EQ(scene.SceneName(5), "");

    ASSERT_TRUE(scene.LoadSceneNow("game"));
    EXPECT_EQ(scene.ActiveSceneIndex(), 1);
    EXPECT_EQ(scene.ActiveSceneName(), "game");
    auto load = scene.LoadSceneAsync("menu");
    // The handle already names its target before a frame has run; progress and the done flag
    // follow with the step.
    EXPECT_EQ(load->buildIndex, 0);
    EXPECT_EQ(load->name, "menu");
    scene.Step(0.02f);
    EXPECT_TRUE(load->done);
    EXPECT_EQ(load->progress, 1.0f);
    EXPECT_NE(scene.Find("menu"), nullptr);
    scene.LoadScene("game");
    EXPECT_EQ(scene.ActiveSceneName(), "game");

    wp::LogCapture log;
    // An unknown name is reported in three ways: the immediate load returns false, the
    // asynchronous one gives back a handle that has already failed without a step, and LoadScene
    // leaves only a log line.
    EXPECT_FALSE(scene.LoadSceneNow("credits"));
    auto missing = scene.LoadSceneAsync("credits");
    EXPECT_TRUE(missing->failed);
    EXPECT_EQ(missing->error, "no scene named 'credits'");
    scene.LoadScene("credits");
    EXPECT_EQ(scene.ActiveSceneName(), "game") << "an unknown name leaves the scene as it is";
    EXPECT_TRUE(log.Contains("no scene named 'credits'"));
}
