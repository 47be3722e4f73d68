// The desktop host: service answers from its settings, links opened through
// the injected opener, and the rewarded-video stand-in.

#include <gtest/gtest.h>

#include "platform/core/Scene.h"
#include "platform/host/DesktopHost.h"
#include "platform/host/HostBridge.h"
#include "platform/host/VideoStandIn.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIRect.h"
#include "platform/ui/UISystem.h"
#include "tests/platform/host/HostReceiver.h"

using namespace wp;
using namespace wptest;

namespace {

// policy stays unset, so the same settings serve both a service with a link and one without. Three
// seconds of video is 180 frames of 1/60 s, and the frame counts in the tests below are built
// around that number.
HostSettings Configured() {
    HostSettings s;
    s.mail = "help";
    s.moreGames = "https://games.example.org/";
    s.videoSeconds = 3;
    return s;
}

// Members are initialised in declaration order, and each later one leans on an earlier one: bridge
// comes out of scene, host out of bridge, and ad is an object in scene. Reordering them would use
// a member before it exists.
struct DesktopScene {
    Scene scene;
    std::vector<std::string> opened;
    HostBridge& bridge = scene.GetSystem<HostBridge>();
    DesktopHost& host;
    HostReceiver* ad = AddReceiver(scene, "AD");

    // The opener records the link and reports success, so no browser starts. It captures this, so
    // a DesktopScene has to stay where it was built; a copied or moved one would leave the host
    // writing to the old object.
    explicit DesktopScene(HostSettings settings = Configured())
        : host(bridge.UseHost<DesktopHost>(std::move(settings), [this](const std::string& url) {
              opened.push_back(url);
              return true;
          })) {
        // The receiver has to survive LoadSceneNow, both for the callback to find it afterwards
        // and for the ad pointer to stay valid.
        scene.KeepAcrossLoads(ad->Object());
    }
    void Frames(int n, float seconds = 1.0f / 60) {
        for (int i = 0; i < n; ++i) scene.Step(seconds);
    }
};

TEST(DesktopHost, AnswersRegistrationsFromItsSettings) {
    struct Case {
        const char* registration;
        const char* configured;    // answer with Configured()
        const char* unconfigured;  // answer with no settings file
    } cases[] = {
        {"SetEmail", "help", "-1"},
        {"SetMoreGame", "1", "-1"},
        {"SetPolicy", "-1", "-1"},  // Configured() has no policy link
        {"SetZhuxiao", "-1", "-1"},  // nothing to cancel on the desktop
    };
    for (bool configured : {true, false}) {
        for (const Case& c : cases) {
            // A new scene for each case keeps one registration's answer out of the next case's
            // list.
            DesktopScene s(configured ? Configured() : HostSettings{});
            HostReceiver* element = AddReceiver(s.scene, "Element");
            s.bridge.Call(c.registration, "Element", "setValue", "-1");
            EXPECT_TRUE(element->values.empty()) << "answered through the bridge, never at once";
            s.Frames(1);
            EXPECT_EQ(element->values, std::vector<std::string>{configured ? c.configured : c.unconfigured})
                << c.registration << (configured ? " configured" : " unconfigured");
        }
    }
}

TEST(DesktopHost, ServiceClicksOpenTheirConfiguredLink) {
    DesktopScene s;
    s.bridge.Call("MoreGame");
    s.bridge.Call("Policy");  // no link configured: nothing opens
    s.bridge.Call("Zhuxiao");
    // Comparing the whole list also proves that Policy and Zhuxiao opened nothing. Both are still
    // known methods, so the dropped count stays at 0 until ShowBanner raises it to 1.
    EXPECT_EQ(s.opened, std::vector<std::string>{"https://games.example.org/"});
    EXPECT_EQ(s.bridge.DroppedCalls(), 0u);
    s.bridge.Call("ShowBanner");
    EXPECT_EQ(s.bridge.DroppedCalls(), 1u) << "a method the game never calls is not known";
}

TEST(DesktopHost, PlacementsShowNothing) {
    DesktopScene s;
    size_t before = s.scene.AllObjects().size();
    for (const char* m : {"ShowStartAD", "ShowButtonClickAD", "ShowWinLoseAD", "ShowPauseAD", "Show30AD"})
        s.bridge.Call(m);
    s.Frames(2);
    EXPECT_EQ(s.scene.AllObjects().size(), before);
    EXPECT_EQ(s.bridge.DroppedCalls(), 0u);
    EXPECT_EQ(s.ad->callbacks, 0);
}

TEST(DesktopHost, AWatchedStandInAnswersCallBackOnceItRanToTheEnd) {
    DesktopScene s;
    // At this scale the 182 frames up to the callback make about 0.6 game seconds, so a countdown
    // run on game time would still be far from its end.
    s.scene.time.timeScale = 0.2f;  // real seconds count, not game seconds
    s.bridge.Call("ShowVideoAD");
    ASSERT_NE(s.host.StandIn(), nullptr);
    s.Frames(170);  // 2.83 s of the 3
    EXPECT_EQ(s.ad->callbacks, 0);
    EXPECT_NE(s.scene.Find("Video Stand-In"), nullptr);
    // 182 frames are 3.03 s, just past the end.
    s.Frames(12);
    EXPECT_EQ(s.ad->callbacks, 1);
    EXPECT_EQ(s.scene.Find("Video Stand-In"), nullptr) << "the panel goes when it is done";
    s.Frames(200);
    EXPECT_EQ(s.ad->callbacks, 1);
}

TEST(DesktopHost, OneStandInAtATime) {
    DesktopScene s;
    s.bridge.Call("ShowVideoAD");
    s.Frames(60);
    s.bridge.Call("ShowVideoAD");
    // The second request came after one second, so a panel of its own would end at 4 s. These
    // frames run to 4.33 s, where a second callback would have shown.
    s.Frames(200);
    EXPECT_EQ(s.ad->callbacks, 1);
}

TEST(DesktopHost, ClosingTheStandInEarlyPaysNothing) {
    DesktopScene s;
    auto& ui = s.scene.GetSystem<UISystem>();
    // This puts the screen centre at (400, 300). The click at y 230 lies 70 below it, since y
    // grows upwards here.
    ui.SetScreenSize({800, 600});
    // A game button under the panel: the stand-in must take the click.
    SceneObject* game = s.scene.CreateObject("Game Canvas");
    game->AddComponent<UIRect>();
    game->AddComponent<Canvas>();
    SceneObject* under = s.scene.CreateObject("Under", game);
    auto* rect = under->AddComponent<UIRect>();
    // Anchors from 0 to 1 with no extra size stretch the button over its whole parent, so it also
    // lies under the point clicked below.
    rect->anchorMin = vec2(0);
    rect->anchorMax = vec2(1);
    rect->sizeDelta = vec2(0);
    under->AddComponent<Image>();
    int gameClicks = 0;
    under->AddComponent<Button>()->AddListener([&] { ++gameClicks; });

    s.bridge.Call("ShowVideoAD");
    s.Frames(30);
    // The close button sits 70 units below the screen centre.
    ui.PointerDown(kMousePointer, {400, 230});
    ui.PointerUp(kMousePointer, {400, 230});
    // Five seconds is longer than the whole video, so a countdown still running after the close
    // would have called back by now.
    s.Frames(300);
    EXPECT_EQ(s.ad->callbacks, 0);
    EXPECT_EQ(gameClicks, 0);
    EXPECT_EQ(s.scene.Find("Video Stand-In"), nullptr);
}

TEST(DesktopHost, TheStandInOutlivesASceneLoad) {
    DesktopScene s;
    s.scene.RegisterScene(1, [] { return std::make_unique<FunctionSceneJob>([](Scene& sc) { sc.CreateObject("New"); }); });
    s.bridge.Call("ShowVideoAD");
    s.Frames(60);
    ASSERT_TRUE(s.scene.LoadSceneNow(1));
    // Together with the 60 frames before the load this makes 4.33 s, past the end of the video.
    s.Frames(200);
    EXPECT_EQ(s.ad->callbacks, 1);
}

// The panels speak what the bridge was handed: the stand-in's title, its
// countdown in the language's own form and the close button, and the answer
// to a scene advert, which a player asked for by a button.
std::string TextOf(Scene& scene, const std::string& path) {
    // A missing object or Text gives a readable string with the path in it, so a wrong path fails
    // the comparison instead of dereferencing null.
    SceneObject* o = scene.FindPath(path);
    Text* t = o ? o->GetComponent<Text>() : nullptr;
    return t ? t->text : "(missing " + path + ")";
}

TEST(DesktopHost, ThePanelsShowTheTextsHandedToTheBridge) {
    DesktopScene s;
    EXPECT_EQ(s.bridge.Texts(), HostTexts{}) << "English until the game hands its own";
    HostTexts german;
    german.videoTitle = "Video mit Belohnung";
    // {0} is where the seconds left go. After one frame 2.98 s remain and the panel says 3, so the
    // number is rounded up.
    german.videoCountdown = "noch {0} s";
    german.close = "Schließen";
    german.sceneAdTitle = "Tagesgeschenk";
    german.sceneAdMessage = "Geschenke kommen mit Werbung.";
    s.bridge.SetTexts(german);

    s.bridge.Call("ShowVideoAD");
    s.Frames(1);
    const std::string panel = "/Video Stand-In/Panel/";
    EXPECT_EQ(TextOf(s.scene, panel + "Title"), "Video mit Belohnung");
    EXPECT_EQ(TextOf(s.scene, panel + "Countdown"), "noch 3 s");
    EXPECT_EQ(TextOf(s.scene, panel + "Close/Label"), "Schließen");
    // 201 frames since the call are 3.35 s. The video must be over before ShowSceneAD, because a
    // request made while a panel is up is not shown.
    s.Frames(200);
    ASSERT_EQ(s.ad->callbacks, 1);

    s.bridge.Call("ShowSceneAD");
    s.Frames(1);
    ASSERT_NE(s.host.StandIn(), nullptr) << "the press is answered";
    EXPECT_EQ(TextOf(s.scene, panel + "Title"), "Tagesgeschenk");
    EXPECT_EQ(TextOf(s.scene, panel + "Line"), "Geschenke kommen mit Werbung.");
    EXPECT_EQ(TextOf(s.scene, panel + "Close/Label"), "Schließen");
    s.bridge.Call("ShowVideoAD");  // one panel at a time
    s.Frames(60);
    EXPECT_EQ(TextOf(s.scene, panel + "Title"), "Tagesgeschenk");
    EXPECT_EQ(TextOf(s.scene, panel + "Line"), "Geschenke kommen mit Werbung.") << "no count over the line";
    s.host.StandIn()->Close();
    s.Frames(2);
    EXPECT_EQ(s.scene.Find("Video Stand-In"), nullptr);
    // Left alone it goes by itself, so no key player is stuck in front of it.
    s.bridge.Call("ShowSceneAD");
    // This stops ten frames short of the message's own time, and the twelve frames that follow end
    // two frames past it.
    s.Frames(int(DesktopHost::kMessageSeconds * 60) - 10);
    EXPECT_NE(s.scene.Find("Video Stand-In"), nullptr);
    s.Frames(12);
    EXPECT_EQ(s.scene.Find("Video Stand-In"), nullptr);
    EXPECT_EQ(s.ad->callbacks, 1) << "a message pays nothing, closed or run out";

    // A countdown text without its place still shows the number.
    german.videoCountdown = "Sekunden";
    // Without {0} the number is put in front of the text with a blank between, so "Sekunden"
    // becomes "3 Sekunden".
    s.bridge.SetTexts(german);
    s.bridge.Call("ShowVideoAD");
    s.Frames(1);
    EXPECT_EQ(TextOf(s.scene, panel + "Countdown"), "3 Sekunden");
}

}  // namespace
