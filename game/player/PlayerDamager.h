#pragma once
// PlayerDamager: the player's bite, on the attack volume (a trigger child of
// the player that PlayerAttacker opens for 0.1 s). Each collider that enters
// the open volume takes one damage roll from the controller, through the
// CreatureHealther on its object, with the player as the attacker, so the
// creature turns on the player and a kill is the player's. The player's own
// colliders and the companions' are never bitten; anything without a
// creature's health is left alone.

#include "platform/core/Component.h"

namespace game {

class CustomCharacterController;

class PlayerDamager : public wp::Component {
    WP_COMPONENT(PlayerDamager)

public:
    static void Describe(wp::TypeBuilder<PlayerDamager>& t);

    wp::SceneObject* player = nullptr;                // the attacker creatures see; set on the first frame
    CustomCharacterController* controller = nullptr;  // rolls each bite's damage

protected:
    void OnFirstFrame() override;
    void OnTriggerEnter(wp::Component& other) override;
};

}  // namespace game
