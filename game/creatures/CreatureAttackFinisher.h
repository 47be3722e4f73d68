#pragma once
// CreatureAttackFinisher: an animator state hook on the state every attack
// ends in. Entering it tells the creature its attack animation is over, so
// its update runs again. A controller whose attack states never lead here
// leaves the creature frozen after its first strike.

#include "platform/anim/StateHook.h"

namespace game {

class Creature;

class CreatureAttackFinisher : public wp::StateHook {
public:
    static constexpr const char* kName = "CreatureAttackFinisher";

    Creature* creature = nullptr;  // found on first use, on the animator's parent chain

    void OnStateEnter(wp::Animator& animator) override;
};

}  // namespace game
