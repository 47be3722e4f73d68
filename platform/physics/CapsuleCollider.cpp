/*
 * Works out a world-space capsule, as an inner segment with a radius around it, afresh from the
 * object's transform on each call.
 */
#include "platform/physics/CapsuleCollider.h"

#include <algorithm>
#include <cmath>

#include "platform/core/SceneObject.h"

namespace wp {

void CapsuleCollider::Describe(TypeBuilder<CapsuleCollider>& t) {
    t.Base<Collider>();
    t.Field("radius", &CapsuleCollider::radius, Between(0, 1e5, "metres"));
    t.Field("height", &CapsuleCollider::height, Between(0, 1e5, "metres"));
    t.Field("direction", &CapsuleCollider::direction, Between(0, 2, "axis: 0 X, 1 Y, 2 Z"));
    t.NoState();
}

ColliderWorldShape CapsuleCollider::WorldShape() const {
    const Transform& tr = GetTransform();
    int axis = std::clamp(direction, 0, 2);
    vec3 scale = glm::abs(tr.LossyScale());
    float across = 0;
    for (int i = 0; i < 3; ++i)
        if (i != axis) across = std::max(across, scale[i]);

    ColliderWorldShape s;
    s.kind = ColliderShape::Capsule;
    s.center = center == vec3(0) ? tr.Position() : tr.TransformPoint(center);
    s.rotation = tr.Rotation();
    s.radius = std::max(radius, 0.0f) * across;
    // Never less than the radius, so inner cannot go negative; too short a capsule becomes a
    // sphere. Radius 0.5 and height 2 along Y at scale (1, 2, 3) give radius 1.5, halfHeight 2 and
    // inner 0.5.
    float halfHeight = std::max(height * 0.5f * scale[axis], s.radius);
    float inner = halfHeight - s.radius;
    vec3 localAxis{0};
    localAxis[axis] = 1;
    vec3 dir = s.rotation * localAxis;
    s.segmentA = s.center - dir * inner;
    s.segmentB = s.center + dir * inner;
    s.halfExtents = vec3(s.radius);
    // The long axis stands out here, and PhysicsWorld reads the capsule's direction back from it.
    s.halfExtents[axis] = halfHeight;
    s.boundsMin = glm::min(s.segmentA, s.segmentB) - vec3(s.radius);
    s.boundsMax = glm::max(s.segmentA, s.segmentB) + vec3(s.radius);
    return s;
}

}  // namespace wp
