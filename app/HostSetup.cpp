#include "app/HostSetup.h"

#include <cstdio>
#include <memory>

#include "platform/host/DesktopHost.h"
#include "platform/host/HostBridge.h"

namespace app {

bool SetUpGame(const Options& options) {
    if (options.checkContent || options.host == "none") {
        wp::HostBridge::SetDefaultHost({});
        return true;
    }
    if (options.host != "desktop") {
        std::fprintf(stderr, "wildpaw: --host: expected desktop or none, got \"%s\"\n", options.host.c_str());
        return false;
    }
    // Read once at start-up; each scene's bridge gets its own host with these settings.
    wp::HostSettings settings = wp::LoadHostSettings(wp::HostSettingsPath());
    wp::HostBridge::SetDefaultHost([settings](wp::Scene&) { return std::make_unique<wp::DesktopHost>(settings); });
    return true;
}

}  // namespace app
