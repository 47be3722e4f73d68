#include "game/hud/MinimapEnabler.h"

#include "platform/core/SceneObject.h"

namespace game {

void MinimapEnabler::Describe(wp::TypeBuilder<MinimapEnabler>& t) {
    t.Field("cam", &MinimapEnabler::cam);
    t.NoState();
}

void MinimapEnabler::OnEnable() {
    if (cam) cam->SetActive(true);
}

void MinimapEnabler::OnDisable() {
    // While the scene is torn down the camera may already be gone.
    if (cam && !cam->IsDestroyed()) cam->SetActive(false);
}

}  // namespace game
