/*
 * Turns a camera's settings and its object's placement into the projection and view matrices, and
 * keeps the camera listed in the scene's RenderWorld between enable and disable. Both matrices are
 * computed afresh on each call, so a moved object or a changed field takes effect at the next
 * call.
 */
#include "platform/view/Camera.h"

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/Scene.h"
#include "platform/view/RenderWorld.h"

namespace wp {

void Camera::Describe(TypeBuilder<Camera>& t) {
    t.Field("fieldOfView", &Camera::fieldOfView, Between(1, 179, "degrees"));
    t.Field("nearClip", &Camera::nearClip, Between(0.001, 1e6, "metres"));
    t.Field("farClip", &Camera::farClip, Between(0.01, 1e7, "metres"));
    t.Field("orthographic", &Camera::orthographic);
    t.Field("orthographicSize", &Camera::orthographicSize, Between(0.001, 1e6, "metres"));
    t.Field("clearColor", &Camera::clearColor).Field("fog", &Camera::fog);
    t.Field("fogStart", &Camera::fogStart, Between(0, 1e7, "metres"));
    t.Field("fogEnd", &Camera::fogEnd, Between(0, 1e7, "metres"));
    t.Field("cullingMask", &Camera::cullingMask, AnyValue("layer mask"));
    t.Field("depth", &Camera::depth, AnyValue("drawing order"));
    t.Field("targetTexture", &Camera::targetTexture);
    // A texture of 4096 x 4096 is 64 MB; more is no map or mirror a phone can keep.
    t.Field("targetWidth", &Camera::targetWidth, Between(1, 4096, "pixels"));
    t.Field("targetHeight", &Camera::targetHeight, Between(1, 4096, "pixels"));
    t.NoState();
}

mat4 Camera::Projection(float aspect) const {
    if (orthographic) {
        // With orthographicSize 50 and aspect 1.5, h is 50 and w is 75, so the view spans 150 by
        // 100 world units.
        float h = orthographicSize, w = h * aspect;
        // LH_NO matches the +z-forward view space and maps nearClip to depth -1 and farClip to 1;
        // the perspective branch must keep the same convention.
        return glm::orthoLH_NO(-w, w, -h, h, nearClip, farClip);
    }
    return glm::perspectiveLH_NO(glm::radians(fieldOfView), aspect, nearClip, farClip);
}

mat4 Camera::View() const {
    const Transform& t = GetTransform();
    // Rigid inverse: scale on a camera object is ignored.
    mat4 world = glm::translate(mat4(1), t.Position()) * glm::mat4_cast(t.Rotation());
    // An unrotated camera at (0, 0, -10) takes the world origin to (0, 0, 10), ten units ahead.
    return glm::inverse(world);
}

void Camera::OnEnable() { GetScene().GetSystem<RenderWorld>().Add(this); }
void Camera::OnDisable() { GetScene().GetSystem<RenderWorld>().Remove(this); }

}  // namespace wp
