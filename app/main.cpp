// wildpaw: the game's executable. Until the game's scenes exist it opens the
// engine demo world; with no display it runs headless for 10 s and prints
// frame statistics. `--check-content` checks every scene and template file.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>

#include "app/HostSetup.h"
#include "app/Options.h"
#include "app/RegisterEngine.h"
#include "platform/core/Assets.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/prefs/Profile.h"
#include "platform/prefs/ProfilePath.h"
#include "platform/render/DemoWorld.h"
#include "platform/render/Desktop.h"
#include "platform/scene/ContentCheck.h"

namespace {

void AttachConsole(bool debugLines) {
    if (debugLines) {
        wp::Log::AddSink(wp::Log::ConsoleSink());
        return;
    }
    // Errors always reach the console; debug lines only with --log.
    wp::Log::AddSink([](const wp::LogLine& line) {
        if (line.level == wp::LogLevel::Error) std::fprintf(stderr, "error: %s\n", line.text.c_str());
    });
}

bool HasDisplay() {
    const char* x = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (wayland && *wayland);
}

}  // namespace

int main(int argc, char** argv) {
    std::string error;
    auto options = app::ParseOptions(argc, argv, error);
    if (!options) {
        std::fprintf(stderr, "wildpaw: %s\n%s", error.c_str(), app::Usage());
        return 2;
    }
    if (options->help) {
        std::fputs(app::Usage(), stdout);
        return 0;
    }
    AttachConsole(options->log);
    app::RegisterEngine();
    if (!app::SetUpGame(*options)) return 2;
    wp::Assets::SetContentRoot(options->content);

    if (options->checkContent) {
        int problems = wp::CheckContent(options->content, std::cout);
        return problems == 0 ? EXIT_SUCCESS : EXIT_FAILURE;
    }

    std::vector<char*> desktopArgv;
    for (auto& a : options->desktopArgs) desktopArgv.push_back(a.data());
    wp::DesktopOptions desktop;
    if (!wp::ParseDesktopArgs(int(desktopArgv.size()), desktopArgv.data(), desktop, error)) {
        std::fprintf(stderr, "wildpaw: %s\n", error.c_str());
        return 2;
    }
    if (!desktop.headless && !HasDisplay()) {
        std::printf("wildpaw: no display found, running headless for %.0f s\n", desktop.seconds);
        desktop.headless = true;
    }

    wp::PrefsStore profile;
    profile.Open(options->profile.empty() ? wp::DefaultProfilePath() : std::filesystem::path(options->profile));

    wp::Scene scene(options->seed);
    scene.GetSystem<wp::Profile>().Use(std::move(profile));
    if (!wp::BuildDemoWorld(scene)) return EXIT_FAILURE;
    return wp::RunDesktop(scene, desktop);
}
