#pragma once
// A world-space health bar as a creature's health drives it. The bar itself
// (name, level and health texts, the sliding fill, following and facing) is
// the HUD's; a creature's health only hands it values through these calls.

#include <string>

#include "platform/core/Component.h"

namespace game {

class HealthBar : public wp::Component {
public:
    static constexpr std::string_view kTypeName = "HealthBar";
    // A creature's bar: current and maximum health, the creature's height, its level, the creature.
    virtual void SetFirstValue(float current, float maximum, float height, int level, wp::SceneObject* follow) = 0;
    // A companion's bar: as above without touching its name and level texts.
    virtual void CompanionFirstValue(float current, float maximum, float height, wp::SceneObject* follow) = 0;
    virtual void ChangeValue(float current, float maximum) = 0;
    virtual void CompanionLevel(const std::string& level) = 0;
    virtual void CompanionName(const std::string& name) = 0;
};

}  // namespace game
