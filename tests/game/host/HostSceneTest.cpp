// The service scene with the desktop host: what a player sees of each element
// and where a click leads.

#include <gtest/gtest.h>

#include "game/host/EmailManager.h"
#include "game/host/RegisterHost.h"
#include "platform/core/Scene.h"
#include "platform/host/DesktopHost.h"
#include "platform/host/HostBridge.h"
#include "platform/scene/SceneFiles.h"
#include "platform/ui/Button.h"
#include "platform/ui/RegisterUI.h"
#include "platform/ui/Text.h"
#include "platform/view/RegisterView.h"

using namespace wp;

namespace {

// Loads the real scene file with a DesktopHost and follows each element from its authored state,
// through the host's answers in the first frame, to a click that opens a link. The component types
// are registered before the load so that the file's components can be created.
TEST(HostScene, TheDesktopHostOffersWhatItsSettingsName) {
    RegisterUIComponents();
    RegisterViewComponents();
    game::RegisterHostComponents();
    HostSettings settings;
    settings.mail = "help";
    settings.policy = "https://example.org/privacy";
    std::vector<std::string> opened;
    // The factory refers to local variables of this test, so it is cleared again after the load,
    // before a later scene could call it. The opener records the address instead of starting a
    // browser, and its true reports success.
    HostBridge::SetDefaultHost([&](Scene&) {
        return std::make_unique<DesktopHost>(settings, [&](const std::string& url) {
            opened.push_back(url);
            return true;
        });
    });
    Scene scene;
    std::string error;
    ASSERT_TRUE(LoadSceneFile(scene, "scenes/host.json", error)) << error;
    HostBridge::SetDefaultHost({});
    EXPECT_EQ(scene.FindPath("/Canvas/Panel/Email")->GetComponent<Text>()->text, "客服邮箱：") << "until the host answers";
    scene.Step(1.0f / 60);

    auto shown = [&](const char* path) { return scene.FindPath(path)->ActiveSelf(); };
    EXPECT_TRUE(shown("/Canvas/Panel/Email"));
    // The setting supplies only the part before the @; the domain comes from EmailManager.
    EXPECT_EQ(scene.FindPath("/Canvas/Panel/Email")->GetComponent<Text>()->text,
              "客服邮箱：help@" + std::string(game::EmailManager::MailDomain()));
    EXPECT_FALSE(shown("/Canvas/Panel/MoreGame")) << "no link configured";
    EXPECT_TRUE(shown("/Canvas/Panel/Policy"));
    EXPECT_FALSE(shown("/Canvas/Panel/Zhuxiao")) << "no desktop meaning";

    scene.FindPath("/Canvas/Panel/Policy")->GetComponent<Button>()->Click();
    EXPECT_EQ(opened, std::vector<std::string>{"https://example.org/privacy"});
}

}  // namespace
