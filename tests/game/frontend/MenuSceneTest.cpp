// The shipped menu scene, loaded by build index as the game starts: the
// first run's seeding and texts, the language buttons, the volume, the start
// through the loading bar into the game scene, the plain start button and
// the herd wandering behind it all.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "game/creatures/MainMover.h"
#include "game/frontend/HostLocalizer.h"
#include "game/frontend/Languages.h"
#include "game/frontend/Localizer.h"
#include "game/frontend/MainMenu.h"
#include "game/frontend/ResolutionSetter.h"
#include "game/player/RpgCamera.h"
#include "game/frontend/StrtGameBtn.h"
#include "game/host/AD.h"
#include "game/hud/HudTween.h"
#include "game/state/Profile.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Assets.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneLoad.h"
#include "platform/host/DesktopHost.h"
#include "platform/host/HostBridge.h"
#include "platform/host/ScriptedHost.h"
#include "platform/nav/NavAgent.h"
#include "platform/nav/NavWorld.h"
#include "platform/scene/ProjectFile.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/view/Light.h"
#include "platform/view/Screen.h"
#include "tests/game/frontend/MenuRun.h"
#include "tests/game/support/GameWorld.h"

namespace gametest {
namespace {

using game::keys::Language;

// No setup is passed, so the menu meets an empty profile and has to fill it during its load and
// first frame.
TEST(MenuScene, TheFirstRunSeedsTheProfileAndShowsChinese) {
    MenuRun run;
    game::SavedProfile p = run.Profile();
    EXPECT_EQ(p.Get(Language), 5);
    EXPECT_FLOAT_EQ(p.Get(game::keys::Sound), 1);
    EXPECT_EQ(p.Get(game::keys::Level), 1);
    EXPECT_EQ(p.Get(game::keys::Upgrade), 1);
    EXPECT_EQ(p.Get(game::keys::Resolution), 2);
    EXPECT_EQ(p.Get(game::keys::Shadow), 1);
    EXPECT_TRUE(p.Has(game::keys::QuestActive));
    EXPECT_FALSE(p.Has(game::keys::Name)) << "the name waits for the first start";
    EXPECT_EQ(run.Menu().language, 5);
    run.ExpectTextsIn(5);
    // The flag agrees with the texts on the first run too.
    auto* flag = run.At("/Menu Canvas/Buttons/Language Panel/Chosen Flag")->GetComponent<wp::Image>();
    EXPECT_EQ(flag->picture.path, run.Menu().flags[5].path);
}

// A stored level and upgrade are enough for the profile to count as seeded, so the gaps in it stay
// gaps. The language then falls back to 0, not to the 5 that a first run is given.
TEST(MenuScene, ASeededProfileIsNeverSeededAgainAndAMissingLanguageIsEnglish) {
    MenuRun run([](game::SavedProfile& p) {
        p.Set(game::keys::Level, 7);
        p.Set(game::keys::Upgrade, 3);
    });
    game::SavedProfile p = run.Profile();
    EXPECT_FALSE(p.Has(Language));
    EXPECT_FALSE(p.Has(game::keys::Resolution));
    EXPECT_EQ(p.Get(game::keys::Level), 7);
    EXPECT_EQ(p.Get(game::keys::Upgrade), 3);
    EXPECT_EQ(run.Menu().language, 0);
    run.ExpectTextsIn(0);
    auto* flag = run.At("/Menu Canvas/Buttons/Language Panel/Chosen Flag")->GetComponent<wp::Image>();
    EXPECT_EQ(flag->picture.path, run.Menu().flags[0].path);
}

TEST(MenuScene, AStoredLanguageOutsideTheTablesReadsTheEnglishEntries) {
    // The tables hold entries 0 to 11, so 12 is the first index past the end and -1 the last one
    // before the start.
    for (int stored : {12, -1, 99}) {
        MenuRun run([&](game::SavedProfile& p) {
            p.Set(game::keys::Level, 1);
            p.Set(Language, stored);
        });
        run.ExpectTextsIn(0);
        // No name is stored in this profile, so the start has to pick one, and the bad index must
        // fall back to entry 0 here as well.
        run.Menu().StartGame();
        EXPECT_EQ(run.Profile().Get(game::keys::Name), run.Menu().playerNames[0]) << stored;
    }
}

TEST(MenuScene, EachFlagButtonSwitchesEveryTextAndIsRemembered) {
    MenuRun run;
    // The position in this list is the language's index in the text and flag tables, and the code
    // is the last part of the button's object name.
    const char* codes[] = {"en", "es", "ru", "pt", "ja", "zh", "hi", "de", "ko", "tr", "fr", "it"};
    auto* flag = run.At("/Menu Canvas/Buttons/Language Panel/Chosen Flag")->GetComponent<wp::Image>();
    // The run opens in language 5, so 5 is left until the others have been shown, when clicking it
    // is a real change again. The list ends on 0, which the check after the loop relies on: a
    // write there would turn the stored 3 into 0.
    for (int i : {0, 1, 2, 3, 4, 6, 7, 8, 9, 10, 11, 5, 0}) {
        run.At(std::string("/Menu Canvas/Buttons/Language Panel/Flag ") + codes[i])->GetComponent<wp::Button>()->Click();
        run.Step();
        EXPECT_EQ(run.Profile().Get(Language), i);
        EXPECT_EQ(flag->picture.path, run.Menu().flags[size_t(i)].path);
        run.ExpectTextsIn(i);
    }
    // The chosen language again: nothing is written (a value set behind its back stays).
    run.Profile().Set(Language, 3);
    run.Menu().ChangeLanguage(0);
    EXPECT_EQ(run.Profile().Get(Language), 3);
}

TEST(MenuScene, NotificationTextsAreEnglishOutsideOneToEleven) {
    MenuRun run;
    struct Case {
        int language;
        const char* headline;
        const char* action;
    } cases[] = {{-1, "It's War Time", "Play Now!"}, {0, "It's War Time", "Play Now!"},
                 {1, "Es tiempo de guerra...", "¡Reproducir Ahora!"}, {5, "是战时...", "现在播放！"},
                 {11, "E'tempo di guerra...", "Riproduci Ora!"}, {12, "It's War Time", "Play Now!"}};
    for (const Case& c : cases) {
        // Set directly, without ChangeLanguage, so that values no flag button offers can be tried
        // too. The cases stand on both sides of each limit: 0 and 1, 11 and 12.
        run.Menu().language = c.language;
        EXPECT_EQ(run.Menu().NotificationText1(), c.headline) << c.language;
        EXPECT_EQ(run.Menu().NotificationText2(), c.action) << c.language;
    }
}

TEST(MenuScene, TheStoredVolumeIsAppliedAndExitStoresWhatThePlayerChose) {
    MenuRun run([](game::SavedProfile& p) {
        p.Set(game::keys::Level, 2);
        p.Set(game::keys::Sound, 0.3f);
    });
    auto& audio = run.scene->GetSystem<wp::AudioSystem>();
    EXPECT_FLOAT_EQ(audio.ListenerVolume(), 0.3f);
    auto* slider = run.At("/Menu Canvas/Buttons/Settings Panel/Volume Slider")->GetComponent<wp::Slider>();
    EXPECT_FLOAT_EQ(slider->value, 0.3f);
    // Setting the slider from code has to reach both the listener and the profile at once, without
    // a frame in between.
    slider->SetValue(0.6f);
    EXPECT_FLOAT_EQ(audio.ListenerVolume(), 0.6f);
    EXPECT_FLOAT_EQ(run.Profile().Get(game::keys::Sound), 0.6f);
    // Puts a different value in the profile behind the menu's back. The 0.6 read after Exit can
    // then only have been written by Exit, not left over from the slider.
    run.Profile().Set(game::keys::Sound, 0.9f);
    run.Menu().Exit();
    run.Step(2);
    EXPECT_FLOAT_EQ(run.Profile().Get(game::keys::Sound), 0.6f);
    EXPECT_EQ(run.scene->ActiveSceneIndex(), 0);
}

TEST(MenuScene, TheSlidingPanelOpensAndClosesWithTheMoreButton) {
    MenuRun run;
    auto* tween = run.At("/Menu Canvas/Service Panel")->GetComponent<game::HudTween>();
    ASSERT_EQ(run.Menu().tween, tween);
    run.At("/Menu Canvas/Buttons/More")->GetComponent<wp::Button>()->Click();
    // Gives the slide time to finish. The position is compared exactly below, so the movement has
    // to end on openPos itself and not merely near it.
    run.Step(30);
    EXPECT_TRUE(tween->open);
    EXPECT_EQ(tween->rect->anchoredPosition, tween->openPos);
    EXPECT_EQ(run.host->CountOf("ShowButtonClickAD"), 1);
    wp::SceneObject* settings = run.At("/Menu Canvas/Buttons/Settings Panel");
    EXPECT_FALSE(settings->ActiveSelf()) << "the sliding panel takes the settings' place, never over them";
    run.At("/Menu Canvas/Service Panel/Gift")->GetComponent<wp::Button>()->Click();
    run.Step();
    EXPECT_EQ(run.host->CountOf("ShowSceneAD"), 1);
    // The same call serves both directions: made while the panel is open, it closes it. The
    // panel's object is switched off only at the end of the slide, hence the frames that follow.
    run.Menu().OpenHudTween();
    run.Step(30);
    EXPECT_FALSE(run.At("/Menu Canvas/Service Panel")->ActiveSelf()) << "hidden once closed";
    EXPECT_TRUE(settings->ActiveSelf()) << "the settings come back";
}

// On the desktop the gift is answered, in the language the menu shows now,
// and the rewarded video's stand-in speaks it too.
TEST(MenuScene, TheDesktopHostAnswersTheGiftInTheMenusLanguage) {
    MenuRun run([](game::SavedProfile& p) {
        p.Set(game::keys::Level, 2);
        p.Set(Language, 7);
    });
    wp::HostBridge& bridge = run.scene->GetSystem<wp::HostBridge>();
    // From here on run.host still points to the scripted host that the run installed, so the
    // checks below read the bridge and the scene instead.
    bridge.UseHost<wp::DesktopHost>(wp::HostSettings{}, [](const std::string&) { return false; });
    auto* host = run.At("/Menu")->GetComponent<game::HostLocalizer>();
    ASSERT_NE(host, nullptr);
    // No frame has run since the host was exchanged, so this text was already on the bridge: it
    // was set in the run's first frame and outlives the change of host.
    EXPECT_EQ(bridge.Texts().close, host->close[7]) << "the stored language from the first frame";
    // Changed after the host is in place, so every text checked below has to come from entry 2 and
    // not from the stored 7.
    run.Menu().ChangeLanguage(2);
    run.At("/Menu Canvas/Buttons/More")->GetComponent<wp::Button>()->Click();
    run.Step(30);
    wp::Button* gift = run.At("/Menu Canvas/Service Panel/Gift")->GetComponent<wp::Button>();
    ASSERT_TRUE(gift->IsActiveAndEnabled()) << "the desktop offers no service, but the gift stays";
    gift->Click();
    run.Step(2);
    // Looks the object up at each call, because the panel appears on request and goes away again.
    // A missing object reads as "(none)", so the check fails with a readable value instead of
    // following a null pointer.
    auto text = [&](const char* path) {
        wp::SceneObject* o = run.At(std::string("/Video Stand-In/Panel/") + path);
        return o ? o->GetComponent<wp::Text>()->text : std::string("(none)");
    };
    EXPECT_EQ(text("Title"), run.At("/Menu Canvas/Service Panel/Gift/Label")->GetComponent<wp::Text>()->text)
        << "titled with the button's own word";
    EXPECT_EQ(text("Line"), host->sceneAdMessage[2]);
    EXPECT_EQ(text("Close/Label"), host->close[2]);
    // If both entries were the same, the check above would pass even with the language ignored.
    EXPECT_NE(host->close[2], host->close[0]);
    // Turns the message's seconds into frames, with a few to spare for the rounding down and for
    // the removal itself.
    run.Step(int(wp::DesktopHost::kMessageSeconds / GameWorld::kFrame) + 5);
    EXPECT_EQ(run.At("/Video Stand-In"), nullptr) << "it goes by itself";

    // Called on the bridge directly, with no button involved. One frame later the countdown has to
    // be still at its first number.
    bridge.Call("ShowVideoAD");
    run.Step();
    EXPECT_EQ(text("Title"), host->videoTitle[2]);
    EXPECT_EQ(text("Countdown"), "5 с");
}

// Every visit to the menu used to build the hill's mesh again on the
// builder's threads; it is read back from a cache file of its own.
TEST(MenuScene, TheHillsMeshIsReadBackFromItsOwnCacheFileAtTheNextVisit) {
    MenuRun run;
    const wp::NavWorld& nav = run.scene->GetSystem<wp::NavWorld>();
    // Whether this first build came from the cache is not checked, since an earlier run may have
    // left the file behind. Either way the file must exist afterwards, and the second visit has to
    // read it.
    ASSERT_TRUE(nav.LastBuild().ok);
    EXPECT_TRUE(std::filesystem::exists("content/scenes/menu.navcache"));
    ASSERT_TRUE(run.scene->LoadSceneNow(0));
    run.Step();
    EXPECT_TRUE(nav.LastBuild().ok);
    EXPECT_TRUE(nav.LastBuild().fromCache);
}

TEST(MenuScene, StartingLoadsTheGameBehindARisingBar) {
    MenuRun run;
    run.At("/Menu Canvas/Buttons/Play")->GetComponent<wp::Button>()->Click();
    // No frame has run since the click, so the name, the flag, the ad request and the change of
    // panels all have to happen within the click itself.
    game::SavedProfile p = run.Profile();
    EXPECT_EQ(p.Get(game::keys::Name), run.Menu().playerNames[5]);
    EXPECT_EQ(p.Get(game::keys::Name), "雷霆");
    EXPECT_TRUE(game::AD::ins().isPlaying);
    EXPECT_EQ(run.host->CountOf("ShowStartAD"), 1);
    EXPECT_TRUE(run.At("/Menu Canvas/Loading Panel")->ActiveSelf());
    EXPECT_FALSE(run.At("/Menu Canvas/Buttons")->ActiveSelf());

    auto* bar = run.At("/Menu Canvas/Loading Panel/Loading Bar")->GetComponent<wp::Slider>();
    std::vector<float> seen;
    // The value is read before each step and only while the menu is the active scene: the bar
    // belongs to the menu and must not be touched once the game scene has replaced it. The limit
    // keeps a stuck load from hanging the test.
    for (int frame = 0; frame < 5000 && run.scene->ActiveSceneIndex() == 0; ++frame) {
        seen.push_back(bar->value);
        run.Step();
    }
    ASSERT_EQ(run.scene->ActiveSceneIndex(), 1) << "the game scene replaced the menu";
    EXPECT_GT(seen.size(), 2u) << "the load went on across frames";
    // Equal neighbours count as sorted, so the bar may pause, as in 0.2, 0.2, 0.6, but it may
    // never fall back.
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    EXPECT_GT(seen.back(), 0.5f);
    EXPECT_NE(run.scene->FindWithTag("Player"), nullptr);
    EXPECT_TRUE(game::AD::ins().isPlaying) << "the kept ad component keeps its flag";
    // An existing name is never overwritten.
    EXPECT_EQ(p.Get(game::keys::Name), "雷霆");
}

TEST(MenuScene, AGameSceneThatCannotLoadGivesTheButtonsBack) {
    MenuRun run;
    // Makes no progress and reports an error from the start, so this load can only end in failure.
    struct Broken : wp::SceneLoadJob {
        float Prepare() override { return 0; }
        std::string Error() const override { return "scenes/game.json: damaged"; }
        void Build(wp::Scene&) override {}
    };
    // Takes the place of the real game scene, which the run registered under the same index.
    run.scene->RegisterScene(1, [] { return std::make_unique<Broken>(); });
    // Has to exist before StartGame, or the message could be logged before anything listens.
    wp::LogCapture log;
    run.Menu().StartGame();
    run.Step(5);
    EXPECT_EQ(run.scene->ActiveSceneIndex(), 0);
    EXPECT_TRUE(run.At("/Menu Canvas/Buttons")->ActiveSelf());
    EXPECT_FALSE(run.At("/Menu Canvas/Loading Panel")->ActiveSelf());
    EXPECT_TRUE(log.Contains("the game scene could not be loaded")) << "said once, with the reason";
}

TEST(MenuScene, TheMenuLoadedAgainKeepsOneAdComponentAndItsGiftButtonWorks) {
    MenuRun run;
    // Marks the instance that is there now. After the reload, a time of 7 tells it apart from the
    // copy that the menu scene brings along.
    game::AD::ins().time = 7;
    ASSERT_TRUE(run.scene->LoadSceneNow(0));
    run.Step(2);
    int instances = 0;
    // A copy that has been destroyed may still be listed on its object, so those marked as
    // destroyed are not counted.
    for (wp::SceneObject* o : run.scene->AllObjects())
        if (auto* ad = o->GetComponent<game::AD>(); ad && !ad->IsDestroyed()) ++instances;
    EXPECT_EQ(instances, 1);
    EXPECT_FLOAT_EQ(game::AD::ins().time, 7) << "the kept instance, not the menu's new copy";
    // This button is the reloaded menu's own, so its click has to find its way to the ad component
    // kept from before.
    run.At("/Menu Canvas/Service Panel/Gift")->GetComponent<wp::Button>()->Click();
    run.Step();
    EXPECT_EQ(run.host->CountOf("ShowSceneAD"), 1);
}

TEST(MenuScene, StartingTwiceKeepsTheNameTheFirstStartStored) {
    MenuRun run([](game::SavedProfile& p) {
        p.Set(game::keys::Level, 4);
        p.Set(Language, 7);
        p.Set(game::keys::Name, "Kira");
    });
    // Language 7 has a default name of its own in playerNames. It must not be used, because a name
    // is stored already.
    run.Menu().StartGame();
    EXPECT_EQ(run.Profile().Get(game::keys::Name), "Kira");
}

TEST(GameSceneFrontEnd, TheGameSceneShowsTheStoredLanguageAndSettings) {
    MenuRun run([](game::SavedProfile& p) {
        p.Set(game::keys::Level, 3);
        p.Set(Language, 9);
        p.Set(game::keys::Shadow, 0);
        p.Set(game::keys::Resolution, 1);
    });
    // Loaded directly and not through the menu's start, so the game scene has to read the
    // language, shadows and resolution from the profile by itself.
    ASSERT_TRUE(run.scene->LoadSceneNow(1));
    run.Step(2);
    auto text = [&](const char* path) { return run.At(path)->GetComponent<wp::Text>()->text; };
    EXPECT_EQ(text("/Touch Controls/Death Panel/Title"), "Öldürüldün");
    EXPECT_EQ(text("/Touch Controls/Death Panel/Restart/Label"), "Tekrar Oyna");
    EXPECT_EQ(text("/Touch Controls/Death Panel/Menu/Label"), "Ana menüye dön");
    EXPECT_EQ(run.At("/Front End")->GetComponent<game::Localizer>(), nullptr) << "it acts once and goes";
    EXPECT_EQ(run.At("/Directional Light")->GetComponent<wp::Light>()->shadows, wp::LightShadows::None);
    EXPECT_FLOAT_EQ(run.scene->GetSystem<wp::Screen>().RenderScale(), 0.75f);
    EXPECT_EQ(text("/HUD/Sliding Panel/Tabs/Tab 2/tab.settings"), "Ayarlar");
    EXPECT_EQ(text("/HUD/Sliding Panel/Page 2/Choice settings.low/settings.low"), "Düşük");

    // The settings page's controls: level 0 scales the view and narrows the pinch.
    auto* settings = run.At("/Front End")->GetComponent<game::ResolutionSetter>();
    auto* camera = run.scene->FindWithTag("MainCamera")->GetComponent<game::RpgCamera>();
    ASSERT_EQ(settings->cam, camera);
    run.At("/HUD/Sliding Panel/Page 2/Choice settings.low")->GetComponent<wp::Button>()->Click();
    EXPECT_FLOAT_EQ(run.scene->GetSystem<wp::Screen>().RenderScale(), 0.65f);
    // The same 0.65 enters the camera's limit. With a screen 720 high it would be 0.65 * 720 / 1.8
    // = 260.
    EXPECT_FLOAT_EQ(camera->minRange, 0.65f * float(run.scene->GetSystem<wp::Screen>().Height()) / 1.8f);
    EXPECT_EQ(settings->tickRes->anchoredPosition, settings->poses[0]);
    EXPECT_EQ(run.Profile().Get(game::keys::Resolution), 0);
    // The profile started with shadows at 0 and the light at None, so both checks below see a real
    // change.
    run.At("/HUD/Sliding Panel/Page 2/Choice settings.on")->GetComponent<wp::Button>()->Click();
    EXPECT_EQ(run.At("/Directional Light")->GetComponent<wp::Light>()->shadows, wp::LightShadows::Soft);
    EXPECT_EQ(run.Profile().Get(game::keys::Shadow), 1);
}

TEST(StrtGameBtn, AsksForTheStartAdAndLoadsTheGameWithoutThePlayingFlag) {
    MenuRun run;
    run.scene->BeginBatch();
    wp::SceneObject* o = run.scene->CreateObject("Quick Start");
    auto* button = o->AddComponent<wp::Button>();
    o->AddComponent<game::StrtGameBtn>();
    run.scene->EndBatch();
    run.Step();
    // Unlike the menu's Play button, this one only asks for the ad and starts the load: it stores
    // no name, sets no playing flag and shows no loading panel.
    button->Click();
    EXPECT_EQ(run.host->CountOf("ShowStartAD"), 1);
    EXPECT_FALSE(game::AD::ins().isPlaying);
    EXPECT_FALSE(run.Profile().Has(game::keys::Name));
    EXPECT_FALSE(run.At("/Menu Canvas/Loading Panel")->ActiveSelf());
    for (int frame = 0; frame < 5000 && run.scene->ActiveSceneIndex() == 0; ++frame) run.Step();
    EXPECT_EQ(run.scene->ActiveSceneIndex(), 1);
}

TEST(MainMover, TheMenusHerdRoamsInsideItsCircleAndItsGaitFollowsItsSpeed) {
    MenuRun run;
    std::vector<game::MainMover*> herd;
    for (wp::SceneObject* o : run.scene->AllObjects())
        if (auto* m = o->GetComponent<game::MainMover>()) herd.push_back(m);
    ASSERT_GE(herd.size(), 3u);
    // Starts at zero, so a destination is normally seen as changed in frame 0. That only notes
    // where each animal was already heading; no wait is judged until a later change.
    std::vector<wp::vec3> last(herd.size());
    std::vector<double> changedAt(herd.size(), 0);
    std::vector<float> speed;
    // Taken before the loop, so that the first frame also has an earlier speed to compare the gait
    // with.
    for (game::MainMover* m : herd) speed.push_back(glm::length(m->agent->Velocity()));
    bool moved = false;
    for (int frame = 0; frame < int(60 / GameWorld::kFrame); ++frame) {
        run.Step();
        for (size_t i = 0; i < herd.size(); ++i) {
            game::MainMover& m = *herd[i];
            wp::vec3 d = m.agent->Destination();
            // Measured on the ground plane only: the height of the hill must not count towards the
            // distance from the centre.
            wp::vec2 off(d.x - m.firstPoss.x, d.z - m.firstPoss.z);
            EXPECT_LE(glm::length(off), m.range + 0.5f) << "a destination snapped to the mesh may move a little";
            if (d != last[i]) {
                double now = run.scene->time.gameTime;
                if (frame > 0 && changedAt[i] > 0) {
                    // The slack is there because a change is noticed only after a whole frame, so
                    // a measured wait can be slightly off at either end.
                    EXPECT_GE(now - changedAt[i], game::MainMover::kMinWait - 0.05);
                    EXPECT_LE(now - changedAt[i], game::MainMover::kMaxWait + 0.05);
                }
                changedAt[i] = now;
                last[i] = d;
            }
            // Set once a frame from the agent's velocity: this frame's, or the
            // last frame's where the agent stopped after the frame's updates.
            const float now = glm::length(m.agent->Velocity()), gait = m.anim->GetFloat("Speed");
            EXPECT_TRUE(std::abs(gait - now) < 1e-4f || std::abs(gait - speed[i]) < 1e-4f)
                << gait << " vs " << now << " / " << speed[i];
            // Must come after the gait check, which needs the speed of the frame before.
            speed[i] = now;
            moved = moved || glm::length(m.agent->Velocity()) > 0.5f;
        }
    }
    // A herd that never moved would pass the gait checks with zero against zero, so at least one
    // animal must have been faster than 0.5 at some time.
    EXPECT_TRUE(moved);
}

TEST(MainMover, NoGroundBelowItsCircleCostsABoundedNumberOfDrawsAndKeepsItsPath) {
    MenuRun run;
    game::MainMover* m = nullptr;
    for (wp::SceneObject* o : run.scene->AllObjects())
        if ((m = o->GetComponent<game::MainMover>())) break;
    ASSERT_NE(m, nullptr);
    // Whatever path the mover already has is the one to keep: a failed draw must leave the
    // destination exactly as it was, hence the plain comparison.
    const wp::vec3 before = m->agent->Destination();
    m->firstPoss = {5000, 40, 5000};  // far off the land
    // With the circle's centre moved this far away, no draw can find ground. The call has to give
    // up after a limited number of tries and say so; without a limit it would never return.
    EXPECT_FALSE(m->SetRandomPath());
    EXPECT_EQ(m->agent->Destination(), before);
    run.Step(int(20 / GameWorld::kFrame));  // Wander keeps trying at its pace
    EXPECT_EQ(m->agent->Destination(), before);
}

}  // namespace
}  // namespace gametest
