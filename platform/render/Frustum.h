#pragma once
// View frustum planes for culling: anything wholly outside one plane is not drawn.

#include <array>

#include "platform/core/Math.h"

namespace wp {

struct Frustum {
    // Planes as (normal, distance) with the normal pointing inwards: inside when dot(n, p) + d >= 0.
    std::array<vec4, 6> planes{};

    // From a combined projection x view matrix (OpenGL clip space).
    static Frustum FromMatrix(const mat4& viewProjection);
    bool SphereVisible(vec3 centre, float radius) const;
    bool BoxVisible(vec3 min, vec3 max) const;
    // A sphere swept from `a` to `b` (a capsule); true also for some that are
    // just outside near a corner, never false for one that is inside.
    bool CapsuleVisible(vec3 a, vec3 b, float radius) const;
};

// The eight corners of the part of a view frustum between two distances
// along the view axis, in world space. Used to fit the sun's shadow map.
std::array<vec3, 8> FrustumSliceCorners(const mat4& cameraToWorld, float fovYDegrees, float aspect, float nearDist,
                                        float farDist);

// Light view-projection for a directional shadow map covering `corners`:
// an orthographic box around their bounding sphere (so its size does not
// change as the camera turns), moved in whole texels (so shadow edges do not
// shimmer), reaching `extraDepth` further towards the light for casters
// outside the view.
mat4 FitShadowMatrix(vec3 lightDirection, const std::array<vec3, 8>& corners, int resolution, float extraDepth);

}  // namespace wp
