// Fuzz target for scene files of every component type the game registers
// (the engine's and the game's, app::RegisterAll's one list): any bytes
// as a scene file must give either problem messages or a scene that builds and
// runs a second of frames (physics steps, the navigation mesh and its agents,
// animators, particles, sound, the interface) without a crash, hang, leak or
// undefined behaviour. A file that loads must also save to one that loads again.
//
// The content folder is a scratch copy of content/, so assets and templates
// can be named and nothing a scene writes (a navigation cache) reaches the tree.
// The copy goes when the process ends (ScratchContent.h).
// With WILDPAW_FUZZ_SEEDS=<folder> it first writes one seed scene per component
// type there, every field at its default, so the fuzzer starts from each name.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>


#include "app/RegisterEngine.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Assets.h"
#include "platform/core/ComponentType.h"
#include "platform/core/Log.h"
#include "platform/nav/NavWorld.h"
#include "platform/scene/FieldJson.h"
#include "platform/scene/SceneFiles.h"
#include "tests/fuzz/ScratchContent.h"

#ifndef WILDPAW_SOURCE_DIR
#error "WILDPAW_SOURCE_DIR names the repository, for content/"
#endif

namespace {

namespace fs = std::filesystem;
using wp::scenefile::Json;

constexpr int kFrames = 50;  // one second at 50 frames a second
constexpr float kFrameTime = 0.02f;

void MakeContent() {
    const fs::path root = wpfuzz::MakeScratch("wp_engine_fuzz_");
    std::error_code ec;
    fs::copy(fs::path(WILDPAW_SOURCE_DIR) / "content", root, fs::copy_options::recursive, ec);
    fs::create_directories(root / "scenes", ec);
    wp::Assets::SetContentRoot(root.string());
}

// Every field of a new component of `type`, as the writer puts it.
Json AllFields(const wp::ComponentType& type) {
    Json out = Json::object();
    std::unique_ptr<wp::Component> c = type.create();
    wp::scenefile::ReferenceNames names{[](const wp::SceneObject*) { return Json(nullptr); },
                                        [](const wp::Component*) { return Json(nullptr); }};
    wp::scenefile::JsonWriter writer(out, names);
    type.VisitFields(*c, writer);
    Json component = Json::object();
    component["$type"] = type.name;
    for (auto& [key, value] : out.items()) component[key] = value;
    return component;
}

// One scene per type: the component on an object above a small terrain.
void WriteSeeds(const fs::path& dir) {
    std::error_code ec;
    fs::create_directories(dir, ec);
    for (const wp::ComponentType* type : wp::ComponentRegistry::All()) {
        if (!type->create) continue;
        Json ground = {{"name", "Ground"},
                       {"layer", "Ground"},
                       {"position", {-20, 0, -20}},
                       {"components", Json::array({Json{{"$type", "Terrain"}, {"sizeX", 40}, {"sizeZ", 40},
                                                        {"resolution", 9}},
                                                   Json{{"$type", "TerrainCollider"}}})}};
        Json thing = {{"name", "Thing"}, {"position", {0, 1, 0}}, {"components", Json::array({AllFields(*type)})}};
        Json scene = {{"buildIndex", 0}, {"objects", Json::array({ground, thing})}};
        std::ofstream(dir / (type->name + ".json")) << scene.dump(1);
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    app::RegisterAll();
    wp::SetAssertOnUnknownOperation(false);
    wp::AudioSystem::SetDefaultOutput(wp::AudioOutputMode::None);
    MakeContent();
    if (const char* seeds = std::getenv("WILDPAW_FUZZ_SEEDS"); seeds && *seeds) WriteSeeds(seeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    wp::LogCapture quiet;  // components and loads log; keep the output to the fuzzer's own
    std::string text(reinterpret_cast<const char*>(data), size);
    auto job = wp::SceneFileJob::FromText("scenes/fuzz.json", text, 7);
    if (!job->PrepareAll()) {
        if (job->Error().empty()) std::abort();  // a failed check always says why
        return 0;
    }
    wp::Scene scene;
    // One thread: the fuzzer is one process of many on the machine.
    scene.GetSystem<wp::NavWorld>().buildThreads = 1;
    job->Build(scene);

    std::string saved = wp::SaveSceneText(scene, job->BuildIndex());
    auto again = wp::SceneFileJob::FromText("scenes/fuzz.json", saved, 64);
    if (!again->PrepareAll()) {
        std::fprintf(stderr, "saved scene does not load: %s\n%s\n", again->Error().c_str(), saved.c_str());
        std::abort();
    }

    for (int i = 0; i < kFrames; ++i) scene.Step(kFrameTime);
    return 0;
}
