#include "game/hud/CameraFinder.h"

#include "platform/core/Scene.h"
#include "platform/view/Camera.h"

namespace game {

wp::Camera* CameraFinder::Find(const wp::Scene& scene) const {
    if (!tag.empty())
        if (wp::SceneObject* o = scene.FindWithTag(tag))
            if (auto* c = o->GetComponent<wp::Camera>()) return c;
    if (!path.empty())
        if (wp::SceneObject* o = scene.FindPath(path)) return o->GetComponent<wp::Camera>();
    return nullptr;
}

wp::quat FacingCamera(const wp::Camera* camera, wp::quat current) {
    // Turned like the camera rather than toward it: a widget turned toward the
    // lens leans on screen the farther it stands from the view's middle.
    return camera ? camera->GetTransform().Rotation() : current;
}

}  // namespace game
