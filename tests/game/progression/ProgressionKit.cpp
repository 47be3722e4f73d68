/*
 * Builds a progression world by hand on top of the creature kit: the constructor adds the managers
 * to the object that carries the death manager, makes each widget under one HUD object, and hands
 * most of them both to the manager that fills them and to the kit's own pointers. A test therefore
 * reads the very text or slider the managers write. Construction only wires things up; a test
 * prepares the profile after it and then calls Start(). The query functions at the end keep no
 * state, they look at the scene and the managers anew on each call.
 */
#include "tests/game/progression/ProgressionKit.h"

#include <gtest/gtest.h>

#include "game/creatures/CreatureHealther.h"
#include "game/creatures/DeathManager.h"
#include "game/creatures/DisableTimer.h"
#include "game/frontend/EnemyLocalize.h"
#include "game/hud/DamageFollow.h"
#include "game/hud/DamageManager.h"
#include "game/hud/Notification.h"
#include "game/player/PlayerHealther.h"
#include "game/progression/CustomizeManager.h"
#include "game/progression/PrefsManager.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Assets.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIRect.h"

namespace progressiontest {

namespace {

// The scene object comes first with its rect, then the wanted component. The caller gets the
// component and reaches the object through Object().
template <class W>
W* Widget(wp::Scene& scene, wp::SceneObject* parent, const char* name) {
    wp::SceneObject* o = scene.CreateObject(name, parent);
    o->AddComponent<wp::UIRect>();
    return o->AddComponent<W>();
}

}  // namespace

// The result has kQuestCount entries whatever is passed: Chain({{"Deer", 2}}) asks for two Deer at
// index 0 and one Rabbit at each later index. Pairs past the end are dropped. Marker positions
// stay empty for a test to fill in.
std::vector<game::Quests> Chain(std::vector<std::pair<std::string, int>> first) {
    std::vector<game::Quests> chain(game::QuestManager::kQuestCount);
    for (size_t i = 0; i < chain.size(); ++i) {
        chain[i].progressName = i < first.size() ? first[i].first : "Rabbit";
        chain[i].count = i < first.size() ? first[i].second : 1;
    }
    return chain;
}

ProgressionKit::ProgressionKit(std::vector<game::Quests> chain, uint64_t seed) : kit(seed) {
    wp::Scene& s = kit.scene;
    wp::SceneObject* gc = kit.deaths->Object();
    wp::SceneObject* hud = s.CreateObject("HUD");

    health = kit.player->AddComponent<game::PlayerHealther>();
    gametest::CreatureRecipe lion;
    lion.name = "Lion";
    lion.tag = "Companion";
    lion.type = game::Creature::Type::Companion;
    lion.targets = {"Predator"};
    lion.registered = false;
    for (size_t k = 0; k < 2; ++k) {
        // Sets the two lions 4 units apart, at x = -70 and x = -66.
        lion.position = {-70.0f + 4 * float(k), 0, -70};
        companions[k] = kit.Add(lion);
    }

    // The shipped names, as the game scene's localizer has them.
    std::string error;
    // EXPECT rather than ASSERT, since gtest's fatal checks return from the function and cannot be
    // used in a constructor. A failed load is reported with its error and the wiring goes on.
    EXPECT_TRUE(wp::Assets::Load("names", "names.json", kit.names->table, error)) << error;

    // Numbers in "World Canvas", one to start the pool: shown at the start
    // (so it is set up) until its timer frees it, as in the game scene.
    wp::SceneObject* number = s.CreateObject("Number", s.Find("World Canvas"));
    number->AddComponent<wp::UIRect>();
    number->AddComponent<wp::Text>();
    number->AddComponent<game::DamageFollow>();
    number->AddComponent<game::DisableTimer>()->tm = 1.5f;
    auto* numbers = gc->AddComponent<game::DamageManager>();
    numbers->number = number;
    gc->AddComponent<wp::AudioSource>();

    prefs = gc->AddComponent<game::PrefsManager>();
    prefs->levelText = levelText = Widget<wp::Text>(s, hud, "Level");
    prefs->expSlider = expBar = Widget<wp::Image>(s, hud, "Experience");
    prefs->levelTextPanel = levelTextPanel = Widget<wp::Text>(s, hud, "Panel Level");
    prefs->experienceText = experienceText = Widget<wp::Text>(s, hud, "Panel Experience");
    prefs->pointText = pointText = Widget<wp::Text>(s, hud, "Points");
    // Both passes reuse the same object names, so the widgets of one stat are told apart by array
    // index, not by a name lookup.
    for (size_t i = 0; i < 2; ++i) {
        prefs->statTexts[i] = statTexts[i] = Widget<wp::Text>(s, hud, "Stat");
        prefs->upSliders[i] = upSliders[i] = Widget<wp::Slider>(s, hud, "Stat Slider");
        upSliders[i]->maxValue = 50;
        prefs->upButtons[i] = upButtons[i] = Widget<wp::Button>(s, hud, "Upgrade");
    }
    for (size_t i = 0; i < locks.size(); ++i) prefs->skillLocks[i] = locks[i] = s.CreateObject("Lock", hud);
    prefs->upArrow = upArrow = s.CreateObject("Up Arrow", hud);
    prefs->soundSlider = soundSlider = Widget<wp::Slider>(s, hud, "Volume");

    quests = gc->AddComponent<game::QuestManager>();
    quests->quests = std::move(chain);
    quests->questImage = Widget<wp::Image>(s, hud, "Quest Icon");
    quests->questName = questName = Widget<wp::Text>(s, hud, "Quest Name");
    quests->questProgress = questProgress = Widget<wp::Text>(s, hud, "Quest Progress");
    quests->questPrize = questPrize = Widget<wp::Text>(s, hud, "Quest Prize");
    quests->noMore = noMore = s.CreateObject("No More", hud);
    // Hidden from the outset, so a test that finds it active knows the quests turned it on.
    noMore->SetActive(false);
    wp::SceneObject* marker = s.CreateObject("Marker");
    marker->SetActive(false);
    quests->posObject = marker;
    wp::SceneObject* bannerObject = s.CreateObject("Banner", hud);
    // y = 75 is the place the banner slides back to, so it begins where a finished banner ends;
    // -85 is its place while shown.
    bannerObject->AddComponent<wp::UIRect>()->anchoredPosition = {0, 75};
    banner = quests->notification = bannerObject->AddComponent<game::Notification>();
    quests->notiIcon = Widget<wp::Image>(s, bannerObject, "Icon");
    quests->notiPrize = notiPrize = Widget<wp::Text>(s, bannerObject, "Prize");
    quests->notiState = notiState = Widget<wp::Text>(s, bannerObject, "State");
    quests->notiNext = notiNext = s.CreateObject("Next", bannerObject);
    notiNext->SetActive(false);
    // Only the banner object itself and its "Next" child are switched off; the icon and texts stay
    // active in themselves and show as soon as the banner does.
    bannerObject->SetActive(false);

    naming = gc->AddComponent<game::CustomizeManager>();
    naming->nameText = nameText = Widget<wp::Text>(s, hud, "Name");
    naming->field = nameField = Widget<wp::InputField>(s, hud, "Name Field");
}

// Checks the whole parent chain, so a number under a hidden parent is left out, as is one that has
// no text attached.
std::vector<std::string> ProgressionKit::ShownNumbers() const {
    std::vector<std::string> out;
    for (wp::SceneObject* o : kit.scene.AllObjects())
        if (o->ActiveInHierarchy())
            if (auto* f = o->GetComponent<game::DamageFollow>(); f && f->followText) out.push_back(f->followText->text);
    return out;
}

int ProgressionKit::ShownMarkers() const {
    int n = 0;
    for (wp::SceneObject* m : quests->posPool) n += m->ActiveSelf() ? 1 : 0;
    return n;
}

// Stays true while the banner slides out, until its object is switched off.
bool ProgressionKit::BannerShown() const { return banner->Object()->ActiveSelf(); }

}  // namespace progressiontest
