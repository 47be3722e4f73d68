#pragma once
// A small world built in code for the creature rules: flat ground 160 x 160
// with its navigation mesh, a camera tagged "MainCamera", "World Canvas"
// with one health bar, the "GameController" with DeathManager and
// EnemyLocalize, and a "Player" stand-in body (tagged "Player") carrying the
// proximity trigger SliderEnabler. Creatures are built with the template
// anatomy (root, model with animator and damager, senses) from a recipe, on a
// small animator controller made here whose attacks hit at 0.3 s and end at
// 0.6 s in a state carrying CreatureAttackFinisher.
//
// The death manager's distance switch reaches the whole ground (range 1000)
// until a test sets the range. Everything added before Start() comes up
// together, managers first.

#include <functional>
#include <string>
#include <vector>

#include "game/creatures/Creature.h"
#include "platform/core/Scene.h"

namespace game {
class CreatureHealther;
class CreatureDamager;
class CreatureDetection;
class DeathManager;
class SliderEnabler;
class EnemyLocalize;
}  // namespace game

namespace gametest {

struct CreatureRecipe {
    std::string name = "Wolf";
    std::string tag = "Predator";
    enum game::Creature::Type type = game::Creature::Type::Hostile;
    wp::vec3 position{0};
    float health = 100;
    float damage = 10;
    int level = 5;
    float walkSpeed = 2, runSpeed = 6, walkRange = 20, attackRange = 2, attackSpeed = 1;
    float detection = 10;  // sensing radius
    std::vector<std::string> targets = {"Herbivore"};
    bool registered = true;   // listed in DeathManager.creatures
    bool minimapIcon = true;  // not for companions
};

class CreatureKit {
public:
    static constexpr float kHalf = 80;  // the ground spans -80 .. 80 on x and z

    explicit CreatureKit(uint64_t seed = 1, bool withSliderEnabler = true);
    ~CreatureKit();

    game::Creature* Add(const CreatureRecipe& recipe);
    // Brings everything up (their create and enable callbacks run) and steps one frame.
    void Start();

    void Step(int frames = 1);
    void RunFor(double seconds);
    // Steps frame by frame until `done` holds (checked after each frame); false if it never did.
    bool StepUntil(const std::function<bool()>& done, double maxSeconds);
    double Time() const { return scene.time.gameTime; }

    // Moves the player stand-in (between frames), on the ground.
    void PlacePlayer(wp::vec3 p);

    static game::CreatureHealther* Health(game::Creature* c);
    static game::CreatureDamager* Damager(game::Creature* c);

    wp::Scene scene;
    wp::SceneObject* player = nullptr;
    wp::SceneObject* bar = nullptr;  // the pooled bar in "World Canvas"
    game::DeathManager* deaths = nullptr;
    game::SliderEnabler* slider = nullptr;
    game::EnemyLocalize* names = nullptr;

private:
    bool started_ = false;
};

}  // namespace gametest
