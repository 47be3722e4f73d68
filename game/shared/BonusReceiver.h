#pragma once
// Where a credited kill's worth goes: the progression component on the
// "GameController" object implements it (its AddBonuses), turning the dead
// creature's maximum health into experience and healing.

#include "platform/core/Component.h"

namespace game {

class BonusReceiver : public wp::Component {
public:
    static constexpr std::string_view kTypeName = "BonusReceiver";
    // `health`: the dead creature's maximum health; `dead`: the creature.
    virtual void AddBonuses(float health, wp::SceneObject* dead) = 0;
};

}  // namespace game
