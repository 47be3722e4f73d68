// The publisher's service components: registration, answers, clicks.

#include <functional>

#include <gtest/gtest.h>

#include "game/host/EmailManager.h"
#include "game/host/MoreGameManager.h"
#include "game/host/PolicyManager.h"
#include "game/host/ZhuxiaoManager.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/host/HostBridge.h"
#include "platform/host/ScriptedHost.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

using namespace wp;
using namespace game;

namespace {

// Checks the four service elements against a recording host. Enabling one sends the host its
// object name, the method to answer with and a test value; the answer comes back through the
// bridge to that object and hides it or leaves it shown; a click on one of the three buttons is a
// separate host call. The fixture builds an element in a batch, so fields set by a test are in
// place before the registration goes out. One set of tables can thus cover all four kinds.
enum class Service { Email, MoreGame, Policy, Zhuxiao };

struct ServiceScene {
    Scene scene;
    // Taken from the scene above and used by the host below, so these three members must keep
    // their order.
    HostBridge& bridge = scene.GetSystem<HostBridge>();
    ScriptedHost* host = &bridge.UseHost<ScriptedHost>();

    // An element as a scene would carry it: a button (the mail line has one
    // too, to be switched off) and a text, then the service component, all
    // started together so `setup` can set fields first.
    SceneObject* Make(Service service, const std::string& name, const std::function<void(Component&)>& setup = {}) {
        // Nothing starts until EndBatch. Without the batch the component would register as soon as
        // it was added, before setup could change its test value.
        scene.BeginBatch();
        SceneObject* o = scene.CreateObject(name);
        o->AddComponent<Button>();
        auto* text = o->AddComponent<Text>();
        text->text = "authored";
        Component* c = nullptr;
        switch (service) {
            case Service::Email: {
                auto* e = o->AddComponent<EmailManager>();
                // Set inside the batch, so the mail component has its text before it starts.
                e->EmailNum = text;
                c = e;
                break;
            }
            case Service::MoreGame: c = o->AddComponent<MoreGameManager>(); break;
            case Service::Policy: c = o->AddComponent<PolicyManager>(); break;
            case Service::Zhuxiao: c = o->AddComponent<ZhuxiaoManager>(); break;
        }
        // Gets the base type because the four components share no closer one; a test casts to what
        // it needs.
        if (setup) setup(*c);
        scene.EndBatch();
        return o;
    }
};

// Builds the expected line from the component's own domain. An empty name still gives the prefix,
// the @ and the domain.
std::string Mail(const std::string& name) { return "客服邮箱：" + name + "@" + std::string(EmailManager::MailDomain()); }

TEST(Services, EnablingRegistersTheObjectNameAnswerMethodAndTestValue) {
    struct Case {
        Service service;
        const char* method;
        const char* answer;
    } cases[] = {
        {Service::Email, "SetEmail", "setEmail"},
        {Service::MoreGame, "SetMoreGame", "setMoreGame"},
        {Service::Policy, "SetPolicy", "setPolicy"},
        {Service::Zhuxiao, "SetZhuxiao", "setZhuxiao"},
    };
    for (const Case& c : cases) {
        ServiceScene s;
        s.Make(c.service, "Default");
        s.Make(c.service, "Tested", [](Component& comp) {
            // EmailManager is not a ServiceButton, so it is tried first. The reference cast in the
            // other branch throws if a component is neither, so a wrong type cannot pass
            // unnoticed.
            if (auto* e = dynamic_cast<EmailManager*>(&comp)) e->TestValue = "7";
            else dynamic_cast<ServiceButton&>(comp).TestValue = "7";
        });
        ASSERT_EQ(s.host->Calls().size(), 2u) << c.method;
        EXPECT_EQ(s.host->Calls()[0].method, c.method);
        // The host needs the first two arguments to address its answer. The third is "-1" unless a
        // test value was set.
        EXPECT_EQ(s.host->Calls()[0].args, (std::vector<std::string>{"Default", c.answer, "-1"}));
        EXPECT_EQ(s.host->Calls()[1].args, (std::vector<std::string>{"Tested", c.answer, "7"}));
    }
}

// The value is compared as a string with exactly "-1": "0", an empty string and "-1 " with a
// trailing space all leave the element shown. For the mail line each of these other values is
// taken as the mailbox name.
TEST(Services, AnswersHideOnMinusOneOnly) {
    struct Case {
        const char* name;
        Service service;
        const char* answerMethod;
        const char* value;
        bool hidden;
        std::string text;  // of the element's text afterwards
    } cases[] = {
        {"mail hidden", Service::Email, "setEmail", "-1", true, "authored"},
        {"mail offered", Service::Email, "setEmail", "support", false, Mail("support")},
        {"mail offered with an empty name", Service::Email, "setEmail", "", false, Mail("")},
        {"more games hidden", Service::MoreGame, "setMoreGame", "-1", true, "authored"},
        {"policy offered with 0", Service::Policy, "setPolicy", "0", false, "authored"},
        {"policy hidden", Service::Policy, "setPolicy", "-1", true, "authored"},
        {"cancellation offered", Service::Zhuxiao, "setZhuxiao", "1", false, "authored"},
        {"cancellation hidden", Service::Zhuxiao, "setZhuxiao", "-1", true, "authored"},
        {"a near miss stays", Service::Zhuxiao, "setZhuxiao", "-1 ", false, "authored"},
    };
    for (const Case& c : cases) {
        ServiceScene s;
        SceneObject* o = s.Make(c.service, "Element");
        LogCapture log;
        s.bridge.Send("Element", c.answerMethod, c.value);
        s.scene.Step(0.02f);
        EXPECT_EQ(!o->ActiveSelf(), c.hidden) << c.name;
        EXPECT_EQ(o->GetComponent<Text>()->text, c.text) << c.name;
        EXPECT_EQ(log.Count("隐藏Element"), c.hidden ? 1 : 0) << c.name;
        // The total is checked as well, so an offered element must log nothing and a hidden one
        // nothing beyond its own line.
        EXPECT_EQ(log.Lines().size(), c.hidden ? 1u : 0u) << c.name;
    }
}

TEST(Services, ABusyButtonReachesTheHostOncePerClick) {
    struct Case {
        Service service;
        const char* registration;
        const char* click;
    } cases[] = {
        {Service::MoreGame, "SetMoreGame", "MoreGame"},
        {Service::Policy, "SetPolicy", "Policy"},
        {Service::Zhuxiao, "SetZhuxiao", "Zhuxiao"},
    };
    for (const Case& c : cases) {
        ServiceScene s;
        SceneObject* o = s.Make(c.service, "Button");
        // Switching off and on enables the component a second time. It registers with the host
        // again, but must not attach a second click handler, or one click would reach the host
        // twice.
        o->SetActive(false);
        o->SetActive(true);
        EXPECT_EQ(s.host->CountOf(c.registration), 2) << c.click;
        o->GetComponent<Button>()->Click();
        EXPECT_EQ(s.host->CountOf(c.click), 1) << c.click;
        EXPECT_TRUE(s.host->Calls().back().args.empty());
        EXPECT_TRUE(o->GetComponent<ServiceButton>()->FirstEnable);
    }
}

TEST(Services, TheMailLineIsDisplayOnly) {
    ServiceScene s;
    SceneObject* o = s.Make(Service::Email, "Email");
    // The fixture gave the mail line a working button, so the component itself must have switched
    // it off.
    EXPECT_FALSE(o->GetComponent<Button>()->Enabled());
    o->GetComponent<Button>()->Click();
    EXPECT_EQ(s.host->Methods(), std::vector<std::string>{"SetEmail"}) << "a mail line forwards no click";
}

TEST(Services, AFailingClickIsSilentAndPlayGoesOn) {
    ServiceScene s;
    // Only the click method throws. Registration goes through "SetPolicy" and succeeds, which is
    // why exactly one call is dropped.
    s.host->Throw("Policy");
    SceneObject* o = s.Make(Service::Policy, "Policy");
    LogCapture log;
    o->GetComponent<Button>()->Click();
    s.scene.Step(0.02f);
    EXPECT_TRUE(log.Lines().empty());
    EXPECT_TRUE(o->ActiveSelf());
    EXPECT_EQ(s.bridge.DroppedCalls(), 1u);
}

TEST(Services, WithoutAHostEverythingStaysAsTheSceneShowsIt) {
    ServiceScene s;
    // Removed before the elements are made, so even their registrations go nowhere and no answer
    // can ever arrive.
    s.bridge.SetHost(nullptr);
    std::vector<SceneObject*> elements = {s.Make(Service::Email, "E"), s.Make(Service::MoreGame, "M"),
                                          s.Make(Service::Policy, "P"), s.Make(Service::Zhuxiao, "Z")};
    LogCapture log;
    for (int i = 0; i < 10; ++i) s.scene.Step(0.02f);
    elements[2]->GetComponent<Button>()->Click();
    for (SceneObject* o : elements) {
        EXPECT_TRUE(o->ActiveSelf()) << o->Name();
        EXPECT_EQ(o->GetComponent<Text>()->text, "authored");
    }
    EXPECT_TRUE(log.Lines().empty());
}

TEST(Services, AnAuthoringResetLogsTheReadyText) {
    struct Case {
        Service service;
        const char* ready;
    } cases[] = {
        {Service::Email, "邮箱检测器已就绪"},
        {Service::MoreGame, "更多精彩检测器已就绪"},
        {Service::Policy, "隐私政策检测器已就绪"},
        {Service::Zhuxiao, "注销账号检测器已就绪"},
    };
    for (const Case& c : cases) {
        ServiceScene s;
        SceneObject* o = s.Make(c.service, "Element");
        LogCapture log;
        // Called by name through the object, so the component has to expose the method to that
        // kind of call.
        o->Call("Reset");
        EXPECT_EQ(log.Count(c.ready), 1) << c.ready;
    }
    // The mail component takes the first text at or below its object when it has none.
    Scene scene;
    scene.BeginBatch();
    SceneObject* o = scene.CreateObject("Email");
    // The text sits on a child and EmailNum is left null, so Reset has to search below its own
    // object.
    SceneObject* line = scene.CreateObject("Line", o);
    auto* text = line->AddComponent<Text>();
    auto* email = o->AddComponent<EmailManager>();
    scene.EndBatch();
    email->Reset();
    EXPECT_EQ(email->EmailNum, text);
}

}  // namespace
