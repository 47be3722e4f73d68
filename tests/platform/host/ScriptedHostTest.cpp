// The scripted test host: what it records and when its answers arrive.

#include <gtest/gtest.h>

#include "platform/core/Scene.h"
#include "platform/host/HostBridge.h"
#include "platform/host/ScriptedHost.h"
#include "tests/platform/host/HostReceiver.h"

using namespace wp;
using namespace wptest;

namespace {

// A scene with a scripted host and a receiver named AD, the object most replies here are addressed
// to. The references come from the scene, so it must stay the first member.
struct HostScene {
    Scene scene;
    HostBridge& bridge = scene.GetSystem<HostBridge>();
    ScriptedHost& host = bridge.UseHost<ScriptedHost>();
    HostReceiver* ad = AddReceiver(scene, "AD");
    // Frames stepped until the first "CallBack" arrived (limit + 1 if none did).
    int FramesToCallBack(int limit = 10) {
        for (int frame = 1; frame <= limit; ++frame) {
            scene.Step(0.02f);
            if (ad->callbacks > 0) return frame;
        }
        return limit + 1;
    }
};

TEST(ScriptedHost, AnswersAfterTheGivenNumberOfFrames) {
    struct Case {
        int frames;
        // A reply goes through the bridge, which delivers at the next frame start, so a wait of 0
        // arrives in frame 1 and a wait of 3 in frame 4.
        int arrivesAtFrame;
    } cases[] = {{0, 1}, {1, 2}, {3, 4}};
    for (const Case& c : cases) {
        HostScene s;
        s.host.Reply("ShowVideoAD", {"AD", "CallBack", ""}, c.frames);
        s.bridge.Call("ShowVideoAD");
        EXPECT_EQ(s.FramesToCallBack(), c.arrivesAtFrame) << "frames " << c.frames;
        EXPECT_EQ(s.ad->callbacks, 1);
    }
}

TEST(ScriptedHost, SendsTwiceWhenAsked) {
    HostScene s;
    // The last two arguments are the frames to wait and the number of sends; both copies arrive in
    // the same step.
    s.host.Reply("ShowVideoAD", {"AD", "CallBack", ""}, 0, 2);
    s.bridge.Call("ShowVideoAD");
    s.scene.Step(0.02f);
    EXPECT_EQ(s.ad->callbacks, 2);
}

TEST(ScriptedHost, SendsAfterASceneChange) {
    HostScene s;
    s.scene.RegisterScene(1, [] { return std::make_unique<FunctionSceneJob>([](Scene&) {}); });
    // The reply is looked up by name after the load, so its receiver has to survive it.
    s.scene.KeepAcrossLoads(s.ad->Object());
    s.host.ReplyAfterSceneLoad("ShowVideoAD", {"AD", "CallBack", ""});
    s.bridge.Call("ShowVideoAD");
    for (int i = 0; i < 3; ++i) s.scene.Step(0.02f);
    EXPECT_EQ(s.ad->callbacks, 0) << "held until a load";
    ASSERT_TRUE(s.scene.LoadSceneNow(1));
    // The load releases the reply and this step delivers it.
    s.scene.Step(0.02f);
    EXPECT_EQ(s.ad->callbacks, 1);
}

TEST(ScriptedHost, AnswersARegistrationOnTheObjectAndMethodItNames) {
    HostScene s;
    HostReceiver* mail = AddReceiver(s.scene, "Mail Line");
    // The answer takes its target from the first two arguments of the call. With a wait of one
    // frame the first step brings nothing and the second brings the text.
    s.host.Answer("SetEmail", "support", 1);
    s.bridge.Call("SetEmail", "Mail Line", "setValue", "-1");
    s.scene.Step(0.02f);
    EXPECT_TRUE(mail->values.empty());
    s.scene.Step(0.02f);
    EXPECT_EQ(mail->values, std::vector<std::string>{"support"});
}

TEST(ScriptedHost, RecordsEveryCallWithItsArgumentsAndFrame) {
    HostScene s;
    // Both kinds of failing call still appear in the record, in call order, and each adds one to
    // the bridge's dropped count.
    s.host.Throw("ShowPauseAD").Missing("Zhuxiao");
    s.bridge.Call("ShowStartAD");
    s.scene.Step(0.02f);
    s.bridge.Call("ShowPauseAD");
    s.bridge.Call("Zhuxiao");
    s.bridge.Call("SetPolicy", "Policy", "setPolicy", "-1");
    ASSERT_EQ(s.host.Calls().size(), 4u);
    EXPECT_EQ(s.host.Methods(), (std::vector<std::string>{"ShowStartAD", "ShowPauseAD", "Zhuxiao", "SetPolicy"}));
    EXPECT_EQ(s.host.Calls()[0].frame, 0u);
    // Frames count completed steps: 0 before the first, 1 after it.
    EXPECT_EQ(s.host.Calls()[1].frame, 1u);
    EXPECT_EQ(s.host.Calls()[3].args, (std::vector<std::string>{"Policy", "setPolicy", "-1"}));
    EXPECT_EQ(s.bridge.DroppedCalls(), 2u) << "the throw and the missing method";
}

}  // namespace
