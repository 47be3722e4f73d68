/*
 * Trigger entries become damage calls on a creature's health, using two references resolved once
 * on the first frame.
 */
#include "game/player/PlayerDamager.h"

#include "game/creatures/CreatureHealther.h"
#include "game/player/CustomCharacterController.h"

namespace game {

void PlayerDamager::Describe(wp::TypeBuilder<PlayerDamager>& t) {
    t.Field("player", &PlayerDamager::player).Field("controller", &PlayerDamager::controller);
    t.NoState();
}

void PlayerDamager::OnFirstFrame() {
    // This lookup overwrites whatever the scene set. If no parent has the controller, `player`
    // becomes null too and OnTriggerEnter stops before dealing damage.
    controller = GetComponentInParent<CustomCharacterController>();
    player = controller ? controller->Object() : nullptr;
}

void PlayerDamager::OnTriggerEnter(wp::Component& other) {
    wp::SceneObject* bitten = other.Object();
    if (bitten->CompareTag("Player") || bitten->CompareTag("Companion")) return;
    CreatureHealther* health = bitten->GetComponent<CreatureHealther>();
    if (!health || !controller) return;
    health->GetDamage(player, float(controller->RandomDamage()));
}

}  // namespace game
