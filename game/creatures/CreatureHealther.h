#pragma once
// CreatureHealther: a creature's health, on the creature root (the object of
// its body collider, where the player's bites find it). Takes hits from the
// player, companions and other creatures; decides death and whether the kill
// is credited; spills blood on every hit; and drives the creature's health
// bar: handed out by the death manager while the creature is near the
// player, kept for good by the two companions, whose maximum health, level
// and name the progression sets.
//
// A dead companion stays at 0 whatever the progression sets, until it
// revives (enabled again) with full health and its bar shown.

#include <string>

#include "platform/core/Component.h"

namespace game {

class Creature;
class DeathManager;
class HealthBar;

class CreatureHealther : public wp::Component {
    WP_COMPONENT(CreatureHealther)

public:
    static void Describe(wp::TypeBuilder<CreatureHealther>& t);

    Creature* creature = nullptr;
    float health = 100;       // maximum health (above 0); a credited kill is worth this much
    float currentHealth = 0;  // 0: dead (or a companion not yet set up)
    DeathManager* deathManager = nullptr;
    HealthBar* energyBar = nullptr;  // the attached bar; none while detached
    float offset = 0;         // the creature's height
    bool first = true;        // a companion's next SetCompanionHealth sets it up afresh

    void GetDamage(wp::SceneObject* attacker, float amount);
    void PlayerEnter();
    void PlayerExit();
    void DisableEneryBar();
    void SetCompanionHealth(int value, int h);
    void SetCompanionLevel(const std::string& s);
    void SetCompanionName(const std::string& s);
    void AddHealth(float amount);

protected:
    void OnEnable() override;

private:
    bool IsCompanion() const;
    void FindOthers();
};

}  // namespace game
