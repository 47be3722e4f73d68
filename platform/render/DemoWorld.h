#pragma once
// The engine demo world: a hilly 1280 x 1280 terrain with a lake, a few
// thousand trees, rocks and bushes, about a hundred animals wandering around
// their home points, a player animal on the keyboard and a camera following
// it, under a sun with shadows. Its numbers live in content/demo/world.json.

#include <string>

#include "platform/core/Component.h"

namespace wp {

class Scene;
class Terrain;
class AnimalRenderer;

// Builds the demo into `scene` from the description file (a content path).
// False with one logged error naming the file and field when it is malformed.
bool BuildDemoWorld(Scene& scene, const std::string& contentPath = "demo/world.json");

// Walks to a random point within `range` of its home, idles a while, repeats;
// sometimes it runs. Keeps to the terrain surface and out of the water.
class DemoWanderer : public Component {
    WP_COMPONENT(DemoWanderer)

    static void Describe(TypeBuilder<DemoWanderer>& t);

    float walkSpeed = 2;
    float runSpeed = 6;
    float range = 40;
    float waterLevel = -1e9f;
    vec3 home{0};

protected:
    void OnFirstFrame() override;
    void OnFrame() override;

private:
    void PickTarget();
    Terrain* terrain_ = nullptr;
    vec3 target_{0};
    float idle_ = 0;
    bool running_ = false;
};

// The player's animal: WASD or arrow keys move it relative to the camera,
// Shift runs, Space jumps. With no key touched it walks a wide circle, so a
// headless run still shows motion.
class DemoPlayer : public Component {
    WP_COMPONENT(DemoPlayer)

    static void Describe(TypeBuilder<DemoPlayer>& t);

    float walkSpeed = 3;
    float runSpeed = 9;
    float turnSpeed = 360;  // degrees per second
    bool autopilot = true;

protected:
    void OnFirstFrame() override;
    void OnFrame() override;

private:
    Terrain* terrain_ = nullptr;
    AnimalRenderer* model_ = nullptr;
    bool touched_ = false;
    float jump_ = -1;
};

// Keeps its camera behind and above `target`, smoothed, never below the ground.
class FollowCamera : public Component {
    WP_COMPONENT(FollowCamera)

    static void Describe(TypeBuilder<FollowCamera>& t);

    SceneObject* target = nullptr;
    float distance = 9;
    float height = 4;
    float lookHeight = 1.5f;
    float smoothing = 4;  // per second
    float minAboveGround = 1.5f;

protected:
    void OnFirstFrame() override;
    void OnLateFrame() override;

private:
    Terrain* terrain_ = nullptr;
};

}  // namespace wp
