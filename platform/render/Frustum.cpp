/*
 * Builds view frustum planes, tests simple shapes against them and fits a light's box around a
 * slice of the view. The visibility tests reject a shape once it lies wholly outside one plane, so
 * they rely on the inward, unit-length normals that FromMatrix produces. The corners from
 * FrustumSliceCorners have the form FitShadowMatrix takes.
 */
#include "platform/render/Frustum.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

namespace wp {

Frustum Frustum::FromMatrix(const mat4& m) {
    // Gribb-Hartmann: rows of the matrix combined give the clip planes.
    auto row = [&](int r) { return vec4(m[0][r], m[1][r], m[2][r], m[3][r]); };
    Frustum f;
    f.planes[0] = row(3) + row(0);  // left
    f.planes[1] = row(3) - row(0);  // right
    f.planes[2] = row(3) + row(1);  // bottom
    f.planes[3] = row(3) - row(1);  // top
    f.planes[4] = row(3) + row(2);  // near
    f.planes[5] = row(3) - row(2);  // far
    for (vec4& p : f.planes) {
        float len = glm::length(vec3(p));
        // Dividing all four components keeps the plane but turns dot(n, p) + d into a true
        // distance, which the radius tests need. A zero normal is left as it is to avoid dividing
        // by zero.
        if (len > 0) p /= len;
    }
    return f;
}

bool Frustum::SphereVisible(vec3 c, float r) const {
    for (const vec4& p : planes)
        if (glm::dot(vec3(p), c) + p.w < -r) return false;
    return true;
}

bool Frustum::CapsuleVisible(vec3 a, vec3 b, float r) const {
    for (const vec4& p : planes)
        if (std::max(glm::dot(vec3(p), a), glm::dot(vec3(p), b)) + p.w < -r) return false;
    return true;
}

bool Frustum::BoxVisible(vec3 mn, vec3 mx) const {
    for (const vec4& p : planes) {
        // The corner farthest along the plane normal decides.
        vec3 v(p.x >= 0 ? mx.x : mn.x, p.y >= 0 ? mx.y : mn.y, p.z >= 0 ? mx.z : mn.z);
        if (glm::dot(vec3(p), v) + p.w < 0) return false;
    }
    return true;
}

std::array<vec3, 8> FrustumSliceCorners(const mat4& cameraToWorld, float fovYDegrees, float aspect, float nearDist,
                                        float farDist) {
    // Half the view height at distance 1; at 90 degrees t is 1, so a slice at distance 10 reaches
    // 10 up and down.
    float t = std::tan(glm::radians(fovYDegrees) * 0.5f);
    std::array<vec3, 8> out;
    int i = 0;
    for (float d : {nearDist, farDist}) {
        float h = d * t, w = h * aspect;
        // The camera looks along its +z (our forward).
        for (vec2 s : {vec2(-1, -1), vec2(1, -1), vec2(1, 1), vec2(-1, 1)})
            out[i++] = vec3(cameraToWorld * vec4(s.x * w, s.y * h, d, 1));
    }
    return out;
}

mat4 FitShadowMatrix(vec3 dir, const std::array<vec3, 8>& corners, int resolution, float extraDepth) {
    dir = glm::normalize(dir);
    vec3 centre(0);
    for (vec3 c : corners) centre += c;
    centre /= 8.0f;
    float radius = 0;
    for (vec3 c : corners) radius = std::max(radius, glm::length(c - centre));
    // Rounding up to a whole unit absorbs small float differences that would otherwise change the
    // box size between frames.
    radius = std::ceil(radius);
    // lookAtLH needs an up vector that is not parallel to the view direction, so a nearly vertical
    // light uses z.
    vec3 up = std::abs(dir.y) > 0.99f ? vec3(0, 0, 1) : vec3(0, 1, 0);
    mat4 view = glm::lookAtLH(centre - dir * (radius + extraDepth), centre, up);
    // Snap the centre to the texel grid in light space.
    float texel = 2 * radius / float(std::max(resolution, 1));
    vec4 c = view * vec4(centre, 1);
    vec2 snapped = glm::floor(vec2(c) / texel) * texel;
    view = glm::translate(mat4(1), vec3(snapped - vec2(c), 0)) * view;
    // The eye sits radius + extraDepth before the centre, so the sphere spans depths extraDepth to
    // 2 * radius + extraDepth.
    mat4 proj = glm::orthoLH_NO(-radius, radius, -radius, radius, 0.0f, 2 * radius + extraDepth);
    return proj * view;
}

}  // namespace wp
