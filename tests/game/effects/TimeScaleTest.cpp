// Left Shift on the free camera slows the whole game to a fifth: frame time,
// physics steps, scheduled calls and timed sequences alike; right Shift restores it.

#include <gtest/gtest.h>

#include "game/effects/simpleFPSCamera.h"
#include "platform/core/Log.h"
#include "tests/game/effects/FrameInput.h"

using namespace wp;
using wptest::FrameInput;

namespace {

// Counts what the clock drives.
class Clockwork : public Component {
    WP_COMPONENT(Clockwork)
public:
    static void Describe(TypeBuilder<Clockwork>& t) { t.Op("Tick", &Clockwork::Tick); }
    int physicsSteps = 0;
    int ticks = 0;      // a call scheduled every game second
    int waits = 0;      // half-second waits of a sequence
    double frameTime = 0;  // summed frame time
    void Tick() { ++ticks; }
    Sequence Waits() {
        for (;;) {
            co_await Wait(0.5f);
            ++waits;
        }
    }

protected:
    void OnFirstFrame() override {
        Schedule("Tick", 1, 1);
        StartSequence("Waits", Waits());
    }
    void OnPhysicsStep() override { ++physicsSteps; }
    void OnFrame() override { frameTime += GetScene().time.frameTime; }
};

struct Counts {
    int physicsSteps, ticks, waits;
    double frameTime;
};

Counts RunFor(Scene& scene, Clockwork& c, float realSeconds) {
    Counts before{c.physicsSteps, c.ticks, c.waits, c.frameTime};
    for (int i = 0, n = static_cast<int>(realSeconds * 50 + 0.5f); i < n; ++i) scene.Step(0.02f);
    return {c.physicsSteps - before.physicsSteps, c.ticks - before.ticks, c.waits - before.waits,
            c.frameTime - before.frameTime};
}

TEST(TimeScale, LeftShiftSlowsEverythingToAFifthUntilRightShift) {
    Scene scene;
    FrameInput& input = wptest::AddFrameInput(scene);
    SceneObject* body = scene.CreateObject("Body");
    scene.CreateObject("Camera", body)->AddComponent<game::simpleFPSCamera>();
    auto* c = scene.CreateObject("Clockwork")->AddComponent<Clockwork>();
    scene.Step(0.02f);  // first frame: the schedule and the sequence start

    Counts normal = RunFor(scene, *c, 10);
    LogCapture log;
    input.taps.push_back(Key::LeftShift);
    scene.Step(0.02f);  // the press frame still runs at full speed
    EXPECT_EQ(log.Count("shift"), 1);
    EXPECT_FLOAT_EQ(scene.time.timeScale, 0.2f);
    Counts slow = RunFor(scene, *c, 10);
    input.taps.push_back(Key::RightShift);
    scene.Step(0.02f);
    EXPECT_EQ(log.Count("unshift"), 1);
    Counts restored = RunFor(scene, *c, 10);

    EXPECT_NEAR(normal.frameTime, 10, 1e-3);
    EXPECT_NEAR(slow.frameTime, 2, 1e-3);
    EXPECT_NEAR(restored.frameTime, 10, 1e-3);
    struct Row {
        const char* what;
        int normal, slow, restored;
    } rows[] = {
        {"physics steps", normal.physicsSteps, slow.physicsSteps, restored.physicsSteps},
        {"scheduled calls", normal.ticks, slow.ticks, restored.ticks},
        {"sequence waits", normal.waits, slow.waits, restored.waits},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(r.slow * 5, r.normal) << r.what;
        EXPECT_EQ(r.restored, r.normal) << r.what;
        EXPECT_GT(r.slow, 0) << r.what;
    }
}

}  // namespace
