#pragma once
// DeathManager: the game scene's hub for what outlives a single creature, on
// the object tagged "GameController". It spreads each death (a creature's or
// the player's) to every registered creature and both companions, tells the
// player's proximity trigger, and reports a kill by the player or a
// companion to the quests and the progression. It owns the pools of health
// bars (handed to creatures near the player) and blood splats (one per hit),
// and once a second switches every registered creature on or off by its
// distance to the player — which is also how a dead creature comes back.
// When the scene starts it renames the registered creatures into the chosen
// language.
//
// It never destroys anything: pools only grow, bars and splats are freed by
// being switched off.

#include <array>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace game {

class Creature;
class HealthBar;
class KillCounter;
class BonusReceiver;
class EnemyDeadListener;
class NameLocalizer;

class DeathManager : public wp::Component {
    WP_COMPONENT(DeathManager)

public:
    static void Describe(wp::TypeBuilder<DeathManager>& t);

    std::vector<Creature*> creatures;  // registered: they hear of deaths and are switched by distance
    std::array<Creature*, 2> companions{};
    NameLocalizer* localizer = nullptr;
    wp::SceneObject* player = nullptr;
    float range = 150;  // units from the player within which registered creatures are on
    wp::SceneObject* pooledSlider = nullptr;  // the first bar of the pool and the model of more
    std::vector<wp::SceneObject*> pool;
    wp::SceneObject* canvas = nullptr;  // "World Canvas"
    KillCounter* quester = nullptr;
    BonusReceiver* prefser = nullptr;
    wp::SceneObject* splatTemplate = nullptr;
    std::vector<wp::SceneObject*> splats;
    EnemyDeadListener* sliderEnabler = nullptr;
    // Lions that joined in play (LionCreate): told of deaths after the two
    // companions, so they too stop attacking the dead; never switched by distance.
    std::vector<Creature*> followers;

    // `killedPlayer`: credited to the player or a companion; `h`: the dead one's maximum health.
    void CreatureDead(wp::SceneObject* t, bool killedPlayer, float h);
    void SendBloodSplat(wp::vec3 pos);
    HealthBar* AddSlider();
    wp::SceneObject* GetPooledSlider();
    wp::SceneObject* GetPooledSplat();
    wp::vec3 GetBloodPosition();
    // The distance switch, every second.
    void Check();

protected:
    void OnCreate() override;

private:
    void RenameCreatures();
    // The scene's bar is the pool's first entry before any bar is asked for,
    // whichever component of the scene asks first.
    void PreparePool();
    std::string sliderTag_;  // the bar's own tag, which new copies keep
    bool poolReady_ = false;
};

}  // namespace game
