#pragma once
// Small helpers shared by the physics tests.

#include <functional>
#include <string>
#include <vector>

#include "platform/core/Scene.h"
#include "platform/physics/Collider.h"

namespace wp::test {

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
