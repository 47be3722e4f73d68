/*
 * Turns the project file into the engine's layer and collision tables and the scene's list, then
 * opens one scene. The tables are applied before anything loads, so the first scene already sees
 * the project's layers. A name the list lacks is looked up as a scene file and registered first,
 * so that it loads by name like a listed one.
 */
#include "app/Project.h"

#include "platform/core/Assets.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/physics/CollisionMatrix.h"
#include "platform/scene/SceneFiles.h"

namespace app {

void ApplyProjectTables(const wp::ProjectSettings& project) {
    wp::DefineProjectLayers(project);
    // The matrix is shared by the whole program, so it is reset before the limits go in; otherwise
    // those of a project applied earlier would stay.
    wp::CollisionMatrix::Reset();
    for (const auto& c : project.collisions) wp::CollisionMatrix::Limit(c.layer, c.touches);
    for (int layer = 0; layer < wp::Layers::kCount; ++layer)
        if (project.apartFromOwnRoot & wp::Layers::Bit(layer)) wp::CollisionMatrix::SetApartFromOwnRoot(layer, true);
}

namespace {

// A scene file the build list does not hold (a scene being made, a test
// scene): registered under its own build index and name, unless the list
// gives that index to another scene.
bool RegisterUnlisted(wp::Scene& scene, const std::string& name) {
    const std::string path = wp::SceneContentPath(name);
    wp::SceneFileJob job(path);
    if (!job.PrepareAll()) {
        wp::Log::Error(job.Error());
        return false;
    }
    // The file has to be prepared first because its build index is known only from its contents.
    const int index = job.BuildIndex();
    if (const std::string& owner = scene.SceneName(index); !owner.empty()) {
        wp::Log::Error(wp::Assets::ContentRoot() + "/" + path + ": /buildIndex: build index " + std::to_string(index) +
                       " is \"" + owner + "\" in the project's scene list; list this scene there or give it a free index");
        return false;
    }
    scene.RegisterScene(index, name, wp::SceneFileSource(path));
    return true;
}

}  // namespace

Start StartProject(wp::Scene& scene, const std::string& sceneName) {
    wp::ProjectSettings project;
    std::vector<std::string> errors;
    if (!wp::ReadProjectFile(wp::Assets::ContentRoot(), project, errors)) {
        for (const std::string& e : errors) wp::Log::Error(e);
        return Start::Failed;
    }
    ApplyProjectTables(project);
    wp::RegisterProjectScenes(scene, project);

    // The file is read only when a name was given and the list does not know it.
    if (!sceneName.empty() && scene.SceneIndex(sceneName) < 0 && !RegisterUnlisted(scene, sceneName))
        return Start::Failed;
    if (sceneName.empty() && scene.FirstSceneIndex() < 0) return Start::Demo;
    bool loaded = sceneName.empty() ? scene.LoadSceneNow(scene.FirstSceneIndex()) : scene.LoadSceneNow(sceneName);
    return loaded ? Start::Scene : Start::Failed;
}

}  // namespace app
