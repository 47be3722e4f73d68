// The order of one frame, physics catch-up and the time scale.

#include <gtest/gtest.h>

#include "tests/platform/core/Recorder.h"

using namespace wptest;
using wp::Scene;

namespace {

// The hooks of OrderSystem use this pointer without a null check, so it must be set before a scene
// that holds the system steps.
Journal* gJournal = nullptr;

// GetSystem is given only the type, and the constructor takes only the scene, so the journal
// reaches the hooks through the global pointer.
class OrderSystem : public wp::SceneSystem {
public:
    explicit OrderSystem(Scene&) {}
    void OnFrameStart(Scene&) override { gJournal->push_back("sys.FrameStart"); }
    void OnPhysicsStep(Scene&, float) override { gJournal->push_back("sys.PhysicsStep"); }
    void OnFrame(Scene&, float) override { gJournal->push_back("sys.Frame"); }
    void OnLateFrame(Scene&) override { gJournal->push_back("sys.LateFrame"); }
    void OnFrameEnd(Scene&) override { gJournal->push_back("sys.FrameEnd"); }
};

}  // namespace

TEST(FrameOrder, OneFrameRunsEveryPassInOrder) {
    Journal j;  // outlives the scene, whose teardown still logs
    Scene scene;
    gJournal = &j;
    scene.GetSystem<OrderSystem>();
    auto* r = AddRecorder(scene.CreateObject("a"), j, "a");
    // The delay equals the frame length, so the call falls due within the single frame under test.
    r->Schedule("Ping", 0.02f);
    r->StartSequence("Count", 2);
    // Drops what setting up logged, so that the comparison sees one frame and nothing else.
    j.clear();
    scene.Step(0.02f);
    EXPECT_EQ(j, (Journal{"sys.FrameStart", "a.OnFirstFrame", "a.OnPhysicsStep", "sys.PhysicsStep", "a.OnFrame",
                          "sys.Frame", "a.Ping", "a.Count1", "a.OnLateFrame", "sys.LateFrame", "sys.FrameEnd"}));
    gJournal = nullptr;
}

TEST(FrameOrder, PhysicsStepsCatchUpAtAFixedStepWithACap) {
    Journal j;  // outlives the scene, whose teardown still logs
    Scene scene;
    AddRecorder(scene.CreateObject("a"), j, "a");
    struct Case {
        float frame;
        int steps;
    };
    // Leftover time carries to the next frame; a long frame is capped.
    const Case cases[] = {{0.01f, 0}, {0.01f, 1}, {0.05f, 2}, {0.03f, 2}, {1.0f, 8}, {0.02f, 1}};
    // With a physics step of 0.02, the first 0.01 runs none and the second completes one. 0.05
    // runs two and leaves 0.01, which makes 0.03 worth two. The 1.0 frame holds fifty steps but
    // runs 8; the last frame runs just one, so the excess was dropped and not carried over.
    for (const Case& c : cases) {
        j.clear();
        scene.Step(c.frame);
        EXPECT_EQ(static_cast<int>(Only(j, "a.OnPhysicsStep").size()), c.steps) << "frame of " << c.frame;
    }
}

TEST(FrameOrder, TimeScaleSlowsGameTimeAndPhysics) {
    Scene scene;
    scene.time.timeScale = 0.2f;
    // Fifty frames of 0.02 at scale 0.2 give 0.2 game seconds. Each adds 0.004, so a physics step
    // of 0.02 comes due every fifth frame, ten in all.
    for (int i = 0; i < 50; ++i) scene.Step(0.02f);
    EXPECT_NEAR(scene.time.gameTime, 0.2, 1e-5);
    EXPECT_NEAR(scene.time.frameTime, 0.004f, 1e-7);
    EXPECT_EQ(scene.time.physicsSteps, 10u);
    EXPECT_EQ(scene.time.frameCount, 50u);
}

namespace {

// Reads DeltaTime() in each callback it gets.
class StepClock : public wp::Component {
    WP_COMPONENT(StepClock)
public:
    std::vector<float> physics, frames, late;

protected:
    void OnPhysicsStep() override { physics.push_back(GetScene().time.DeltaTime()); }
    void OnFrame() override { frames.push_back(GetScene().time.DeltaTime()); }
    void OnLateFrame() override { late.push_back(GetScene().time.DeltaTime()); }
};

}  // namespace

// DeltaTime() gives the fixed 0.02 inside a physics step and the scaled frame time in the frame
// and late passes. Halving a float is exact, so 0.1f at scale 0.5 equals 0.05f and the lists can
// be compared without a tolerance.
TEST(FrameOrder, DeltaTimeIsTheStepOfTheCallbackThatReadsIt) {
    Scene scene;
    scene.time.timeScale = 0.5f;
    auto* clock = scene.CreateObject("a")->AddComponent<StepClock>();
    scene.Step(0.1f);  // 0.05 game seconds: two physics steps and a bit
    EXPECT_EQ(clock->physics, (std::vector<float>{0.02f, 0.02f}));
    EXPECT_EQ(clock->frames, (std::vector<float>{0.05f}));
    EXPECT_EQ(clock->late, (std::vector<float>{0.05f}));
}
