#pragma once
// The engine demo world: a hilly 1280 x 1280 terrain with a lake, a few
// thousand trees, rocks and bushes, a navigation mesh around them, about a
// hundred animals wandering on it with animators, a few of them with health
// bars, a player animal on the keyboard or gamepad and a camera following it,
// under a sun with shadows. Its numbers live in content/demo/world.json.
// It stands in for the game's scenes until they exist, then goes.
//
// Every random draw (where props and animals stand, where they walk) comes
// from the scene's one source, so the run's seed decides them; the file's
// terrain seed shapes the hills and the lake only.
//
// The navigation mesh is cached in the user's cache folder
// ($XDG_CACHE_HOME/wildpaw/, else ~/.cache/wildpaw/), never beside the content.

#include <string>
#include <vector>

#include "platform/core/Component.h"

namespace wp {

class Scene;
class Terrain;
class AnimalRenderer;
class Animator;
class NavAgent;
class Image;

// Builds the demo into `scene` from the description file (a content path).
// False with one logged error naming the file and field when it is malformed.
bool BuildDemoWorld(Scene& scene, const std::string& contentPath = "demo/world.json");
// Reads the description file and what it names (the animator controller, the
// animal models) without building anything; one line per problem.
bool CheckDemoWorld(const std::string& contentPath, std::vector<std::string>& problems);

// Where the demo keeps its navigation cache: "<cache dir>/wildpaw/<name>";
// empty when no cache folder can be found or made.
std::string DemoCachePath(const std::string& name);

// Walks to a random point within `range` of its home, idles a while, repeats;
// sometimes it runs. Keeps out of the water. With a NavAgent on the object it
// walks on the navigation mesh (around trees and rocks), else straight over
// the terrain; an Animator gets the walking speed as its "Speed" parameter.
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
    void WalkStraight(float dt);
    Terrain* terrain_ = nullptr;
    NavAgent* agent_ = nullptr;
    Animator* animator_ = nullptr;
    vec3 target_{0};
    vec3 lastPosition_{0};
    float idle_ = 0;
    bool running_ = false;
};

// A world-space health bar over an animal: follows it at its model's height
// and lets its fill drift up and down, so the bar visibly changes.
class DemoHealthBar : public Component {
    WP_COMPONENT(DemoHealthBar)

    static void Describe(TypeBuilder<DemoHealthBar>& t);

    SceneObject* target = nullptr;
    Image* fill = nullptr;
    float above = 0.4f;  // world units over the top of the model
    float health = 1;    // 0-1, shown by the fill

protected:
    void OnLateFrame() override;

private:
    AnimalRenderer* model_ = nullptr;
    float phase_ = -1;
};

// The player's animal: the scene Input's "Horizontal" and "Vertical" axes
// (WASD, arrow keys, left stick, touch joystick) move it relative to the
// camera, Shift runs, "Jump" jumps. Until any of them is touched it walks a
// wide circle, so a headless run still shows motion.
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
