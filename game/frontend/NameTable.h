#pragma once
// The names table: every creature and collectible item name with its form in
// each of the twelve languages, one file for the whole game
// (content/names.json, asset kind "names"). The game scene's EnemyLocalize
// reads it, so creatures, quests and items all translate through one table.
//
//   {"creatures": [{"values": ["Rabbit", "Conejo", ... 12 strings]}, ...],
//    "collects":  [{"values": ["Diamond", ...]}, ...]}
//
// Read through the one JSON reader (platform/core/Json.h), so errors name the
// file, the JSON pointer and what was expected, like scene files:
//   content/names.json: /creatures/2/values: expected an array of 12 strings, got an array of 11

#include <string>
#include <vector>

#include "game/frontend/Loc.h"

namespace game {

struct NameTable {
    static constexpr const char* kAssetKind = "names";

    std::vector<Loc> creatures;
    std::vector<Loc> collects;
};

// Parses a table; false with `error` set on the first problem. `fileName` names the file in it.
bool ParseNameTable(const std::string& text, const std::string& fileName, NameTable& out, std::string& error);

// Registers the "names" asset loader, and names.json as a kind of content file for the content check.
void RegisterNameTableLoader();

}  // namespace game
