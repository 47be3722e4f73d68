#pragma once
// Level: the creature profile record a creature template carries — its
// reaction class, sort of animal, display name, level, health, damage,
// speeds, ranges, sounds and picture. It is the profile as authored; the
// game never reads it while running (the values that drive play are held by
// Creature, CreatureHealther, CreatureDamager and the sensing volume).

#include <array>
#include <span>
#include <string>

#include "game/creatures/Creature.h"
#include "platform/audio/AudioClip.h"
#include "platform/core/Component.h"
#include "platform/ui/Picture.h"

namespace game {

// The profile values' ranges, shared by the record and by the components that
// hold the values while the game runs.
namespace profile {
inline constexpr wp::Range kLevel = wp::Between(0, 1000000, "level");
inline constexpr wp::Range kSpeed = wp::Between(0, 1000, "units per second");
inline constexpr wp::Range kRoaming = wp::Between(0, 100000, "units");
inline constexpr wp::Range kReach = wp::Between(0, 1000, "units");
inline constexpr wp::Range kStrikePause = wp::Above(0, 3600, "seconds");
inline constexpr wp::Range kDamage = wp::Between(0, 1000000, "health points");
}  // namespace profile

class Level : public wp::Component {
    WP_COMPONENT(Level)

public:
    // What sort of animal a template is; descriptive only, nothing branches on it.
    enum class Kind : int { OtculSmall = 0, OtculBig = 1, EtcilSmall = 2, EtcilBig = 3 };

    static void Describe(wp::TypeBuilder<Level>& t);

    enum Creature::Type type = Creature::Type::Cowardly;
    Kind kind = Kind::OtculSmall;
    std::string objeName;
    int level = 10;
    int health = 0;
    int damage = 0;
    float walkSpeed = 2;    // units per second
    float runSpeed = 5;     // units per second
    float walkRange = 30;   // units
    float attackSpeed = 1;  // seconds
    float attackRange = 3;  // units
    float detection = 20;   // sensing radius, units
    std::vector<wp::Asset<wp::AudioClip>> attackSounds = std::vector<wp::Asset<wp::AudioClip>>(2);
    std::vector<wp::Asset<wp::AudioClip>> chaseSounds = std::vector<wp::Asset<wp::AudioClip>>(2);
    std::vector<wp::Asset<wp::AudioClip>> deathSounds = std::vector<wp::Asset<wp::AudioClip>>(2);
    wp::Asset<wp::Picture> icon;
};

std::span<const char* const> EnumNames(Level::Kind);

}  // namespace game
