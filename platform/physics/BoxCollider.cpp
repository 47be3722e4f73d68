/*
 * Places a box in the world from its object's transform, for physics to build its shape and bounds
 * from.
 */
#include "platform/physics/BoxCollider.h"

#include "platform/core/SceneObject.h"

namespace wp {

void BoxCollider::Describe(TypeBuilder<BoxCollider>& t) {
    t.Base<Collider>();
    t.Field("size", &BoxCollider::size, Between(0, 1e5, "metres"));
    t.NoState();
}

ColliderWorldShape BoxCollider::WorldShape() const {
    const Transform& tr = GetTransform();
    ColliderWorldShape s;
    s.kind = ColliderShape::Box;
    s.center = tr.TransformPoint(center);
    s.rotation = tr.Rotation();
    // The absolute value keeps half sizes positive under a mirrored scale: size 2 at scale -3
    // gives 3.
    s.halfExtents = glm::abs(size * tr.LossyScale()) * 0.5f;
    s.segmentA = s.segmentB = s.center;
    detail::BoxBounds(s);
    return s;
}

}  // namespace wp
