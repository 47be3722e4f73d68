#pragma once
// Small helpers shared by the physics tests.

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/Scene.h"
#include "platform/physics/Collider.h"
#include "platform/physics/CollisionMatrix.h"

namespace wp::test {

// The game's layers these tests use. The engine names only its own; a game
// names the rest in its project file, these tests here, with the game's rules.
inline constexpr int kPlayerLayer = 6, kCreatureLayer = 7, kSensorLayer = 8, kAttackLayer = 9, kCollectLayer = 10,
                     kObstacleLayer = 11;

class TestLayers final : public ::testing::Environment {
public:
    void SetUp() override {
        std::string error;
        const std::pair<int, const char*> layers[] = {{kPlayerLayer, "Player"}, {kCreatureLayer, "Creature"},
                                                      {kSensorLayer, "Sensor"}, {kAttackLayer, "Attack"},
                                                      {kCollectLayer, "Collect"}, {kObstacleLayer, "Obstacle"}};
        for (auto [index, name] : layers) ASSERT_TRUE(Layers::Define(index, name, error)) << error;
        CollisionMatrix::Reset();
        CollisionMatrix::Limit(kSensorLayer, Layers::Mask({"Default", "Player", "Creature"}));
        CollisionMatrix::Limit(kAttackLayer, Layers::Mask({"Default", "Creature"}));
        CollisionMatrix::Limit(kCollectLayer, Layers::Mask({"Player"}));
    }
};
// Set up once per test program, before any test.
inline ::testing::Environment* const kTestLayers = ::testing::AddGlobalTestEnvironment(new TestLayers);

// Writes "Own+Other" on trigger entry and "Own-Other" on exit, by object name.
struct TriggerLog : Component {
    WP_COMPONENT(TriggerLog)
    std::vector<std::string>* log = nullptr;
    std::function<void(Component& other, bool entered)> onEvent;
    void OnTriggerEnter(Component& other) override { Note(other, true); }
    void OnTriggerExit(Component& other) override { Note(other, false); }
    void Note(Component& other, bool entered) {
        if (log) log->push_back(Object()->Name() + (entered ? "+" : "-") + other.Object()->Name());
        if (onEvent) onEvent(other, entered);
    }
};

// Runs a function in every physics step, before the simulation.
struct StepHook : Component {
    WP_COMPONENT(StepHook)
    std::function<void()> fn;
    void OnPhysicsStep() override {
        if (fn) fn();
    }
};

inline void StepFrames(Scene& scene, int frames) {
    for (int i = 0; i < frames; ++i) scene.Step(0.02f);
}

}  // namespace wp::test
