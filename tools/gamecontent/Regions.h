#pragma once
// Where the game scene's creatures live: one EnemySpawner per region, each
// a square (its half side and its centre moved from the origin), run by
// `wildpaw-author spawn` (make game-content) to place the creatures.
//
// Danger grows with the distance from the player's start: the meadow round
// the start holds only small plant-eaters (the first quests' rabbits), the
// grassland beyond it bigger plant-eaters and a few hyenas, the wilds
// wolves, crocodiles and elephants, and only the far badlands the lions.
// Nothing within reach of an idle new player outclasses it.

#include <nlohmann/json.hpp>

#include "platform/core/Math.h"

namespace gamecontent {

// The root object "Spawners" with one child per region, around `start`.
nlohmann::ordered_json RegionSpawners(wp::vec2 start);

// The seed `make game-content` spawns with.
inline constexpr uint64_t kSpawnSeed = 14;

}  // namespace gamecontent
