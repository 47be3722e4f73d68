// Naming the lions on the real game scene, as a new player does it: with the
// keyboard the letters go into the name and never move or bite, and neither
// the Return nor the Escape that ends typing presses anything else; with only
// a controller the settings page draws a name in the language in use. The
// panel's first page, the one a newcomer sees first, offers the video reward,
// and the settings page the volume.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "game/creatures/Creature.h"
#include "game/creatures/CreatureHealther.h"
#include "game/hud/EnergyBarFollowObject.h"
#include "game/state/Profile.h"
#include "platform/anim/Animator.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/input/InputSource.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Text.h"
#include "platform/ui/UISystem.h"
#include "tests/game/support/GameWorld.h"

namespace gametest {
namespace {

namespace keys = game::keys;

const std::string kPanel = "/HUD/Sliding Panel";

// A player's hands: keys held, keys and pad buttons tapped, and typing, for the next frame.
struct Hands : wp::InputSource {
    std::vector<wp::Key> held, taps;
    std::vector<wp::PadButton> pad;
    std::vector<wp::Typing> typed;
    void Read(wp::RawInput& into, float) override {
        for (wp::Key k : held) into.keys.set(size_t(k));
        for (wp::Key k : taps) into.keys.set(size_t(k)), into.keysPressed.set(size_t(k));
        for (wp::PadButton b : pad) {
            into.padButtons |= 1u << int(b);
            into.padPressed |= 1u << int(b);
        }
        into.typed.insert(into.typed.end(), typed.begin(), typed.end());
        taps.clear();
        pad.clear();
        typed.clear();
    }
};

struct NamingGame {
    wp::LogCapture log;
    GameWorld w;
    Hands& hands;

    explicit NamingGame(int language)
        : w("scenes/game.json", 4,
            [language](wp::Scene& s) {
                game::ProfileOf(s).SeedFirstRun();
                game::ProfileOf(s).Set(keys::Language, language);
            }),
          hands(w.scene().GetSystem<wp::Input>().AddSource<Hands>()) {
        EXPECT_TRUE(w.Loaded()) << w.Error();
        w.Step(3);
    }
    void Tap(wp::Key key) {
        hands.taps.push_back(key);
        w.Step();
    }
    void Pad(wp::PadButton b) {
        hands.pad.push_back(b);
        w.Step();
    }
    bool Shown(const std::string& path) {
        wp::SceneObject* o = w.Object(path);
        return o && o->ActiveInHierarchy();
    }
    wp::InputField* Field() { return w.Get<wp::InputField>(kPanel + "/Page 2/Name Field"); }
    std::string Label() { return w.Get<wp::Text>(kPanel + "/Page 2/Companion Name")->text; }
    std::vector<std::string> BarNames() {
        std::vector<std::string> names;
        for (wp::SceneObject* c : w.scene().FindAllWithTag("Companion")) {
            auto* h = c->GetComponent<game::CreatureHealther>();
            auto* bar = h ? dynamic_cast<game::EnergyBarFollowObject*>(h->energyBar) : nullptr;
            if (bar && bar->nameText) names.push_back(bar->nameText->text);
        }
        return names;
    }
    wp::vec3 PlayerAt() { return w.scene().FindWithTag("Player")->transform.Position(); }
    int Biting() { return w.scene().FindWithTag("Player")->GetComponentInChildren<wp::Animator>()->GetInteger("Attack"); }
};

float Flat(wp::vec3 a, wp::vec3 b) { return glm::length(wp::vec2(a.x - b.x, a.z - b.z)); }

TEST(NamingScene, TypedLettersNameTheLionsAndNeitherMoveNorBiteNorPressAnythingElse) {
    NamingGame g(0);
    g.Tap(wp::Key::U);
    g.Tap(wp::Key::Tab);
    g.Tap(wp::Key::Tab);
    ASSERT_TRUE(g.Shown(kPanel + "/Page 2/Name Field"));
    g.Tap(wp::Key::N);
    ASSERT_TRUE(g.Field()->Focused());

    // The name has the letters that move, bite and jump; each is held a while, as fingers do.
    const wp::vec3 before = g.PlayerAt();
    const std::string name = "Wild Fausta";
    for (char c : name) {
        g.hands.typed.push_back({std::string(1, c), std::nullopt});
        auto key = wp::KeyFromName(std::string(1, char(std::toupper(static_cast<unsigned char>(c)))));
        g.hands.held = key ? std::vector<wp::Key>{*key} : std::vector<wp::Key>{wp::Key::Space};
        g.hands.taps = g.hands.held;
        g.w.Step(4);
        EXPECT_EQ(g.Biting(), 0) << c;
    }
    g.hands.held.clear();
    g.w.Step(10);
    EXPECT_LT(Flat(g.PlayerAt(), before), 0.05f) << "the lion stood still while its name was typed";
    EXPECT_TRUE(g.Shown(kPanel)) << "the U in the name did not close the panel";

    // Escape ends typing, held a moment: it neither closes the panel nor pauses.
    g.hands.typed.push_back({"", wp::EditKey::Escape});
    g.hands.held = {wp::Key::Escape};
    g.hands.taps = {wp::Key::Escape};
    g.w.Step(8);
    g.hands.held.clear();
    g.w.Step();
    EXPECT_FALSE(g.Field()->Focused());
    EXPECT_TRUE(g.Shown(kPanel));
    EXPECT_FALSE(g.Shown("/Pause/Overlay"));
    EXPECT_EQ(game::ProfileOf(g.w.scene()).Get(keys::Name), name);
    EXPECT_EQ(g.Label(), name);
    EXPECT_EQ(g.BarNames(), (std::vector<std::string>{name, name}));

    // The keys are the lion's again.
    g.hands.held = {wp::Key::W};
    g.w.Step(30);
    EXPECT_GT(Flat(g.PlayerAt(), before), 1.0f) << "W moves once typing is over";
}

TEST(NamingScene, AControllerAloneDrawsANameInTheLanguageInUse) {
    NamingGame g(5);
    g.Pad(wp::PadButton::Y);
    g.Pad(wp::PadButton::Back);
    g.Pad(wp::PadButton::Back);
    ASSERT_TRUE(g.Shown(kPanel + "/Page 2/Random Name"));
    const std::vector<std::string> chinese = {"雷霆", "影子", "阳光", "烈焰", "风暴", "琥珀", "勇士", "金毛"};
    std::vector<std::string> drawn;
    for (int i = 0; i < 6; ++i) {
        g.Pad(wp::PadButton::DPadRight);
        std::string name = game::ProfileOf(g.w.scene()).Get(keys::Name);
        EXPECT_NE(std::find(chinese.begin(), chinese.end(), name), chinese.end()) << name;
        EXPECT_EQ(g.Field()->GetText(), name);
        EXPECT_EQ(g.Label(), name);
        EXPECT_EQ(g.BarNames(), (std::vector<std::string>{name, name}));
        if (!drawn.empty()) {
            EXPECT_NE(name, drawn.back()) << "each press changes the name";
        }
        drawn.push_back(name);
    }
    EXPECT_FALSE(g.Field()->Focused()) << "no typing the pad cannot finish";

    // The d-pad's right trains strength on the upgrades page (the next after the last), not there.
    g.Pad(wp::PadButton::Back);
    ASSERT_TRUE(g.Shown(kPanel + "/Page 0"));
    const std::string last = drawn.back();
    g.Pad(wp::PadButton::DPadRight);
    EXPECT_EQ(game::ProfileOf(g.w.scene()).Get(keys::Name), last);
    EXPECT_EQ(game::ProfileOf(g.w.scene()).Get(keys::Strenght), 1);
}

TEST(NamingScene, TheFirstPageOffersTheVideoRewardAndTheSettingsPageTheVolume) {
    NamingGame g(0);
    g.Tap(wp::Key::U);
    EXPECT_TRUE(g.Shown(kPanel + "/Page 0/Reward Button")) << "the first page a newcomer sees";
    EXPECT_FALSE(g.Shown(kPanel + "/Page 0/Volume Slider"));
    g.Tap(wp::Key::Tab);
    g.Tap(wp::Key::Tab);
    EXPECT_TRUE(g.Shown(kPanel + "/Page 2/Volume Slider"));
    EXPECT_EQ(g.w.Object(kPanel + "/Page 2/Reward Button"), nullptr);
}

}  // namespace
}  // namespace gametest
