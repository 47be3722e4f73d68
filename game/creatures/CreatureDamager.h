#pragma once
// CreatureDamager: delivers a creature's bites. It sits on the creature's
// model (a direct child of the root, with the animator), so the attack
// animations' "NewEvent" clip events reach it at the moment of impact. The
// creature arms it when it chooses a target; the hit lands on the target
// armed last, wherever it is, with one damage roll — no distance, facing or
// liveness test here (the receiver ignores hits once it is dead).

#include "platform/core/Component.h"
#include "platform/core/WeakRef.h"

namespace game {

class CreatureHealther;
class PlayerHealth;

class CreatureDamager : public wp::Component {
    WP_COMPONENT(CreatureDamager)

public:
    static void Describe(wp::TypeBuilder<CreatureDamager>& t);

    float damage = 0;                   // base damage of one hit
    // Weak: a bite armed long ago must never reach a target destroyed since.
    wp::WeakRef<PlayerHealth> pTarget;       // armed player target
    wp::WeakRef<CreatureHealther> cTarget;   // armed creature target
    wp::WeakRef<wp::SceneObject> attacker;   // the creature root, reported to the bitten
    bool targetPlayer = false;          // which of the two is armed

    void SetTarget(PlayerHealth* t);
    void SetTarget(CreatureHealther* t);
    // One hit on the armed target; called by name from the attack animations.
    void NewEvent();
    int RandomDamage();

protected:
    void OnFirstFrame() override;
};

}  // namespace game
