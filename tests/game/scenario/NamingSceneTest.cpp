// Naming the lions on the real game scene, as a new player does it: with the
// keyboard the letters go into the name and never move or bite, neither the
// Return that ends typing nor the Escape that cancels it presses anything
// else, and a name given again replaces the old one; with only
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
#include "game/frontend/HostLocalizer.h"
#include "game/frontend/PauseMenu.h"
#include "game/hud/EnergyBarFollowObject.h"
#include "game/state/Profile.h"
#include "platform/anim/Animator.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/input/InputSource.h"
#include "platform/host/DesktopHost.h"
#include "platform/host/HostBridge.h"
#include "platform/host/ScriptedHost.h"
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

    explicit NamingGame(int language, int points = 1)
        : w("scenes/game.json", 4,
            [language, points](wp::Scene& s) {
                game::ProfileOf(s).SeedFirstRun();
                game::ProfileOf(s).Set(keys::Language, language);
                game::ProfileOf(s).Set(keys::Upgrade, points);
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
    // The key that ends typing, held a moment as fingers do.
    void EndTyping(wp::EditKey edit, wp::Key key) {
        hands.typed.push_back({"", edit});
        hands.held = {key};
        hands.taps = {key};
        w.Step(8);
        hands.held.clear();
        w.Step();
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

    // Return ends typing, held a moment: it presses nothing else.
    g.EndTyping(wp::EditKey::Return, wp::Key::Return);
    EXPECT_FALSE(g.Field()->Focused());
    EXPECT_TRUE(g.Shown(kPanel));
    EXPECT_EQ(game::ProfileOf(g.w.scene()).Get(keys::Name), name);
    EXPECT_EQ(g.Label(), name);
    EXPECT_EQ(g.BarNames(), (std::vector<std::string>{name, name}));

    // N again selects the name, so the letters typed replace it; Escape takes
    // it all back and neither closes the panel nor pauses.
    g.Tap(wp::Key::N);
    ASSERT_TRUE(g.Field()->Focused());
    EXPECT_TRUE(g.Field()->AllSelected());
    g.hands.typed.push_back({"Zed", std::nullopt});
    g.w.Step();
    EXPECT_EQ(g.Field()->GetText(), "Zed");
    g.EndTyping(wp::EditKey::Escape, wp::Key::Escape);
    EXPECT_FALSE(g.Field()->Focused());
    EXPECT_TRUE(g.Shown(kPanel));
    EXPECT_FALSE(g.Shown("/Pause/Overlay"));
    EXPECT_EQ(g.Field()->GetText(), name);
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

// The start hint's words hold from the start: "U upgrades: 1 2 train, R
// video reward   Tab next page". Pressed in the world the panel keys do
// nothing, which is why the hint names U first.
TEST(NamingScene, TheStartHintsKeysDoWhatItSays) {
    NamingGame g(0, 2);
    auto& host = g.w.scene().GetSystem<wp::HostBridge>().UseHost<wp::ScriptedHost>();
    ASSERT_TRUE(g.Shown("/Pause/Key Hints/Start Hint"));
    EXPECT_EQ(g.w.Get<wp::Text>("/Pause/Key Hints/Start Hint/hint.keys")->text,
              "U upgrades: 1 2 train, R video reward   Tab next page");
    auto profile = [&] { return game::ProfileOf(g.w.scene()); };
    g.Tap(wp::Key::Num1);
    g.Tap(wp::Key::R);
    EXPECT_EQ(profile().Get(keys::Vitality), 0) << "not from the world";
    EXPECT_EQ(host.CountOf("ShowVideoAD"), 0);
    g.Tap(wp::Key::U);
    g.w.Step(20);
    EXPECT_TRUE(g.Shown(kPanel + "/Page 0")) << "U opens the upgrades";
    g.Tap(wp::Key::Num1);
    g.Tap(wp::Key::Num2);
    EXPECT_EQ(profile().Get(keys::Vitality), 1);
    EXPECT_EQ(profile().Get(keys::Strenght), 1);
    g.Tap(wp::Key::R);
    EXPECT_EQ(host.CountOf("ShowVideoAD"), 1);
    g.Tap(wp::Key::Tab);
    EXPECT_TRUE(g.Shown(kPanel + "/Page 1")) << "Tab the next page";
}

// The desktop's stand-in for the video speaks the game's language, and pays.
TEST(NamingScene, TheVideoStandInSpeaksTheLanguageInUseAndPays) {
    NamingGame g(6);
    g.w.scene().GetSystem<wp::HostBridge>().UseHost<wp::DesktopHost>(wp::HostSettings{},
                                                                      [](const std::string&) { return false; });
    auto* words = g.w.Get<game::HostLocalizer>("/Front End");
    ASSERT_NE(words, nullptr);
    const int level = game::ProfileOf(g.w.scene()).Get(keys::Level);
    g.Tap(wp::Key::U);
    g.Tap(wp::Key::R);
    g.w.Step();
    auto text = [&](const std::string& path) {
        auto* t = g.w.Get<wp::Text>("/Video Stand-In/Panel/" + path);
        return t ? t->text : std::string("(none)");
    };
    EXPECT_EQ(text("Title"), words->videoTitle[6]);
    EXPECT_EQ(text("Close/Label"), words->close[6]);
    EXPECT_EQ(text("Countdown"), "5 सेकंड");
    EXPECT_NE(words->videoTitle[6], words->videoTitle[0]);
    // The world holds still under the video, as a phone's app does, with no pause overlay.
    // (Frames, not game seconds: those stand still.)
    const double before = g.w.scene().time.gameTime;
    g.w.Step(100);
    EXPECT_EQ(g.w.scene().time.gameTime, before);
    EXPECT_FALSE(g.Shown("/Pause/Overlay"));
    g.w.Step(180);
    EXPECT_EQ(g.w.Object("/Video Stand-In"), nullptr);
    EXPECT_GT(game::ProfileOf(g.w.scene()).Get(keys::Level), level) << "the video paid its experience";
    // And goes on by itself once the video is gone.
    g.w.RunFor(1);
    EXPECT_GT(g.w.scene().time.gameTime, before + 0.5);
    EXPECT_FALSE(g.w.Get<game::PauseMenu>("/Pause")->Paused());
    EXPECT_FALSE(g.Shown("/Pause/Overlay"));
}

}  // namespace
}  // namespace gametest
