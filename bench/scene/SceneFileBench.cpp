// How long scene files take to check, build and save: a scene of N creature
// instances (a template with two children) plus N plain objects with every kind of field.

#include <filesystem>
#include <fstream>
#include <string>

#include <benchmark/benchmark.h>
#include <unistd.h>

#include "platform/core/Assets.h"
#include "platform/scene/SceneFiles.h"
#include "tests/platform/scene/TestComponents.h"

namespace {

// Writes a small content folder with n template instances and n plain objects in one scene file,
// and returns its root. The process id in the name keeps parallel runs apart, while a second call
// in the same process reuses the folder and overwrites the files.
std::string MakeContent(int n) {
    auto root = std::filesystem::temp_directory_path() / ("wp_scene_bench_" + std::to_string(::getpid()));
    std::filesystem::create_directories(root / "templates");
    std::filesystem::create_directories(root / "scenes");
    std::filesystem::create_directories(root / "sounds");
    // The temporary stream is flushed and closed at the end of the statement, so the file is
    // complete before anything loads it.
    std::ofstream(root / "sounds/bite.txt") << "bite";
    std::ofstream(root / "templates/rabbit.json") << R"({"name": "Rabbit", "components": [
        {"$type": "Everything", "speed": 3, "other": "/Rabbit/Model", "target": "/Rabbit/Model:Target"}],
        "children": [{"name": "Model", "components": [{"$type": "Target"}]}, {"name": "Bar"}]})";
    std::string objects;
    // Each pass adds a pair that refer to each other. For i = 1, "Rabbit 1" stands at (1, 0, 1),
    // raises the template's speed from 3 to 4 and points at "/Plain 1", which comes later in the
    // file; "Plain 1" points back at the Model child of "Rabbit 1".
    for (int i = 0; i < n; ++i) {
        std::string s = std::to_string(i);
        // The separator goes before every entry but the first, since JSON allows no trailing
        // comma.
        if (i) objects += ",\n";
        objects += R"({"name": "Rabbit )" + s + R"(", "template": "templates/rabbit", "position": [)" + s +
                   R"(, 0, 1], "overrides": [{"$type": "Everything", "speed": 4, "other": "/Plain )" + s + R"("}]},
            {"name": "Plain )" + s + R"(", "rotation": [0, 45, 0], "components": [{"$type": "Everything",
             "count": 7, "label": "text", "v3": [1, 2, 3], "tint": "#FF8000FF", "mood": "Angry",
             "numbers": [1, 2, 3, 4], "loot": [{"item": "Heart", "count": 2}], "clip": "sounds/bite.txt",
             "target": "/Rabbit )" + s + R"(/Model:Target", "prefab": {"template": "templates/rabbit"}}]})";
    }
    std::ofstream(root / "scenes/big.json") << R"({"buildIndex": 1, "objects": [)" << objects << "]}";
    return root.string();
}

// The library may enter a benchmark function several times with the same argument, so the content
// is rebuilt only when n changes. Starting at -1 makes the first call build it.
void Setup(int n) {
    static int made = -1;
    if (made == n) return;
    wptest::RegisterTestTypes();
    wp::Assets::SetContentRoot(MakeContent(n));
    made = n;
}

void BM_CheckScene(benchmark::State& state) {
    Setup(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        // A new job per pass repeats the whole preparation; no Scene is created here, which
        // separates checking from building.
        wp::SceneFileJob job("scenes/big.json");
        if (!job.PrepareAll()) state.SkipWithError(job.Error().c_str());
    }
    // Each pass handles n instances and n plain objects, so n = 100 counts as 200 items. The
    // template's children are not counted.
    state.SetItemsProcessed(state.iterations() * state.range(0) * 2);
}

void BM_CheckAndBuildScene(benchmark::State& state) {
    Setup(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        // The scene lives inside the loop, so each load starts empty, and creating and destroying
        // the scene is timed too.
        wp::Scene scene;
        std::string error;
        if (!wp::LoadSceneFile(scene, "scenes/big.json", error)) state.SkipWithError(error.c_str());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0) * 2);
}

void BM_SaveScene(benchmark::State& state) {
    Setup(static_cast<int>(state.range(0)));
    wp::Scene scene;
    std::string error;
    // Loaded once ahead of the loop, so only the saving is timed.
    if (!wp::LoadSceneFile(scene, "scenes/big.json", error)) state.SkipWithError(error.c_str());
    for (auto _ : state) benchmark::DoNotOptimize(wp::SaveSceneText(scene, 1));
    state.SetItemsProcessed(state.iterations() * state.range(0) * 2);
}

}  // namespace

BENCHMARK(BM_CheckScene)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CheckAndBuildScene)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveScene)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
