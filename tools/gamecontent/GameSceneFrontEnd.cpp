#include "tools/gamecontent/GameSceneFrontEnd.h"

#include "game/frontend/TextTable.h"

namespace gamecontent {

namespace {

using Json = nlohmann::ordered_json;

// The scene's texts, by the id of their strings.
struct SceneText {
    const char* id;
    const char* path;  // Text component reference
};
const SceneText kTexts[] = {
    {"killed", "/Touch Controls/Death Panel/Title:Text"},
    {"playAgain", "/Touch Controls/Death Panel/Restart/Label:Text"},
    {"backToStart", "/Touch Controls/Death Panel/Menu/Label:Text"},
};

}  // namespace

bool AddGameFrontEnd(const std::string& contentRoot, Json& scene, std::string& error) {
    const std::string file = contentRoot + "/texts/game.json";
    game::TextTable table;
    if (!game::LoadTextTable(file, table, error)) return false;
    Json objects = Json::array();
    for (const SceneText& t : kTexts) {
        auto it = table.texts.find(t.id);
        if (it == table.texts.end()) {
            error = file + ": /texts/" + t.id + ": the game scene shows this text; add it";
            return false;
        }
        objects.push_back({{"txt", t.path}, {"strings", it->second}});
    }
    // No tick marks here: the stored level and shadows are applied, the orbit camera keeps its range.
    scene["objects"].push_back({{"name", "Front End"},
                                {"components", Json::array({{{"$type", "Localizer"}, {"game", true}, {"objects", objects}},
                                                            {{"$type", "ResolutionSetter"}}})}});
    return true;
}

}  // namespace gamecontent
