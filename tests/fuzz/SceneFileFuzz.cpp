// Fuzz target for the scene-file loader: any bytes as a scene file must give
// either a clean build or problem messages, never a crash, hang or leak. A file
// that loads must also save to a file that loads again.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/core/Assets.h"
#include "platform/core/Log.h"
#include "platform/scene/SceneFiles.h"
#include "tests/fuzz/ScratchContent.h"
#include "tests/platform/scene/TestComponents.h"

namespace {

// Scenes may use a template and an asset, so those paths get exercised too.
void MakeContent() {
    const auto root = wpfuzz::MakeScratch("wp_scene_fuzz_");
    std::filesystem::create_directories(root / "templates");
    std::filesystem::create_directories(root / "sounds");
    std::ofstream(root / "templates/rabbit.json") << R"({"name": "Rabbit", "components": [
        {"$type": "Everything", "other": "/Rabbit/Model", "target": "/Rabbit/Model:Target"}],
        "children": [{"name": "Model", "components": [{"$type": "Target"}]}]})";
    std::ofstream(root / "sounds/bite.txt") << "bite";
    wp::Assets::SetContentRoot(root.string());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    wptest::RegisterTestTypes();
    wp::SetAssertOnUnknownOperation(false);
    MakeContent();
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
    job->Build(scene);
    scene.Step(0.02f);
    std::string saved = wp::SaveSceneText(scene, job->BuildIndex());
    auto again = wp::SceneFileJob::FromText("scenes/fuzz.json", saved, 64);
    if (!again->PrepareAll()) {
        std::fprintf(stderr, "saved scene does not load: %s\n%s\n", again->Error().c_str(), saved.c_str());
        std::abort();
    }
    return 0;
}
