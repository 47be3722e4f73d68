#pragma once
// Where credited kills are counted: the quest manager on the "GameController"
// object implements it (its KilledEnemy). The death manager reports every kill
// made by the player or a companion here, by the dead creature's name.

#include <string>

#include "platform/core/Component.h"

namespace game {

class KillCounter : public wp::Component {
public:
    static constexpr std::string_view kTypeName = "KillCounter";
    virtual void KilledEnemy(const std::string& name) = 0;
};

}  // namespace game
