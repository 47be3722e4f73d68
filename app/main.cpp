// wildpaw: the game's executable. It reads its options, finds the content,
// opens the saved profile (seeding a fresh one), opens the first scene and
// runs it in the desktop front end; with no display it runs headless for 10 s
// and prints frame statistics. `--check-content` checks the content files,
// `--replay` plays a recorded run back.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <vector>

#include "app/Autoplay.h"
#include "app/ContentFolder.h"
#include "app/Desktop.h"
#include "app/FreedMemory.h"
#include "app/GameContent.h"
#include "app/HostSetup.h"
#include "app/Options.h"
#include "app/Project.h"
#include "app/RegisterEngine.h"
#include "app/Replay.h"
#include "app/SceneDump.h"
#include "app/SoundLibraryLog.h"
#include "app/StartScene.h"
#include "app/TextsCheck.h"
#include "game/state/Profile.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Assets.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/nav/NavWorld.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/prefs/Profile.h"
#include "platform/prefs/ProfilePath.h"
#include "platform/scene/ContentCheck.h"

namespace {

// "[frame 60, 1.000 s] " of the scene being run, for --log-time.
std::string TimePrefix() {
    const wp::Scene* scene = wp::Scene::Current();
    char text[64];
    std::snprintf(text, sizeof text, "[frame %llu, %.3f s] ",
                  static_cast<unsigned long long>(scene ? scene->time.frameCount : 0),
                  scene ? scene->time.gameTime : 0.0);
    return text;
}

void AttachConsole(bool debugLines, bool withTime) {
    // Errors always reach the console; debug lines only with --log.
    wp::Log::AddSink([debugLines, withTime](const wp::LogLine& line) {
        bool error = line.level == wp::LogLevel::Error;
        if (!error && !debugLines) return;
        std::fprintf(stderr, "%s%s: %s\n", withTime ? TimePrefix().c_str() : "", error ? "error" : "debug",
                     line.text.c_str());
    });
}

// Hands back the code it is given, so main can print and leave in one statement: 2 for bad options
// or setup, EXIT_FAILURE for a scene that won't open.
int Fail(const std::string& message, int code) {
    std::fprintf(stderr, "wildpaw: %s\n", message.c_str());
    return code;
}

}  // namespace

int main(int argc, char** argv) {
    app::UseOneMallocArena();
    std::string error;
    auto options = app::ParseOptions(argc, argv, error);
    if (!options) return Fail(error + " (wildpaw --help lists the options)", 2);
    if (options->help) {
        std::fputs(app::Usage().c_str(), stdout);
        return 0;
    }
    AttachConsole(options->log, options->logTime);
    app::QuietSoundLibraries();
    app::RegisterAll();
    if (!app::SetUpGame(*options)) return 2;
    std::string content = app::FindContent(options->content, app::ExecutablePath(argc > 0 ? argv[0] : nullptr), error);
    if (content.empty()) return Fail(error, 2);
    wp::Assets::SetContentRoot(content);

    if (options->checkContent) {
        int problems = wp::CheckContent(content, std::cout) + app::CheckGameNames(content, std::cout) +
                       app::CheckGameTexts(content, std::cout);
        return problems == 0 ? EXIT_SUCCESS : EXIT_FAILURE;
    }
    app::SceneDump dump;
    std::vector<app::RunObserver*> observers;
    if (!options->dump.empty()) {
        if (!dump.Open(options->dump, options->dumpEvery, error)) return Fail(error, 2);
        observers.push_back(&dump);
    }
    app::InputRecorder recorder;
    if (!options->record.empty() && !recorder.Open(options->record, *options, error)) return Fail(error, 2);
    if (!options->record.empty()) observers.push_back(&recorder);
    if (!options->replay.empty()) return app::RunReplay(*options, observers);

    if (!app::PrepareAutoplay(*options, error)) return Fail(error, 2);
    app::SettleHeadless(*options);
    wp::AudioSystem::SetDefaultOutput(options->headless ? wp::AudioOutputMode::None : wp::AudioOutputMode::Device);
    wp::PrefsStore profile;
    profile.Open(options->profile.empty() ? wp::DefaultProfilePath() : std::filesystem::path(options->profile));

    wp::Scene scene(options->seed);
    scene.GetSystem<wp::Profile>().Use(std::move(profile));
    // An installed content folder is read-only: a scene's navigation cache then lives with the user.
    scene.GetSystem<wp::NavWorld>().spareCacheFolder = app::UserCacheFolder();
    // The same first-run seeding as the menu's when it is created, done
    // before any scene reads the profile, so a run that opens the game scene
    // directly (--scene game) finds a seeded profile too.
    game::ProfileOf(scene).SeedFirstRun();
    app::StartScreen(scene, *options);
    if (!app::OpenStartScene(scene, *options, error)) return Fail(error, EXIT_FAILURE);
    app::SayContentProblems(content);
    if (options->autoplay) return app::RunAutoplay(scene, *options, observers);
    return app::RunDesktop(scene, *options, observers);
}
