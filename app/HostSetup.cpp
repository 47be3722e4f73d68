#include "app/HostSetup.h"

#include <cstdio>
#include <memory>

#include "platform/host/DesktopHost.h"
#include "platform/host/HostBridge.h"
#include "platform/host/HostScript.h"

namespace app {

namespace {
constexpr const char* kScriptPrefix = "script:";
HostChoice gChosen;
}  // namespace

HostChoice ChosenHost() { return gChosen; }

bool SetUpGame(const Options& options) {
    gChosen = HostChoice{};
    if (options.checkContent || options.host == "none") {
        wp::HostBridge::SetDefaultHost({});
        return true;
    }
    if (options.host.rfind(kScriptPrefix, 0) == 0) {
        wp::ScriptedHost script;
        std::string error;
        if (!wp::LoadHostScript(options.host.substr(std::string(kScriptPrefix).size()), script, error)) {
            std::fprintf(stderr, "wildpaw: --host: %s\n", error.c_str());
            return false;
        }
        script.logCalls = true;
        gChosen.name = "script";
        wp::HostBridge::SetDefaultHost(
            [script](wp::Scene&) { return std::make_unique<wp::ScriptedHost>(script); });
        return true;
    }
    if (options.host != "desktop") {
        std::fprintf(stderr, "wildpaw: --host: expected desktop, none or script:FILE, got \"%s\"\n",
                     options.host.c_str());
        return false;
    }
    // Read once at start-up; each scene's bridge gets its own host with these settings.
    wp::HostSettings settings = wp::LoadHostSettings(wp::HostSettingsPath());
    gChosen = {"desktop", settings.videoSeconds};
    wp::HostBridge::SetDefaultHost([settings](wp::Scene&) { return std::make_unique<wp::DesktopHost>(settings); });
    return true;
}

bool UseReplayHost(const HostChoice& host) {
    const std::string& name = host.name;
    if (name == "none") {
        wp::HostBridge::SetDefaultHost({});
    } else if (name == "script") {
        // The script's answers are in the recording; this one only takes the calls.
        wp::HostBridge::SetDefaultHost([](wp::Scene&) { return std::make_unique<wp::ScriptedHost>(); });
    } else if (name == "desktop") {
        // The same host, so its stand-in panel shows and goes as it did; it opens
        // no browser, and what it answers comes from the recording.
        wp::HostSettings settings;
        settings.videoSeconds = host.videoSeconds;
        wp::HostBridge::SetDefaultHost([settings](wp::Scene&) {
            return std::make_unique<wp::DesktopHost>(settings, [](const std::string&) { return true; });
        });
    } else {
        return false;
    }
    return true;
}

}  // namespace app
