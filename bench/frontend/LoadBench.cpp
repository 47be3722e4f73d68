// Load times of the front end, headless (no drawing), on the shipped content:
//   menu   - from the start of main (registration, the project file, the
//            menu scene's load) to the end of the menu's first frame;
//   game   - from the menu's StartGame to the end of the game scene's first
//            frame, the load polled once a frame as the menu does, frames
//            stepped at 1/60 s, with the navigation mesh cache missing
//            (cold) and then present (warm).
// The first menu row pays the process's one-off registration; later rows
// load the menu into a fresh scene.
//
//   bench_load [--runs=3]

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "app/Project.h"
#include "bench/frontend/HeadlessGame.h"
#include "game/frontend/MainMenu.h"
#include "platform/core/Assets.h"
#include "platform/core/Scene.h"
#include "platform/nav/NavWorld.h"

namespace {

using Clock = std::chrono::steady_clock;
double Ms(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double, std::milli>(b - a).count(); }

constexpr float kFrame = 1.0f / 60;

struct Times {
    double menu = 0, game = 0;
    int frames = 0;  // frames the game's load took
};

Times Run(Clock::time_point start, bool warm) {
    namespace fs = std::filesystem;
    std::error_code ec;
    // The game scene's mesh cache beside the scene: cold without it, warm with it.
    const std::string cache = std::string(WP_GAME_CONTENT) + "/scenes/game.navcache";
    if (!warm) fs::remove(cache, ec);
    Times t;
    wp::Scene scene(1);
    scene.MakeCurrent();
    if (app::StartProject(scene, "") != app::Start::Scene) {
        std::fprintf(stderr, "bench_load: the menu could not be opened\n");
        std::exit(1);
    }
    scene.Step(kFrame);
    auto menuShown = Clock::now();
    t.menu = Ms(start, menuShown);

    auto* menu = scene.FindPath("/Menu")->GetComponent<game::MainMenu>();
    // A scene that names its own cache file uses that one (the same file).
    scene.GetSystem<wp::NavWorld>().cachePath = cache;
    auto pressed = Clock::now();
    menu->StartGame();
    while (scene.ActiveSceneIndex() != 1 && t.frames < 100000) {
        scene.Step(kFrame);
        ++t.frames;
    }
    scene.Step(kFrame);  // the game scene's first frame
    t.game = Ms(pressed, Clock::now());
    return t;
}

}  // namespace

int main(int argc, char** argv) {
    auto start = Clock::now();
    int runs = 3;
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--runs=", 7) == 0) runs = std::max(1, std::atoi(argv[i] + 7));
    benchfrontend::SetUpHeadlessGame();

    std::printf("%-4s %-6s %12s %18s %12s\n", "run", "cache", "menu ms", "start->game ms", "load frames");
    for (int r = 0; r < runs; ++r) {
        for (bool warm : {false, true}) {
            Times t = Run(r == 0 && !warm ? start : Clock::now(), warm);
            std::printf("%-4d %-6s %12.1f %18.1f %12d\n", r + 1, warm ? "warm" : "cold", t.menu, t.game, t.frames);
        }
    }
    return 0;
}
