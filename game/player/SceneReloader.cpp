/*
 * Registers one operation with the engine, which asks the scene to load whichever index is active
 * when it is called.
 */
#include "game/player/SceneReloader.h"

#include "platform/core/Scene.h"

namespace game {

void SceneReloader::Describe(wp::TypeBuilder<SceneReloader>& t) {
    t.Op("ReloadScene", &SceneReloader::ReloadScene);
    t.NoState();
}

void SceneReloader::ReloadScene() { GetScene().LoadScene(GetScene().ActiveSceneIndex()); }

}  // namespace game
