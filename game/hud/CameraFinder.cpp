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

wp::quat FacingCamera(const wp::Camera* camera, wp::vec3 p, wp::quat current) {
    if (!camera) return current;
    wp::vec3 away = p - camera->GetTransform().Position();
    return glm::length2(away) > 1e-12f ? wp::LookRotation(away) : current;
}

}  // namespace game
