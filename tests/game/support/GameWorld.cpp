/*
 * Builds a scene from a content file for a test and moves it on in fixed frames. The constructor
 * does the process-wide registration first, then lets the caller prepare the empty scene, then
 * loads; stepping and look-ups work on that one owned scene.
 */
#include "tests/game/support/GameWorld.h"

#include "app/GameContent.h"
#include "app/HostSetup.h"
#include "app/Project.h"
#include "app/RegisterEngine.h"
#include "platform/core/Assets.h"
#include "platform/scene/ProjectFile.h"
#include "platform/scene/SceneFiles.h"

#include <gtest/gtest.h>

namespace gametest {

void RegisterAll() {
    static bool done = false;
    if (done) return;
    // Set before the work, so a project file that fails to read is reported in the first test
    // only, and setup still carries on.
    done = true;
    // The game's layers and collision rules, as a run applies them before its first scene.
    wp::ProjectSettings project;
    std::vector<std::string> errors;
    if (!wp::ReadProjectFile("content", project, errors))
        for (const std::string& e : errors) ADD_FAILURE() << e;
    app::ApplyProjectTables(project);
    app::RegisterEngine();
    app::RegisterGame();
    // The host bridge's and effects' components too, with no host behind the bridge.
    app::Options options;
    options.host = "none";
    app::SetUpGame(options);
}

GameWorld::GameWorld(const std::string& scenePath, uint64_t seed, const std::function<void(wp::Scene&)>& beforeLoad)
    : scene_(std::make_unique<wp::Scene>(seed)) {
    RegisterAll();
    wp::Assets::SetContentRoot("content");
    if (beforeLoad) beforeLoad(*scene_);
    // A failed load only leaves its mark here, so tests check Loaded() before using objects.
    loaded_ = wp::LoadSceneFile(*scene_, scenePath, error_);
}

void GameWorld::Step(int frames) {
    for (int i = 0; i < frames; ++i) scene_->Step(kFrame);
}

void GameWorld::RunFor(double seconds) {
    // The microsecond of slack absorbs rounding in the summed time: 0.1 s takes five frames, not a
    // sixth.
    double end = scene_->time.gameTime + seconds - 1e-6;
    while (scene_->time.gameTime < end) scene_->Step(kFrame);
}

wp::SceneObject* GameWorld::Object(std::string_view nameOrPath) const {
    // The empty check guards front(); a plain name shared by several objects gives the first in
    // scene order.
    if (!nameOrPath.empty() && nameOrPath.front() == '/') return scene_->FindPath(nameOrPath);
    for (wp::SceneObject* o : scene_->AllObjects())
        if (o->Name() == nameOrPath) return o;
    return nullptr;
}

}  // namespace gametest
