#pragma once
// The player's health as creatures see it: a creature that picks a target
// recognises the player by this component on it and arms its damager with
// it. The player's own health component implements it; the creatures never
// see more of the player than this.

#include "platform/core/Component.h"

namespace game {

class PlayerHealth : public wp::Component {
public:
    static constexpr std::string_view kTypeName = "PlayerHealth";
    // One creature bite of `amount` health.
    virtual void GetDamage(float amount) = 0;
};

}  // namespace game
