#include "game/creatures/Level.h"

namespace game {

std::span<const char* const> EnumNames(Level::Kind) {
    static constexpr std::array<const char*, 4> names = {"OtculSmall", "OtculBig", "EtcilSmall", "EtcilBig"};
    return names;
}

void Level::Describe(wp::TypeBuilder<Level>& t) {
    t.Field("type", &Level::type).Field("kind", &Level::kind).Field("objeName", &Level::objeName);
    t.Field("level", &Level::level).Field("health", &Level::health).Field("damage", &Level::damage);
    t.Field("walkSpeed", &Level::walkSpeed).Field("runSpeed", &Level::runSpeed);
    t.Field("walkRange", &Level::walkRange).Field("attackSpeed", &Level::attackSpeed);
    t.Field("attackRange", &Level::attackRange).Field("detection", &Level::detection);
    t.Field("attackSounds", &Level::attackSounds).Field("chaseSounds", &Level::chaseSounds);
    t.Field("deathSounds", &Level::deathSounds).Field("icon", &Level::icon);
    t.NoState();
}

}  // namespace game
