#include "platform/view/Camera.h"

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/Scene.h"
#include "platform/view/RenderWorld.h"

namespace wp {

void Camera::Describe(TypeBuilder<Camera>& t) {
    t.Field("fieldOfView", &Camera::fieldOfView).Field("nearClip", &Camera::nearClip).Field("farClip", &Camera::farClip);
    t.Field("orthographic", &Camera::orthographic).Field("orthographicSize", &Camera::orthographicSize);
    t.Field("clearColor", &Camera::clearColor).Field("fog", &Camera::fog);
    t.Field("fogStart", &Camera::fogStart).Field("fogEnd", &Camera::fogEnd);
    t.Field("cullingMask", &Camera::cullingMask).Field("depth", &Camera::depth);
    t.Field("targetTexture", &Camera::targetTexture);
    t.Field("targetWidth", &Camera::targetWidth).Field("targetHeight", &Camera::targetHeight);
}

mat4 Camera::Projection(float aspect) const {
    if (orthographic) {
        float h = orthographicSize, w = h * aspect;
        return glm::orthoLH_NO(-w, w, -h, h, nearClip, farClip);
    }
    return glm::perspectiveLH_NO(glm::radians(fieldOfView), aspect, nearClip, farClip);
}

mat4 Camera::View() const {
    const Transform& t = GetTransform();
    // Rigid inverse: scale on a camera object is ignored.
    mat4 world = glm::translate(mat4(1), t.Position()) * glm::mat4_cast(t.Rotation());
    return glm::inverse(world);
}

void Camera::OnEnable() { GetScene().GetSystem<RenderWorld>().Add(this); }
void Camera::OnDisable() { GetScene().GetSystem<RenderWorld>().Remove(this); }

}  // namespace wp
