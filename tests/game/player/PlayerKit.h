#pragma once
// The player's animal from its real template (content/templates/player) on
// flat ground 200 x 200, with what it looks for in the game scene: a camera
// tagged "MainCamera" (a bare transform the test turns, unless an orbit
// camera is asked for), the "GameController" with a quest stand-in that
// records what is credited, the walk/run picture and the hidden death panel,
// the one advertisement component with a scripted host, and frame-by-frame input.
// With `creatures` the ground has a navigation mesh and the "GameController"
// a DeathManager (a bar in "World Canvas", a blood splat template), so real
// creature templates can be set down around the player with AddCreature.

#include <string>
#include <vector>

#include "game/shared/KillCounter.h"
#include "platform/core/Scene.h"
#include "platform/host/ScriptedHost.h"
#include "platform/ui/Picture.h"
#include "tests/game/player/PlayerInput.h"

namespace wp {
class Animator;
class AudioClip;
class Image;
}  // namespace wp

namespace game {
class CustomCharacterController;
class CreatureHealther;
class DeathManager;
class PlayerHealther;
class RpgCamera;
}  // namespace game

namespace playertest {

// Stands in for the quest manager: remembers every credited name.
class QuestRecorder : public game::KillCounter {
    WP_COMPONENT(QuestRecorder)

public:
    std::vector<std::string> credited;
    void KilledEnemy(const std::string& name) override { credited.push_back(name); }
};

void RegisterForTests();

class PlayerKit {
public:
    static constexpr float kFrame = 0.02f;

    explicit PlayerKit(uint64_t seed = 1, bool orbitCamera = false, bool creatures = false);

    // A creature from templates/creatures/<kind> at `at` (on the ground), registered with the death manager.
    wp::SceneObject* AddCreature(const std::string& kind, wp::vec3 at);
    static game::CreatureHealther* HealthOf(wp::SceneObject* creature);
    // Opens the bite volume as the attack clip's impact event does.
    void Bite();

    void Step(int frames = 1);
    void RunFor(double seconds);
    double Time() const { return scene.time.gameTime; }

    wp::vec3 Position() const;
    wp::vec3 Velocity() const;
    float HorizontalSpeed() const;
    // The sounds the player's audio source is playing now, by file name ("bite2.wav").
    std::vector<std::string> Sounding() const;
    // Places the bare camera `pitch` degrees down, looking along `yaw`.
    void AimCamera(float pitch, float yaw);

    wp::Scene scene;
    PlayerInput& input;
    wp::ScriptedHost* host = nullptr;
    wp::SceneObject* player = nullptr;
    wp::SceneObject* cameraObject = nullptr;
    game::RpgCamera* orbit = nullptr;
    game::CustomCharacterController* controller = nullptr;
    game::PlayerHealther* health = nullptr;
    game::DeathManager* deaths = nullptr;
    wp::Animator* animator = nullptr;
    QuestRecorder* quests = nullptr;
    wp::Image* runWalkImage = nullptr;
    wp::SceneObject* deathPanel = nullptr;
    std::shared_ptr<wp::Picture> walkPicture, runPicture;

private:
    void AddDeathManager(wp::SceneObject* gameController);
};

}  // namespace playertest
