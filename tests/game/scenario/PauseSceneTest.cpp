// The pause on the real game scene: Escape stops the world and the host is
// asked for its pause advertisement; Escape with a panel open is the
// panel's; a window left alone pauses without an advertisement; the
// overlay's buttons each do their one thing; the touch kit shows only on a
// touch screen and the key hints only on the desktop.

#include <gtest/gtest.h>

#include <algorithm>

#include "game/frontend/PauseMenu.h"
#include "game/hud/PanelManager.h"
#include "game/player/TouchKit.h"
#include "game/state/Profile.h"
#include "platform/ui/Text.h"
#include "platform/core/Log.h"
#include "platform/core/SceneLoad.h"
#include "platform/host/HostBridge.h"
#include "platform/host/ScriptedHost.h"
#include "platform/input/Input.h"
#include "platform/input/InputSource.h"
#include "platform/input/Keys.h"
#include "platform/ui/Button.h"
#include "platform/view/Screen.h"
#include "tests/game/support/GameWorld.h"
#include "tests/game/support/PlayerDriver.h"

namespace gametest {
namespace {

// Keys pressed and let go within the next frame, as a quick tap does.
struct Taps : wp::InputSource {
    // Filled by a test and emptied by the next Read, so a key pushed here is down for a single
    // read; a longer hold would need it pushed again before each step.
    std::vector<wp::Key> next;
    void Read(wp::RawInput& into, float) override {
        for (wp::Key k : next) into.keys.set(size_t(k)), into.keysPressed.set(size_t(k));
        next.clear();
    }
};

// The order of the members matters. The log comes first, so it already captures while the world
// loads, and the world comes before the driver, the key source and the host, whose initializers
// all reach into its scene.
struct PausedGame {
    wp::LogCapture log;
    GameWorld w;
    PlayerDriver& hand = PlayerDriver::Attach(w.scene());
    Taps& taps = w.scene().GetSystem<wp::Input>().AddSource<Taps>();
    wp::ScriptedHost& host = w.scene().GetSystem<wp::HostBridge>().UseHost<wp::ScriptedHost>();
    // Null until the constructor has looked it up. The scene owns the menu, so the pointer must
    // not be used once a test has left the game scene.
    game::PauseMenu* pause = nullptr;

    // A failed load is only recorded here, since gtest's ASSERT macros cannot be used in a
    // constructor.
    PausedGame() {
        EXPECT_TRUE(w.Loaded()) << w.Error();
        pause = w.Get<game::PauseMenu>("Pause");
        EXPECT_NE(pause, nullptr);
        w.Step(3);
        // Forget what the host was asked during loading and the first frames, so that PauseAds
        // counts from zero in each test.
        host.ClearCalls();
    }
    // Steps one frame itself, so the effect can be checked on return and two Taps in a row arrive
    // as two separate presses.
    void Tap(wp::Key key) {
        taps.next.push_back(key);
        w.Step();
    }
    bool Overlay() { return w.Object("/Pause/Overlay")->ActiveSelf(); }
    bool PanelShown() { return w.Object("/HUD/Sliding Panel")->ActiveInHierarchy(); }
    int PauseAds() const {
        std::vector<std::string> m = host.Methods();
        return int(std::count(m.begin(), m.end(), "ShowPauseAD"));
    }
    wp::vec3 PlayerAt() { return w.scene().FindWithTag("Player")->transform.Position(); }
};

TEST(PauseScene, EscapeStopsTheWorldAndAsksForThePauseAdvertisementUntilEscapeAgain) {
    PausedGame g;
    // A goal 30 away keeps the lion on its way when Escape comes, so that standing still later is
    // the pause's doing and not an arrival.
    g.hand.GoTo(g.PlayerAt() + wp::vec3(30, 0, 0));
    g.w.Step(20);
    g.Tap(wp::Key::Escape);
    ASSERT_TRUE(g.pause->paused);
    EXPECT_TRUE(g.Overlay());
    EXPECT_EQ(g.w.scene().time.timeScale, 0);
    EXPECT_EQ(g.PauseAds(), 1);

    // Both values are compared exactly afterwards: a scale of zero must add nothing at all over
    // the hundred frames, not merely little.
    const double time = g.w.Time();
    const wp::vec3 at = g.PlayerAt();
    g.w.Step(100);  // the hand still pushes the stick
    EXPECT_EQ(g.w.Time(), time) << "no game time passes";
    EXPECT_EQ(g.PlayerAt(), at) << "the running lion stands still";

    g.Tap(wp::Key::Escape);
    EXPECT_FALSE(g.pause->paused);
    EXPECT_FALSE(g.Overlay());
    EXPECT_EQ(g.w.scene().time.timeScale, 1);
    g.w.Step(20);
    EXPECT_GT(g.w.Time(), time);
    EXPECT_GT(glm::distance(g.PlayerAt(), at), 1) << "running again";
    // Still the one from the first Escape: resuming asks for no second advertisement.
    EXPECT_EQ(g.PauseAds(), 1);
    // The message is built only when the check fails, so front() is never called on an empty list.
    EXPECT_TRUE(g.log.Errors().empty()) << g.log.Errors().front();
}

TEST(PauseScene, EscapeWithThePanelOpenClosesThePanelOnlyAndTheNextOnePauses) {
    PausedGame g;
    g.hand.Press("Panel");
    g.w.Step(60);
    ASSERT_TRUE(g.PanelShown());
    g.Tap(wp::Key::Escape);
    // The wait lets the panel finish closing, and would also bring out a pause that the same
    // Escape set off some frames late.
    g.w.Step(60);
    EXPECT_FALSE(g.PanelShown());
    EXPECT_FALSE(g.pause->paused);
    g.Tap(wp::Key::Escape);
    EXPECT_TRUE(g.pause->paused);
}

TEST(PauseScene, AWindowLeftAlonePausesWithoutAnAdvertisementAndStaysPausedWhenTheAttentionComesBack) {
    PausedGame g;
    wp::Screen& screen = g.w.scene().GetSystem<wp::Screen>();
    screen.SetFocused(false);
    g.w.Step();
    EXPECT_TRUE(g.pause->paused);
    EXPECT_TRUE(g.Overlay());
    screen.SetFocused(true);
    // Several frames rather than one, so that a resume that came with a delay would show too.
    g.w.Step(10);
    EXPECT_TRUE(g.pause->paused) << "the player resumes when ready";
    EXPECT_EQ(g.PauseAds(), 0);
}

TEST(PauseScene, TheOverlaysButtonsByKeyboardResumeOpenTheSettingsAndQuit) {
    struct Case {
        const char* button;
        // Presses of Down from the first entry, which is chosen when the overlay opens: 0 is
        // Resume, 1 Settings, 3 Quit. A fourth press stays on Quit, as the list does not wrap
        // round to Resume. Two presses reach the menu button, which has its own test because it
        // leaves this scene.
        int downs;
        bool settingsShown;
        bool quits;
    };
    const Case cases[] = {{"Resume", 0, false, false}, {"Settings", 1, true, false}, {"Quit", 3, false, true},
                          {"the last, with one more down", 4, false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        // A new game for each row, as an open panel or a quit request would otherwise carry over
        // into the next.
        PausedGame g;
        g.Tap(wp::Key::Escape);
        for (int i = 0; i < c.downs; ++i) g.Tap(wp::Key::Down);
        g.Tap(wp::Key::Return);
        g.w.Step(60);
        // Every row ends unpaused with time running, Quit included.
        EXPECT_FALSE(g.pause->paused);
        EXPECT_EQ(g.w.scene().time.timeScale, 1);
        EXPECT_EQ(g.PanelShown(), c.settingsShown);
        if (c.settingsShown) {
            EXPECT_EQ(g.w.Get<game::PanelManager>("GameController")->activePanel, 2);
        }
        EXPECT_EQ(g.w.scene().GetSystem<wp::Screen>().QuitRequested(), c.quits);
        EXPECT_TRUE(g.log.Errors().empty()) << g.log.Errors().front();
    }
}

TEST(PauseScene, TheMenuButtonGivesTimeBackAndLeavesForTheMenu) {
    PausedGame g;
    // Registered before the button is pressed, since the press loads scene 0. The job makes a
    // single object, whose name is enough to tell that the new scene has come up.
    g.w.scene().RegisterScene(0, [] {
        return std::make_unique<wp::FunctionSceneJob>([](wp::Scene& s) { s.CreateObject("The Menu"); });
    });
    g.Tap(wp::Key::Escape);
    ASSERT_TRUE(g.pause->paused);
    g.Tap(wp::Key::Down);
    g.Tap(wp::Key::Down);
    g.Tap(wp::Key::Return);
    g.w.Step(2);
    // The time scale is read after the change of scene: left at zero, it would leave the menu with
    // its time stopped.
    EXPECT_EQ(g.w.scene().time.timeScale, 1);
    EXPECT_EQ(g.w.Object("Pause"), nullptr) << "the game scene has gone";
    EXPECT_NE(g.w.Object("The Menu"), nullptr);
}

TEST(TouchKitScene, TheTouchKitShowsOnlyOnATouchScreenAndTheKeyHintsOnlyOnTheDesktop) {
    for (bool touch : {false, true}) {
        SCOPED_TRACE(touch ? "touch screen" : "desktop");
        // The kind of screen is set in the world's setup callback, so it is settled before the
        // first step is taken.
        GameWorld w("scenes/game.json", 1, [touch](wp::Scene& s) { s.GetSystem<wp::Screen>().SetTouchScreen(touch); });
        ASSERT_TRUE(w.Loaded()) << w.Error();
        w.Step();
        for (const char* kit : {"Joystick", "Attack Button", "Jump Button", "Walk Run Button"})
            EXPECT_EQ(w.Object(std::string("/Touch Controls/") + kit)->ActiveSelf(), touch) << kit;
        EXPECT_TRUE(w.Object("/Touch Controls/Health Bar")->ActiveSelf()) << "the bar is for everyone";
        EXPECT_EQ(w.Object("/Pause/Key Hints")->ActiveSelf(), !touch);
        // Asked through the hierarchy because the hint sits under Key Hints and is hidden with its
        // parent, whatever its own flag says.
        EXPECT_EQ(w.Object("/Pause/Key Hints/Start Hint")->ActiveInHierarchy(), !touch)
            << "the panel keys at the start are keys too";
        // A finger on the screen mid-game brings the kit up.
        w.scene().GetSystem<wp::Screen>().SetTouchScreen(true);
        // In the touch round this sets what was already set, and so checks that saying it twice
        // switches nothing back.
        w.Step();
        EXPECT_TRUE(w.Object("/Touch Controls/Joystick")->ActiveSelf());
        EXPECT_FALSE(w.Object("/Pause/Key Hints")->ActiveSelf());
    }
}

// A hand moving between the keyboard and the pad: the corner shows the pad's
// buttons in the chosen language while the pad was used last, the keys again
// at the next key, and never either on a touch screen.
TEST(TouchKitScene, ThePadsHintsTakeTheKeysPlaceWhileThePadIsInHand) {
    GameWorld w("scenes/game.json", 1, [](wp::Scene& s) { game::ProfileOf(s).Set(game::keys::Language, 7); });
    ASSERT_TRUE(w.Loaded()) << w.Error();
    PlayerDriver& hand = PlayerDriver::Attach(w.scene());
    Taps& taps = w.scene().GetSystem<wp::Input>().AddSource<Taps>();
    w.Step();
    auto keysShown = [&] { return w.Object("/Pause/Key Hints")->ActiveSelf(); };
    auto padShown = [&] { return w.Object("/Pause/Pad Hints")->ActiveSelf(); };
    // The keys are the default, before any device has been touched.
    EXPECT_TRUE(keysShown());
    EXPECT_FALSE(padShown());

    hand.extra.padAxes[int(wp::PadAxis::LeftY)] = 1;  // the left stick pushed up
    w.Step();
    EXPECT_FALSE(keysShown());
    EXPECT_TRUE(padShown());
    EXPECT_EQ(w.Get<wp::Text>("/Pause/Pad Hints/hint.pad.move")->GetText(),
              "Linker Stick: Laufen   L3: Gehen/Rennen   A: Springen   X: Beißen");
    w.Step(10);
    EXPECT_TRUE(padShown()) << "the pad stays in hand while nothing else is touched";

    taps.next.push_back(wp::Key::W);
    w.Step();
    EXPECT_TRUE(keysShown());
    EXPECT_FALSE(padShown());

    // The pad is taken up again first, so that the touch screen has to put away the pad's hints
    // and not only the keys'.
    hand.extra.padAxes[int(wp::PadAxis::LeftY)] = 1;
    w.Step();
    w.scene().GetSystem<wp::Screen>().SetTouchScreen(true);
    w.Step();
    EXPECT_FALSE(keysShown());
    EXPECT_FALSE(padShown()) << "a touch screen shows its own kit";
}

}  // namespace
}  // namespace gametest
