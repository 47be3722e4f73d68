// The clock's time scale drives frame time, physics steps, scheduled calls and
// sequences together; a scale that makes no sense stops the clock instead of
// breaking it.

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "tests/platform/core/Recorder.h"

using namespace wp;
using namespace wptest;

namespace {

TEST(TimeScale, ScalesEveryClockDrivenPartAlike) {
    struct Case {
        const char* name;
        float scale;
        double gameTime;  // after 10 real seconds
        int physicsSteps, pings, blinks;
    } cases[] = {
        {"full speed", 1, 10, 500, 10, 3},
        {"a fifth", 0.2f, 2, 100, 2, 3},
        {"a hundredth", 0.01f, 0.1, 5, 0, 2},
        {"stopped", 0, 0, 0, 0, 1},
        {"negative stops it", -1, 0, 0, 0, 1},
        {"not a number stops it", std::numeric_limits<float>::quiet_NaN(), 0, 0, 0, 1},
    };
    for (const Case& c : cases) {
        Journal j;
        Scene scene;
        auto* r = AddRecorder(scene.CreateObject("r"), j, "r");
        r->Schedule("Ping", 1, 1);
        r->StartSequence("Blink");  // logs at 0, 0.1 and 0.2 game seconds
        scene.time.timeScale = c.scale;
        for (int i = 0; i < 500; ++i) scene.Step(0.02f);
        EXPECT_NEAR(scene.time.gameTime, c.gameTime, 1e-4) << c.name;
        EXPECT_FALSE(std::isnan(scene.time.frameTime)) << c.name;
        EXPECT_EQ(static_cast<int>(Only(j, "r.OnPhysicsStep").size()), c.physicsSteps) << c.name;
        EXPECT_EQ(static_cast<int>(Only(j, "r.Ping").size()), c.pings) << c.name;
        EXPECT_EQ(static_cast<int>(Only(j, "r.Blink").size()), c.blinks) << c.name;
        scene.time.timeScale = 1;  // and it runs again
        scene.Step(1);
        EXPECT_GT(scene.time.gameTime, c.gameTime) << c.name;
    }
}

}  // namespace
