/*
 * Clears the creature's attacking flag on entry to the hooked state, keeping the Creature it found
 * for later entries.
 */
#include "game/creatures/CreatureAttackFinisher.h"

#include "game/creatures/Creature.h"
#include "platform/anim/Animator.h"

namespace game {

void CreatureAttackFinisher::OnStateEnter(wp::Animator& animator) {
    if (!creature) creature = animator.GetComponentInParent<Creature>();
    if (creature) creature->attacking = false;
}

}  // namespace game
