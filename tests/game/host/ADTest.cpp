// AD: placements, the periodic advertisement, the held reward and the single instance.

#include <gtest/gtest.h>

#include "game/host/AD.h"
#include "platform/core/KeptObjects.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/host/HostBridge.h"
#include "platform/host/ScriptedHost.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UIRect.h"

using namespace wp;
using game::AD;

namespace {

// Runs the advertisement component against a recording host. A request goes from AD through the
// scene's HostBridge to a ScriptedHost, and the answer comes back as this message, addressed to
// the object named "AD". The tests share one fixture that steps the scene in 0.02 s frames, so
// both the countdown and message delivery can be driven exactly. AD::ins() makes the instance and
// logs an error when the running scene has none, so tests that count log lines exactly have to
// fetch it before they start capturing.
const HostMessage kCallBack{"AD", "CallBack", ""};

// Declaration order matters here: the members are initialized from top to bottom, so the scene
// must exist before the bridge is taken from it, and the bridge before the host is installed. The
// constructor only registers the two scenes and loads neither; a test that loads nothing gets its
// AD from ins().
struct ADScene {
    Scene scene;
    HostBridge& bridge = scene.GetSystem<HostBridge>();
    ScriptedHost* host = &bridge.UseHost<ScriptedHost>();
    ADScene() {
        // Scenes made in code: 0 the menu (with its own AD object), 1 the game.
        scene.RegisterScene(0, [] {
            return std::make_unique<FunctionSceneJob>([](Scene& s) { s.CreateObject("AD")->AddComponent<AD>(); });
        });
        scene.RegisterScene(1, [] { return std::make_unique<FunctionSceneJob>([](Scene& s) { s.CreateObject("Ground"); }); });
    }
    AD& ad() { return AD::ins(); }
    // The added half rounds the step count to the nearest integer. 6.9 s becomes 345 steps; plain
    // truncation could lose one to float error and shift an advertisement by a frame.
    void Seconds(float s) {
        for (int i = 0, n = static_cast<int>(s / 0.02f + 0.5f); i < n; ++i) scene.Step(0.02f);
    }
};

TEST(AD, EachPlacementLogsItsLineAndAsksTheHost) {
    struct Case {
        void (AD::*placement)();
        const char* line;
        const char* method;
    } cases[] = {
        {&AD::StartAD, "startAD", "ShowStartAD"},
        {&AD::ButtonClickAD, "ButtonClickAD", "ShowButtonClickAD"},
        {&AD::SceneAD, "SceneAD", "ShowSceneAD"},
        {&AD::WinLoseAD, "WinLoseAD", "ShowWinLoseAD"},
        {&AD::PauseAD, "PauseAD", "ShowPauseAD"},
    };
    for (const Case& c : cases) {
        ADScene s;
        // Fetched before the capture starts, because making the instance logs an error line that
        // would break the count of exactly one.
        AD& ad = s.ad();
        LogCapture log;
        (ad.*c.placement)();
        ASSERT_EQ(log.Lines().size(), 1u) << c.line;
        EXPECT_EQ(log.Lines()[0].level, LogLevel::Debug);
        EXPECT_EQ(log.Lines()[0].text, c.line);
        ASSERT_EQ(s.host->Calls().size(), 1u) << c.method;
        EXPECT_EQ(s.host->Calls()[0].method, c.method);
        EXPECT_TRUE(s.host->Calls()[0].args.empty());
    }
    ADScene s;
    LogCapture log;
    // Here ins() runs while the log is being captured, so its error line is in there too; that is
    // why the next check counts the text and not the lines.
    s.ad().VideoAD([] {});
    EXPECT_EQ(log.Count("VideoAD"), 1);
    EXPECT_EQ(s.host->Methods(), std::vector<std::string>{"ShowVideoAD"});
}

// Without a host, or with one that fails, only the placement's own line is written.
TEST(AD, AFailingOrMissingHostLeavesOnlyTheLogLines) {
    for (bool throwing : {false, true}) {
        ADScene s;
        // The two rounds fail differently: in one each of the three calls throws inside the host,
        // in the other there is no host to call. Both have to end in the same log and the same
        // number of dropped calls.
        if (throwing) s.host->Throw("ShowStartAD").Throw("ShowVideoAD").Throw("Show30AD");
        else s.bridge.SetHost(nullptr);
        AD& ad = s.ad();
        ad.isPlaying = true;
        int paid = 0;
        LogCapture log;
        ad.StartAD();
        ad.VideoAD([&] { ++paid; });
        // 20 s is 1000 steps, just enough for one periodic advertisement. It is the third dropped
        // call, after the start and video requests, and it sets the countdown back to 20.
        s.Seconds(20);
        std::vector<std::string> lines;
        for (auto& l : log.Lines()) lines.push_back(l.text);
        EXPECT_EQ(lines, (std::vector<std::string>{"startAD", "VideoAD", "30AD"})) << (throwing ? "throwing" : "no host");
        EXPECT_EQ(paid, 0) << "no CallBack, no reward";
        EXPECT_EQ(s.bridge.DroppedCalls(), 3u);
        EXPECT_FLOAT_EQ(ad.time, 20) << "play goes on";
    }
}

TEST(AD, ThePeriodicAdvertisementComesEvery20SecondsOfPlay) {
    ADScene s;
    AD& ad = s.ad();
    // These 30 s are longer than a whole interval, so a countdown running without the flag would
    // show up here.
    s.Seconds(30);
    EXPECT_EQ(s.host->CountOf("Show30AD"), 0) << "not while the flag is clear";
    ad.isPlaying = true;
    // 995 steps leave the countdown just short of its end; the five steps that follow complete the
    // 1000.
    s.Seconds(19.9f);
    EXPECT_EQ(s.host->CountOf("Show30AD"), 0);
    s.Seconds(0.1f);
    EXPECT_EQ(s.host->CountOf("Show30AD"), 1) << "20 s after the flag was set";
    s.Seconds(20);
    EXPECT_EQ(s.host->CountOf("Show30AD"), 2);
    s.Seconds(20);
    EXPECT_EQ(s.host->CountOf("Show30AD"), 3);
}

TEST(AD, TheCountdownPausesWithTheFlagAndGoesOnAcrossASceneChange) {
    ADScene s;
    // Scene 1 carries no AD, so the instance is made by ins() and must outlive the loads below.
    // The menu loaded later brings an AD of its own, which must not take over.
    ASSERT_TRUE(s.scene.LoadSceneNow(1));
    AD& ad = s.ad();
    ad.isPlaying = true;
    s.Seconds(13);  // 7 s left
    ad.isPlaying = false;
    ASSERT_TRUE(s.scene.LoadSceneNow(0));
    s.Seconds(30);
    // The tolerance covers the rounding error of 650 small subtractions.
    EXPECT_NEAR(ad.time, 7, 1e-3);
    ASSERT_TRUE(s.scene.LoadSceneNow(1));
    ad.isPlaying = true;
    s.Seconds(6.9f);
    EXPECT_EQ(s.host->CountOf("Show30AD"), 0);
    s.Seconds(0.1f);
    EXPECT_EQ(s.host->CountOf("Show30AD"), 1) << "7 s after the new start";
    EXPECT_EQ(&AD::ins(), &ad) << "the same instance all along";
}

TEST(AD, TheCountdownFollowsPhysicsTime) {
    ADScene s;
    AD& ad = s.ad();
    ad.isPlaying = true;
    // At this scale the 99 s stepped below count as 19.8 s, and one more second adds the missing
    // 0.2. A countdown on unscaled time would already have fired four times by then.
    s.scene.time.timeScale = 0.2f;
    s.Seconds(99);  // 19.8 s of game time
    EXPECT_EQ(s.host->CountOf("Show30AD"), 0);
    s.Seconds(1);
    EXPECT_EQ(s.host->CountOf("Show30AD"), 1);
}

// AD holds a single action: a new request replaces the one before, and paying does not clear it.
// Hence two requests with one message pay 0 and 1, while one request with two messages pays 2.
TEST(AD, CallBackPaysTheLatestRequestOncePerMessage) {
    struct Case {
        const char* name;
        int requests;     // VideoAD calls before the messages
        int messages;     // "CallBack" messages
        int firstPaid, secondPaid;
    } cases[] = {
        {"CallBack before any request", 0, 1, 0, 0},
        {"one request, one message", 1, 1, 1, 0},
        {"two requests, one message: only the second", 2, 1, 0, 1},
        {"a duplicated message pays twice", 1, 2, 2, 0},
    };
    for (const Case& c : cases) {
        ADScene s;
        AD& ad = s.ad();
        int first = 0, second = 0;
        if (c.requests >= 1) ad.VideoAD([&] { ++first; });
        if (c.requests >= 2) ad.VideoAD([&] { ++second; });
        for (int i = 0; i < c.messages; ++i) s.bridge.Send(kCallBack);
        // The counters are read only after five frames, which leaves the messages time to arrive.
        s.Seconds(0.1f);
        EXPECT_EQ(first, c.firstPaid) << c.name;
        EXPECT_EQ(second, c.secondPaid) << c.name;
    }
}

TEST(AD, AnAnswerInTheNextFrameFindsTheHeldAction) {
    ADScene s;
    // The answer is scripted before the request is made and has no delay, so the action must
    // already be held when the very next step delivers it.
    s.host->Reply("ShowVideoAD", kCallBack, 0);
    int paid = 0;
    s.ad().VideoAD([&] { ++paid; });
    s.scene.Step(0.02f);
    EXPECT_EQ(paid, 1);
}

// The reward button of the game scene asks for a video, the player leaves the
// scene, then the host reports the video: the reward's component is gone.
class RewardButton : public Component {
    WP_COMPONENT(RewardButton)
public:
    // Points at a counter owned by the test, which can still be read once the component is gone.
    // It must be set before the reward runs.
    int* paid = nullptr;
    int rewards = 0;
    void Ask() {
        // Passing this as the requester ties the action to the component's life. The lambda also
        // captures this, so running it after the component's destruction would write to freed
        // memory.
        AD::ins().VideoAD(this, [this] {
            ++rewards;  // would touch a destroyed component
            ++*paid;
        });
    }
};

TEST(AD, ACallBackAfterItsSceneWasUnloadedPaysNothing) {
    ADScene s;
    int paid = 0;
    // Takes the place of the fixture's scene 1, so each load of it brings a fresh button wired to
    // the same counter.
    s.scene.RegisterScene(1, [&paid] {
        return std::make_unique<FunctionSceneJob>([&paid](Scene& sc) {
            sc.CreateObject("Reward")->AddComponent<RewardButton>()->paid = &paid;
        });
    });
    ASSERT_TRUE(s.scene.LoadSceneNow(1));
    // The host holds its answer back until a scene load has happened, which puts it after the
    // button's destruction.
    s.host->ReplyAfterSceneLoad("ShowVideoAD", kCallBack);
    s.scene.Find("Reward")->GetComponent<RewardButton>()->Ask();
    s.scene.Step(0.02f);
    ASSERT_TRUE(s.scene.LoadSceneNow(0));
    s.Seconds(0.1f);
    s.bridge.Send(kCallBack);  // and a late duplicate
    s.Seconds(0.1f);
    EXPECT_EQ(paid, 0);
    EXPECT_FALSE(s.ad().CallBackAction) << "the held action went with its scene";

    // A request from the new scene pays as usual.
    ASSERT_TRUE(s.scene.LoadSceneNow(1));
    s.scene.Find("Reward")->GetComponent<RewardButton>()->Ask();
    s.bridge.Send(kCallBack);
    s.Seconds(0.1f);
    // The counter was never reset, so 1 also proves that the two earlier messages paid nothing.
    EXPECT_EQ(paid, 1);
}

// The requester decides, not the scene load: one destroyed in its own scene
// takes the reward with it, one kept across loads (or none at all) is paid.
TEST(AD, TheHeldRewardFollowsItsRequester) {
    enum class Requester { InScene, Kept, None };
    struct Case {
        const char* name;
        Requester requester;
        bool destroyIt;  // destroyed in its scene instead of a scene load
        int paid;
    } cases[] = {
        {"destroyed in its own scene", Requester::InScene, true, 0},
        {"kept across the load", Requester::Kept, false, 1},
        {"no requester, after a load", Requester::None, false, 1},
    };
    for (const Case& c : cases) {
        ADScene s;
        ASSERT_TRUE(s.scene.LoadSceneNow(1));
        SceneObject* asker = s.scene.CreateObject("Asker");
        auto* button = asker->AddComponent<RewardButton>();
        if (c.requester == Requester::Kept) s.scene.GetSystem<KeptObjects>().Keep(asker);
        int paid = 0;
        // The action captures only the counter and not the button. A reward wrongly paid for a
        // destroyed requester would therefore be counted instead of crashing.
        s.ad().VideoAD(c.requester == Requester::None ? nullptr : button, [&paid] { ++paid; });
        if (c.destroyIt) {
            s.scene.Destroy(asker);
            s.scene.Step(0.02f);
        } else {
            ASSERT_TRUE(s.scene.LoadSceneNow(0));
        }
        s.bridge.Send(kCallBack);
        s.Seconds(0.1f);
        EXPECT_EQ(paid, c.paid) << c.name;
        // A paid action is still held afterwards; only the loss of its requester empties it.
        EXPECT_EQ(static_cast<bool>(s.ad().CallBackAction), c.paid > 0) << c.name;
    }
}

// Asks for the instance in its first frame, as a component of a scene would.
class InsProbe : public Component {
    WP_COMPONENT(InsProbe)
public:
    AD* seen = nullptr;
protected:
    // Runs inside the step of the probe's own scene, which lets the test see what ins() answers in
    // the middle of a frame.
    void OnFirstFrame() override { seen = &AD::ins(); }
};

TEST(AD, InsReachesTheInstanceOfTheRunningScene) {
    Scene a;
    AD* inA = a.CreateObject("AD")->AddComponent<AD>();
    Scene b;
    AD* inB = b.CreateObject("Ads")->AddComponent<AD>();  // placed under another name, the instance all the same
    LogCapture log;
    EXPECT_EQ(&AD::ins(), inB) << "the scene made last";
    a.MakeCurrent();
    EXPECT_EQ(&AD::ins(), inA);
    // Scene a is still the current one here, so finding inB from the probe shows that the scene
    // being stepped takes precedence.
    auto* probe = b.CreateObject("Probe")->AddComponent<InsProbe>();
    b.Step(0.02f);
    EXPECT_EQ(probe->seen, inB) << "inside a frame, the scene being stepped";
    EXPECT_TRUE(log.Errors().empty()) << "nothing was made";
}

TEST(AD, InsMakesTheInstanceWithAnErrorLineWhenThereIsNone) {
    Scene scene;
    LogCapture log;
    AD& ad = AD::ins();
    // The text is compared exactly, including the double space and the one at the end.
    EXPECT_EQ(log.Errors(), std::vector<std::string>{"对象为空  'AD' "});
    ASSERT_NE(scene.Find("AD"), nullptr);
    EXPECT_EQ(scene.Find("AD")->GetComponent<AD>(), &ad);
    EXPECT_EQ(&AD::ins(), &ad);
    EXPECT_EQ(log.Errors().size(), 1u) << "once only";

    // It survives loads, also one in the very frame it was made.
    scene.RegisterScene(1, [] { return std::make_unique<FunctionSceneJob>([](Scene&) {}); });
    // No step lies between making the instance and this load, so it must be protected from the
    // moment it is made.
    ASSERT_TRUE(scene.LoadSceneNow(1));
    EXPECT_EQ(&AD::ins(), &ad);
    EXPECT_EQ(log.Errors().size(), 1u);
}

TEST(AD, ASecondADInAReloadedMenuRemovesItself) {
    ADScene s;
    ASSERT_TRUE(s.scene.LoadSceneNow(0));
    s.scene.Step(0.02f);
    AD& first = s.ad();
    first.isPlaying = true;
    s.Seconds(5);
    first.isPlaying = false;
    // About 15 after 5 s of play. A fresh AD would not hold this value, so the later comparison
    // shows that the older one stayed.
    float left = first.time;
    LogCapture log;
    ASSERT_TRUE(s.scene.LoadSceneNow(0));
    // Gives the second AD time to remove itself; with the flag clear the first one's countdown
    // stands still meanwhile.
    s.Seconds(1);
    int ads = 0;
    for (SceneObject* o : s.scene.AllObjects()) ads += o->GetComponent<AD>() != nullptr;
    EXPECT_EQ(ads, 1);
    EXPECT_EQ(&s.ad(), &first);
    EXPECT_FLOAT_EQ(first.time, left);
    EXPECT_TRUE(log.Errors().empty());
    // The message still reaches the one that stayed.
    int paid = 0;
    first.VideoAD([&] { ++paid; });
    // The message finds its target by object name, and the reloaded menu creates another "AD", so
    // the duplicate must be gone for the first one to be reached.
    s.bridge.Send(kCallBack);
    s.scene.Step(0.02f);
    EXPECT_EQ(paid, 1);
}

}  // namespace

// A menu whose button is wired to the menu's own "AD" object, loaded twice:
// the second copy of that object removes itself, so its button has no
// target any more. Clicking it says so; it never reaches the removed copy.
TEST(AD, AButtonWiredToTheSceneCopyOfADHasNoTargetOnceThatCopyRemovedItself) {
    Scene scene;
    ScriptedHost* host = &scene.GetSystem<HostBridge>().UseHost<ScriptedHost>();
    Button* button = nullptr;
    scene.RegisterScene(0, [&button] {
        return std::make_unique<FunctionSceneJob>([&button](Scene& s) {
            SceneObject* ad = s.CreateObject("AD");
            ad->AddComponent<AD>();
            SceneObject* canvas = s.CreateObject("Canvas");
            canvas->AddComponent<Canvas>();
            SceneObject* b = s.CreateObject("Ad Button", canvas);
            b->AddComponent<UIRect>();
            button = b->AddComponent<Button>();
            UIBinding click;
            click.target = ad;
            click.operation = "ButtonClickAD";
            button->onClick = {click};
        });
    });
    for (int load = 0; load < 2; ++load) {
        SCOPED_TRACE(load);
        ASSERT_TRUE(scene.LoadSceneNow(0));
        scene.Step(0.02f);
        scene.Step(0.02f);
        host->ClearCalls();
        LogCapture log;
        button->Click();
        if (load == 0) {
            EXPECT_EQ(host->Methods(), std::vector<std::string>{"ShowButtonClickAD"});
            EXPECT_TRUE(log.Errors().empty());
        } else {
            EXPECT_TRUE(host->Methods().empty());
            ASSERT_EQ(log.Errors().size(), 1u);
            EXPECT_EQ(log.Errors()[0], "ui: Button on '/Canvas/Ad Button', onClick[0]: no target object");
            // The kept instance is still there for the code that asks for it.
            AD::ins().ButtonClickAD();
            EXPECT_EQ(host->Methods(), std::vector<std::string>{"ShowButtonClickAD"});
        }
    }
}
