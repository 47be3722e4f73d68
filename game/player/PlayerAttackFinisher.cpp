/*
 * Unlocks the next bite by clearing the integer that Attack tests.
 */
#include "game/player/PlayerAttackFinisher.h"

#include "platform/anim/Animator.h"

namespace game {

void PlayerAttackFinisher::OnStateEnter(wp::Animator& animator) { animator.SetInteger("Attack", 0); }

}  // namespace game
