#pragma once
// PlayerAttackFinisher: an animation-state hook on the player's animator.
// Entering its state (the one an attack returns to) sets "Attack" back to 0,
// so the controller accepts the next attack. It touches nothing else.

#include "platform/anim/StateHook.h"

namespace game {

class PlayerAttackFinisher : public wp::StateHook {
public:
    void OnStateEnter(wp::Animator& animator) override;
};

}  // namespace game
