#pragma once
// The scene's clock. Nothing reads the wall clock: the caller of Scene::Step
// says how much real time passed, so tests and headless runs step it exactly.
// A component reads the time its callback covers with DeltaTime(), in frame
// and physics-step callbacks alike.

#include <cstdint>

namespace wp {

struct Time {
    float frameTime = 0;          // game seconds this frame (real frame time x timeScale)
    float unscaledFrameTime = 0;  // real seconds this frame
    float fixedStep = 0.02f;      // game seconds per physics step
    float timeScale = 1;          // 0.2 plays the world five times slower
    int maxStepsPerFrame = 8;     // cap on physics catch-up after a long frame
    double gameTime = 0;          // game seconds since the scene started
    double physicsTime = 0;       // game seconds simulated by physics steps
    uint64_t frameCount = 0;
    uint64_t physicsSteps = 0;
    bool inPhysicsStep = false;   // true while physics-step callbacks run

    // Game seconds of the current step: fixedStep inside a physics step, else frameTime.
    float DeltaTime() const { return inPhysicsStep ? fixedStep : frameTime; }
};

}  // namespace wp
