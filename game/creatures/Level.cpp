#include "game/creatures/Level.h"

namespace game {

std::span<const char* const> EnumNames(Level::Kind) {
    static constexpr std::array<const char*, 4> names = {"OtculSmall", "OtculBig", "EtcilSmall", "EtcilBig"};
    return names;
}

void Level::Describe(wp::TypeBuilder<Level>& t) {
    t.Field("type", &Level::type).Field("kind", &Level::kind).Field("objeName", &Level::objeName);
    t.Field("level", &Level::level, wp::Between(0, 1000000, "level"));
    t.Field("health", &Level::health, wp::Between(0, 1e9, "health points"));
    t.Field("damage", &Level::damage, wp::Between(0, 1000000, "health points"));
    t.Field("walkSpeed", &Level::walkSpeed, wp::Between(0, 1000, "units per second"));
    t.Field("runSpeed", &Level::runSpeed, wp::Between(0, 1000, "units per second"));
    t.Field("walkRange", &Level::walkRange, wp::Between(0, 100000, "units"));
    t.Field("attackSpeed", &Level::attackSpeed, wp::Above(0, 3600, "seconds"));
    t.Field("attackRange", &Level::attackRange, wp::Between(0, 1000, "units"));
    t.Field("detection", &Level::detection, wp::Between(0, 100000, "units"));
    t.Field("attackSounds", &Level::attackSounds).Field("chaseSounds", &Level::chaseSounds);
    t.Field("deathSounds", &Level::deathSounds).Field("icon", &Level::icon);
    t.NoState();
}

}  // namespace game
