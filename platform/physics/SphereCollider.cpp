/*
 * Turns a sphere collider's local centre and radius into the world-space shape and bounds,
 * following the object's transform.
 */
#include "platform/physics/SphereCollider.h"

#include "platform/core/SceneObject.h"

namespace wp {

void SphereCollider::Describe(TypeBuilder<SphereCollider>& t) {
    t.Base<Collider>();
    t.Field("radius", &SphereCollider::radius, Between(0, 1e5, "metres"));
    t.NoState();
}

ColliderWorldShape SphereCollider::WorldShape() const {
    const Transform& tr = GetTransform();
    ColliderWorldShape s;
    s.kind = ColliderShape::Sphere;
    s.center = center == vec3(0) ? tr.Position() : tr.TransformPoint(center);
    s.rotation = tr.Rotation();
    // A negative radius counts as zero. Radius 0.5 under scale (1, 3, 2) becomes 1.5, so the
    // sphere stays round under uneven scale.
    s.radius = std::max(radius, 0.0f) * detail::MaxAbs(tr.LossyScale());
    s.segmentA = s.segmentB = s.center;
    s.halfExtents = vec3(s.radius);
    s.boundsMin = s.center - vec3(s.radius);
    s.boundsMax = s.center + vec3(s.radius);
    return s;
}

}  // namespace wp
