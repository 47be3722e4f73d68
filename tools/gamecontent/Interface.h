#pragma once
// The game scene's screen interface and its progression: the "HUD" canvas
// (level and experience bar, the quest panel, the sliding banner, the
// sliding panel with its three pages — upgrades, the map's display, settings
// — and the start hint's countdown), the GameController's progression,
// quest, naming, page and key components, the death panel's buttons, and the sixty quests with the items
// their collect quests need, laid out in the world.
//
// Every fixed text has a stable key (its object is named after it) and is
// written in English; content/texts/game.json holds it in the twelve languages.

#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/Math.h"

namespace gamecontent {

using Json = nlohmann::ordered_json;

struct Ground {
    std::function<float(float, float)> height;
    std::function<bool(float, float)> good;  // dry, gentle and inside the world
};

// A fixed interface text: its key in the texts file, its English and where it is.
struct InterfaceText {
    std::string key;
    std::string english;
    std::string path;  // "/HUD/.../Key:Text"
};
const std::vector<InterfaceText>& InterfaceTexts();

// The quest chain and the items it needs: "quests" is QuestManager.quests,
// "items" the scene object holding each collect quest's items (shown while
// their quest is active), "itemPaths" every item for the collect localizer.
struct QuestContent {
    Json quests = Json::array();
    Json items;
    std::vector<std::string> itemPaths;
};
QuestContent MakeQuests(const Ground& ground, wp::vec2 start);

Json InterfaceCanvas();
// What the quest markers are copied from: a flat icon for the map camera.
Json QuestMarker();
// The particles of a level-up, under the player.
Json LevelUpEffect();
// The components of "GameController" beyond the death manager and the localizers.
Json ProgressionComponents(const QuestContent& quests);
// Overrides of the touch controls' death panel: its buttons leave through GoScene.
Json DeathPanelOverrides();

}  // namespace gamecontent
