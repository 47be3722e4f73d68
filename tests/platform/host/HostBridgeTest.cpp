// The bridge: calls that never fail for the caller, and host messages that
// reach named objects on the main thread at the next frame start.

#include <thread>

#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/host/HostBridge.h"
#include "platform/host/ScriptedHost.h"
#include "tests/platform/host/HostReceiver.h"

using namespace wp;
using namespace wptest;

namespace {

// Every way a call can go nowhere is swallowed without a log line.
TEST(HostBridge, FailedCallsAreDroppedSilently) {
    // Each case makes the same two calls, so the expected drop count is either both or none.
    enum class Host { None, Missing, Throws, Takes };
    struct Case {
        const char* name;
        Host host;
        size_t dropped;
    } cases[] = {
        {"no host", Host::None, 2},
        {"no such method", Host::Missing, 2},
        {"a host that throws", Host::Throws, 2},
        {"a host that takes it", Host::Takes, 0},
    };
    for (const Case& c : cases) {
        Scene scene;
        auto& bridge = scene.GetSystem<HostBridge>();
        ScriptedHost* host = nullptr;
        // The pointer stays null in the case without a host, which skips the checks of recorded
        // calls at the end of the loop.
        if (c.host != Host::None) host = &bridge.UseHost<ScriptedHost>();
        if (c.host == Host::Missing) host->Missing("ShowStartAD").Missing("SetEmail");
        if (c.host == Host::Throws) host->Throw("ShowStartAD").Throw("SetEmail");
        // Capturing starts after the set-up, so only lines logged by the calls and the frame step
        // count.
        LogCapture log;
        bridge.Call("ShowStartAD");
        bridge.Call("SetEmail", "Email", "setEmail", "-1");
        scene.Step(0.02f);
        EXPECT_EQ(bridge.DroppedCalls(), c.dropped) << c.name;
        // The streamed text is evaluated only when the check fails, so front() is not reached
        // while the list is empty.
        EXPECT_TRUE(log.Lines().empty()) << c.name << ": " << log.Lines().front().text;
        if (host) {
            // Calls that throw or name a missing method are recorded too, so each host must show
            // both. The check is fatal because the next lines index the list.
            ASSERT_EQ(host->Calls().size(), 2u) << c.name;
            EXPECT_TRUE(host->Calls()[0].args.empty());
            EXPECT_EQ(host->Calls()[1].args, (std::vector<std::string>{"Email", "setEmail", "-1"}));
        }
    }
}

TEST(HostBridge, MessagesArriveAtTheNextFrameStart) {
    Scene scene;
    auto& bridge = scene.GetSystem<HostBridge>();
    HostReceiver* r = AddReceiver(scene, "Email");
    bridge.Send("Email", "setValue", "support");
    bridge.Send("Email", "CallBack", "ignored");
    EXPECT_TRUE(r->values.empty()) << "never at once";
    EXPECT_EQ(bridge.PendingMessages(), 2u);
    // One step delivers both messages, each to the operation it names.
    scene.Step(0.02f);
    EXPECT_EQ(r->values, std::vector<std::string>{"support"});
    EXPECT_EQ(r->callbacks, 1) << "an operation without an argument takes the message too";
    EXPECT_EQ(bridge.PendingMessages(), 0u);
}

TEST(HostBridge, UndeliverableMessagesAreDroppedWithADebugLine) {
    // Unknown operations assert in debug builds: the bridge must not ask for one at all.
    struct Case {
        const char* name;
        // Holds the target object, the operation and the argument, in that order. The expected
        // line names the operation and the object but leaves out the argument.
        HostMessage message;
        const char* line;
    } cases[] = {
        {"no such object", {"Nobody", "setValue", "1"}, "host message setValue: no active object 'Nobody'"},
        {"a hidden object", {"Hidden", "setValue", "1"}, "host message setValue: no active object 'Hidden'"},
        {"no such operation", {"Email", "setNothing", "1"}, "host message setNothing: nothing on 'Email' takes it"},
        {"an operation that takes a number", {"Email", "SetCount", "3"}, "host message SetCount: nothing on 'Email' takes it"},
    };
    for (const Case& c : cases) {
        Scene scene;
        HostReceiver* r = AddReceiver(scene, "Email");
        // This object exists but is inactive, and the bridge reports it with the same words as one
        // that does not exist.
        AddReceiver(scene, "Hidden")->Object()->SetActive(false);
        LogCapture log;
        scene.GetSystem<HostBridge>().Send(c.message);
        scene.Step(0.02f);
        EXPECT_TRUE(r->values.empty()) << c.name;
        // SetCount would have stored 3, so a count of 0 shows that the text was not converted to a
        // number and passed on.
        EXPECT_EQ(r->count, 0) << c.name;
        ASSERT_EQ(log.Lines().size(), 1u) << c.name;
        EXPECT_EQ(log.Lines()[0].level, LogLevel::Debug) << c.name;
        EXPECT_EQ(log.Lines()[0].text, c.line);
    }
}

// An answer sent while a message is handled waits a frame, so a handler never
// sees its own reply in the same pass; a scene load keeps what is queued.
class Echo : public Component {
    WP_COMPONENT(Echo)
    static void Describe(TypeBuilder<Echo>& t) { t.Op("Ping", &Echo::Ping); }
    int pings = 0;
    void Ping(std::string v) {
        ++pings;
        // Each ping queues the next under the object's own name. If the bridge delivered messages
        // added during its pass, this would never run dry and the frame would not end.
        GetScene().GetSystem<HostBridge>().Send(Object()->Name(), "Ping", v);
    }
};

TEST(HostBridge, MessagesSentDuringDeliveryWaitForTheNextFrame) {
    Scene scene;
    auto* e = scene.CreateObject("E")->AddComponent<Echo>();
    scene.GetSystem<HostBridge>().Send("E", "Ping", "");
    for (int frame = 1; frame <= 3; ++frame) {
        scene.Step(0.02f);
        // One message is in flight at a time, so the count equals the frame number: 1, 2, 3.
        EXPECT_EQ(e->pings, frame);
    }
}

TEST(HostBridge, QueuedMessagesOutliveASceneLoad) {
    Scene scene;
    scene.RegisterScene(1, [] {
        // The receiver is made by the load itself, so no object called Policy exists when the
        // message is sent. The name must therefore be looked up on delivery, not on sending.
        return std::make_unique<FunctionSceneJob>([](Scene& s) { AddReceiver(s, "Policy"); });
    });
    scene.GetSystem<HostBridge>().Send("Policy", "setValue", "0");
    // The load finishes before any frame is stepped, so the message is still queued when the new
    // scene takes over.
    ASSERT_TRUE(scene.LoadSceneNow(1));
    scene.Step(0.02f);
    EXPECT_EQ(scene.Find("Policy")->GetComponent<HostReceiver>()->values, std::vector<std::string>{"0"});
}

TEST(HostBridge, MessagesMayComeFromAnotherThread) {
    Scene scene;
    HostReceiver* r = AddReceiver(scene, "AD");
    auto& bridge = scene.GetSystem<HostBridge>();
    std::thread host([&bridge] {
        for (int i = 0; i < 200; ++i) bridge.Send("AD", "setValue", std::to_string(i));
    });
    // Joining before the step means all 200 messages are queued, and the thread no longer uses the
    // bridge it holds by reference.
    host.join();
    EXPECT_TRUE(r->values.empty()) << "only the frame delivers";
    scene.Step(0.02f);
    ASSERT_EQ(r->values.size(), 200u);
    // With the count of 200, this shows that the message sent last also arrives last.
    EXPECT_EQ(r->values.back(), "199");
}

TEST(HostBridge, TheDefaultHostIsChosenAtStartUp) {
    {
        Scene scene;
        EXPECT_EQ(scene.GetSystem<HostBridge>().Host(), nullptr) << "no host unless one is chosen";
    }
    // The default is static and so outlives each scene. It applies here to the scene created after
    // it, whose bridge gets its own ScriptedHost from the factory.
    HostBridge::SetDefaultHost([](Scene&) { return std::make_unique<ScriptedHost>(); });
    {
        Scene scene;
        // The cast gives null both for no host and for a host of another type, so the check below
        // covers both.
        auto* host = dynamic_cast<ScriptedHost*>(scene.GetSystem<HostBridge>().Host());
        ASSERT_NE(host, nullptr);
        scene.GetSystem<HostBridge>().Call("ShowPauseAD");
        EXPECT_EQ(host->CountOf("ShowPauseAD"), 1);
    }
    // An empty function means no default again. Without this reset, later tests in the same
    // process would start with a scripted host.
    HostBridge::SetDefaultHost({});
    Scene scene;
    EXPECT_EQ(scene.GetSystem<HostBridge>().Host(), nullptr);
}

}  // namespace
