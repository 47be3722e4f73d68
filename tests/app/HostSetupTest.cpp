// Start-up's choice of host: desktop by default, none on request or for the content check.

#include <cstdlib>

#include <gtest/gtest.h>

#include "app/HostSetup.h"
#include "app/RegisterEngine.h"
#include "platform/core/ComponentType.h"
#include "platform/core/Scene.h"
#include "platform/host/DesktopHost.h"
#include "platform/host/HostBridge.h"

namespace {

// Calls app::SetUpGame with different options, then asks a new scene's HostBridge which host it
// holds. The default host is shared by the whole process, so it is cleared before each row and
// after the last, and the scene is made after set-up so that its bridge starts with the new
// default. A second test registers the components and looks some up by name.
TEST(HostSetup, PicksTheHostEveryBridgeStartsWith) {
    // No settings file is found here, so nothing reads the player's own.
    setenv("XDG_CONFIG_HOME", "/nonexistent-wildpaw-config", 1);
    struct Case {
        const char* host;
        bool checkContent;
        bool ok, desktop;
    } cases[] = {
        {"desktop", false, true, true},
        {"none", false, true, false},
        {"desktop", true, true, false},
        {"android", false, false, false},
    };
    for (const Case& c : cases) {
        wp::HostBridge::SetDefaultHost({});
        app::Options o;
        o.host = c.host;
        o.checkContent = c.checkContent;
        EXPECT_EQ(app::SetUpGame(o), c.ok) << c.host;
        wp::Scene scene;
        // The cast gives null for no host as well as for another kind, so the refused android row
        // also expects false.
        bool desktop = dynamic_cast<wp::DesktopHost*>(scene.GetSystem<wp::HostBridge>().Host()) != nullptr;
        EXPECT_EQ(desktop, c.desktop) << c.host << (c.checkContent ? " checking content" : "");
    }
    wp::HostBridge::SetDefaultHost({});
}

TEST(HostSetup, TheSharedListRegistersTheHostAndEffectComponents) {
    app::RegisterAll();
    EXPECT_NE(wp::ComponentRegistry::Find("VideoStandIn"), nullptr);
    EXPECT_NE(wp::ComponentRegistry::Find("AD"), nullptr) << "the game's components are registered";
    EXPECT_NE(wp::ComponentRegistry::Find("simpleFPSCamera"), nullptr);
}

}  // namespace
