// The demo world builds from its file and runs a minute of game time cleanly.

#include <algorithm>

#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/render/AnimalRenderer.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderWorld.h"

#include "platform/render/DemoWorld.h"

namespace wp {
namespace {

TEST(DemoWorld, RunsSixtySecondsOfGameTimeWithoutErrors) {
    LogCapture log;
    Scene scene;
    ASSERT_TRUE(BuildDemoWorld(scene)) << (log.Errors().empty() ? "" : log.Errors().front());
    RenderWorld& world = scene.GetSystem<RenderWorld>();
    EXPECT_GT(world.Props().size(), 2000u);
    EXPECT_GE(world.Animals().size(), 100u);  // the herd and the player
    ASSERT_EQ(world.Cameras().size(), 1u);
    SceneObject* player = scene.FindWithTag("Player");
    ASSERT_NE(player, nullptr);
    vec3 start = player->transform.Position();
    std::vector<vec3> before;
    for (AnimalRenderer* a : world.Animals()) before.push_back(a->GetTransform().Position());

    float farthest = 0;  // the autopilot walks a circle, back near the start after a minute
    for (int i = 0; i < 60 * 20; ++i) {
        scene.Step(1.0f / 20);
        farthest = std::max(farthest, glm::distance(player->transform.Position(), start));
    }
    EXPECT_GE(scene.time.gameTime, 59.9);
    EXPECT_TRUE(log.Errors().empty()) << log.Errors().front();
    // The player walked (autopilot) and most animals wandered off their spawn points.
    EXPECT_GT(farthest, 20.0f);
    int moved = 0;
    for (size_t i = 0; i < before.size(); ++i)
        moved += glm::distance(world.Animals()[i]->GetTransform().Position(), before[i]) > 1.0f;
    EXPECT_GT(moved, int(before.size()) / 2);
    // The camera keeps following.
    EXPECT_LT(glm::distance(world.Cameras()[0]->GetTransform().Position(), player->transform.Position()), 20.0f);
}

TEST(DemoWorld, MissingFileIsOneClearError) {
    LogCapture log;
    Scene scene;
    EXPECT_FALSE(BuildDemoWorld(scene, "demo/no-such-world.json"));
    ASSERT_EQ(log.Errors().size(), 1u);
    EXPECT_NE(log.Errors()[0].find("demo/no-such-world.json"), std::string::npos);
}

}  // namespace
}  // namespace wp
