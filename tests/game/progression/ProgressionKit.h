#pragma once
// The progression's small world: the creature kit's ground, managers and
// player stand-in, with the player's health component, two companion lions
// and, on the "GameController", the progression, the quests (a chain given
// by the test), the floating numbers, the companions' name and every widget
// they fill: the level and experience bar, the upgrade panel, the quest
// panel, the banner and a number object in "World Canvas".
//
// The saved profile is an empty in-memory one: a test seeds or writes it
// (profile()) before Start(), which brings everything up as a scene load does.

#include <array>
#include <string>
#include <vector>

#include "game/progression/QuestManager.h"
#include "game/state/Profile.h"
#include "tests/game/support/CreatureKit.h"

namespace wp {
class Button;
class Image;
class InputField;
class Slider;
class Text;
}  // namespace wp

namespace game {
class CustomizeManager;
class Notification;
class PlayerHealther;
class PrefsManager;
}  // namespace game

namespace progressiontest {

// One quest of `count` on `target`, the rest of the sixty on "Rabbit" x 1.
std::vector<game::Quests> Chain(std::vector<std::pair<std::string, int>> first);

class ProgressionKit {
public:
    explicit ProgressionKit(std::vector<game::Quests> chain = Chain({}), uint64_t seed = 1);

    game::SavedProfile profile() { return game::ProfileOf(kit.scene); }
    void Start() { kit.Start(); }
    void RunFor(double seconds) { kit.RunFor(seconds); }
    // Floating texts shown now, in pool order.
    std::vector<std::string> ShownNumbers() const;
    // A shown marker's count.
    int ShownMarkers() const;
    bool BannerShown() const;

    gametest::CreatureKit kit;
    game::PlayerHealther* health = nullptr;
    std::array<game::Creature*, 2> companions{};
    game::PrefsManager* prefs = nullptr;
    game::QuestManager* quests = nullptr;
    game::CustomizeManager* naming = nullptr;
    game::Notification* banner = nullptr;

    wp::Text *levelText = nullptr, *levelTextPanel = nullptr, *experienceText = nullptr, *pointText = nullptr;
    std::array<wp::Text*, 2> statTexts{};
    std::array<wp::Slider*, 2> upSliders{};
    std::array<wp::Button*, 2> upButtons{};
    std::array<wp::SceneObject*, 5> locks{};
    wp::SceneObject* upArrow = nullptr;
    wp::Slider* soundSlider = nullptr;
    wp::Image* expBar = nullptr;
    wp::Text *questName = nullptr, *questProgress = nullptr, *questPrize = nullptr;
    wp::Text *notiState = nullptr, *notiPrize = nullptr, *nameText = nullptr;
    wp::SceneObject* noMore = nullptr;
    wp::SceneObject* notiNext = nullptr;
    wp::InputField* nameField = nullptr;
};

}  // namespace progressiontest
