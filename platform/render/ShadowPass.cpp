#include <algorithm>

#include <epoxy/gl.h>
#include <glm/gtc/type_ptr.hpp>

#include "platform/physics/Terrain.h"
#include "platform/render/RendererState.h"
#include "platform/view/Camera.h"
#include "platform/view/Light.h"
#include "platform/view/RenderWorld.h"

// The shadow pass: the sun's depth map over the slice of a screen camera's
// view that `shadowDistance` covers, with only the casters whose shadow can
// reach that view.

namespace wp {

bool ShadowReach::CanShade(vec3 centre, float radius) const {
    float length = direction.y < -0.05f ? (centre.y + radius - floorY) / -direction.y : maxLength;
    length = std::clamp(length, 0.0f, maxLength);
    return view.CapsuleVisible(centre, centre + direction * length, radius + margin);
}

SunLight Renderer::Impl::Sun(RenderWorld& world) const {
    SunLight s;
    s.light = world.Lights().empty() ? nullptr : world.Lights().front();
    Light* sun = s.light;
    s.toSun = sun ? -sun->Direction() : glm::normalize(vec3(0.3f, 1, 0.2f));
    s.color = sun ? vec3(sun->color.r, sun->color.g, sun->color.b) * sun->intensity : vec3(0.9f);
    s.ambient = sun ? vec3(sun->ambient.r, sun->ambient.g, sun->ambient.b) : vec3(0.4f);
    return s;
}

void Renderer::Impl::DrawShadowMap(RenderWorld& world, const Camera& cam, const mat4& viewMat, float aspect,
                                   const Frustum& frustum, SunLight& s) {
    Light* sun = s.light;
    vec3 eye = cam.GetTransform().Position();
    s.shadowMode = sun->shadows == LightShadows::Soft ? 2 : 1;
    int res = std::clamp(sun->shadowResolution, 256, 4096);
    shadow.Ensure(res, res, true);
    auto corners = FrustumSliceCorners(glm::inverse(viewMat), cam.fieldOfView, aspect, cam.nearClip,
                                       std::min(sun->shadowDistance, cam.farClip));
    s.lightViewProj = FitShadowMatrix(sun->Direction(), corners, res, 120);
    const mat4& lightViewProj = s.lightViewProj;
    Frustum lightFrustum = Frustum::FromMatrix(lightViewProj);
    glBindFramebuffer(GL_FRAMEBUFFER, shadow.fbo);
    glViewport(0, 0, res, res);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.5f, 3.0f);
    glUseProgram(depth);
    glUniformMatrix4fv(depthLightViewProj, 1, GL_FALSE, glm::value_ptr(lightViewProj));
    // Casters are props and animals; terrain hills are left out (they cost much and rarely shade the view).
    // An orthographic box times a rigid view: the rows' lengths give its half width and depth.
    auto rowLength = [&](int r) { return glm::length(vec3(lightViewProj[0][r], lightViewProj[1][r], lightViewProj[2][r])); };
    float halfWidth = 1 / std::max(rowLength(0), 1e-6f), boxDepth = 2 / std::max(rowLength(2), 1e-6f);
    ShadowReach reach{frustum, glm::normalize(sun->Direction()), terrain ? terrain->MinHeight() - 1 : -1e9f,
                      boxDepth, 4 * 2 * halfWidth / float(res) + 0.05f};
    CollectProps(lightFrustum, eye, &reach, cam.cullingMask);
    CollectAnimals(world, lightFrustum, eye, &reach, cam.cullingMask);
    DrawBatches(false);
    glDisable(GL_POLYGON_OFFSET_FILL);
    stats.shadowPass = true;
}

}  // namespace wp
