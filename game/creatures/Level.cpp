/*
 * Binds the record's members to field names and value ranges, and gives Kind its readable names.
 * Several ranges come from the shared profile constants, so a bound changed there also reaches
 * whatever else uses them.
 */
#include "game/creatures/Level.h"

namespace game {

std::span<const char* const> EnumNames(Level::Kind) {
    // Listed in the order of Kind's values, so index 2 is EtcilSmall; static because the returned
    // span points into the array.
    static constexpr std::array<const char*, 4> names = {"OtculSmall", "OtculBig", "EtcilSmall", "EtcilBig"};
    return names;
}

void Level::Describe(wp::TypeBuilder<Level>& t) {
    t.Field("type", &Level::type).Field("kind", &Level::kind).Field("objeName", &Level::objeName);
    t.Field("level", &Level::level, profile::kLevel);
    t.Field("health", &Level::health, wp::Between(0, 1e9, "health points"));
    t.Field("damage", &Level::damage, profile::kDamage);
    t.Field("walkSpeed", &Level::walkSpeed, profile::kSpeed);
    t.Field("runSpeed", &Level::runSpeed, profile::kSpeed);
    t.Field("walkRange", &Level::walkRange, profile::kRoaming);
    t.Field("attackSpeed", &Level::attackSpeed, profile::kStrikePause);
    t.Field("attackRange", &Level::attackRange, profile::kReach);
    t.Field("detection", &Level::detection, wp::Between(0, 100000, "units"));
    t.Field("attackSounds", &Level::attackSounds).Field("chaseSounds", &Level::chaseSounds);
    t.Field("deathSounds", &Level::deathSounds).Field("icon", &Level::icon);
    t.NoState();
}

}  // namespace game
