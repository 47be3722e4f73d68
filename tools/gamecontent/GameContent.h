#pragma once
// The game scene's generated files, made from the tables in GameContent.cpp:
// the creature templates (one per animal kind the renderer draws, and the
// companion lion), the health bar and blood splat templates, and
// scenes/game.json with its terrain, creatures placed in herds and packs over
// the land, props, the player's lion with its touch controls and orbit
// camera, one of each quest item near the start, the managers, the advertisement
// object and the wall round the land's border (SceneEdges.h). The land comes from
// the TerrainNoise numbers the scene carries, so every creature stands on the
// ground at its home. Same tables, same files, byte for byte.
//
// `make game-content` writes them under content/; a test regenerates them
// and compares with the committed files.

#include <string>

#include <nlohmann/json.hpp>
#include <vector>

namespace gamecontent {

struct GeneratedFile {
    std::string path;  // under the content folder, e.g. "scenes/game.json"
    std::string text;
};

// The generated files' layout: indented, short values on one line.
std::string ContentText(const nlohmann::ordered_json& doc);

// Reads the animal models under `contentRoot`; false with `error` if one cannot be read.
bool MakeGameContent(const std::string& contentRoot, std::vector<GeneratedFile>& out, std::string& error);

}  // namespace gamecontent
