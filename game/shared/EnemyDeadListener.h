#pragma once
// The player's proximity trigger as the death manager sees it: told of every
// creature death so a dead creature stops counting as near the player (its
// bar and the fight music). SliderEnabler implements it.

#include "platform/core/Component.h"

namespace game {

class EnemyDeadListener : public wp::Component {
public:
    static constexpr std::string_view kTypeName = "EnemyDeadListener";
    virtual void EnemyDead(wp::SceneObject* dead) = 0;
};

}  // namespace game
