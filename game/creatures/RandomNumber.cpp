/*
 * Entering the state draws from 0 up to but excluding 2.
 */
#include "game/creatures/RandomNumber.h"

#include "platform/anim/Animator.h"
#include "platform/core/Scene.h"

namespace game {

void RandomNumber::OnStateEnter(wp::Animator& animator) {
    animator.SetInteger("RandomIdle", animator.GetScene().random.Range(0, 2));
}

}  // namespace game
