#include "platform/view/FaceCamera.h"

#include <cmath>

#include "platform/core/Scene.h"

namespace wp {

void FaceCamera::Describe(TypeBuilder<FaceCamera>& t) {
    t.Field("camera", &FaceCamera::camera).Field("cameraTag", &FaceCamera::cameraTag);
    t.Field("uprightOnly", &FaceCamera::uprightOnly);
    t.NoState();
}

void FaceCamera::Face() {
    SceneObject* cam = camera ? camera : GetScene().FindWithTag(cameraTag);
    if (!cam) return;
    quat r = cam->transform.Rotation();
    if (uprightOnly) {
        vec3 f = r * vec3(0, 0, 1);
        r = Euler(0, glm::degrees(std::atan2(f.x, f.z)), 0);
    }
    // A canvas is drawn on its local x-y plane and read from its -z side,
    // which is where the camera is when both look the same way.
    GetTransform().SetRotation(r);
}

void FaceCamera::OnLateFrame() { Face(); }

}  // namespace wp
