/*
 * Ties a collider to the physics world of its scene: enabling registers it, disabling takes it
 * out, and a flipped trigger flag is reported while it is registered. The helpers at the end serve
 * the shapes' own world-space sums.
 */
#include "platform/physics/Collider.h"

#include <cmath>
#include <limits>

#include "platform/core/Scene.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"

namespace wp {
namespace {
// Shared by the colliders of every scene and never reset, so numbers keep rising.
uint64_t nextColliderOrder = 1;
}

Collider::Collider() : creationOrder_(nextColliderOrder++) {}

void Collider::Describe(TypeBuilder<Collider>& t) {
    t.Field("center", &Collider::center, Between(-1e6, 1e6, "metres"));
    t.Field("isTrigger", &Collider::isTrigger).Field("navObstacle", &Collider::navObstacle);
    t.NoState();
}

vec4 Collider::SizeKey() const { return vec4(std::numeric_limits<float>::quiet_NaN()); }

vec3 Collider::WorldCenter() const { return GetTransform().TransformPoint(center); }

RigidBody* Collider::AttachedRigidBody() const {
    // Starts at the object itself; a disabled body is passed over and the search goes on to the
    // parent.
    for (const Transform* t = &GetTransform(); t; t = t->Parent())
        if (RigidBody* b = t->Object()->GetComponent<RigidBody>(); b && b->Enabled()) return b;
    return nullptr;
}

TriggerFlag& TriggerFlag::operator=(bool on) {
    if (on != on_) {
        on_ = on;
        owner_->TriggerSwitched();
    }
    return *this;
}

void Collider::TriggerSwitched() {
    if (slot_ < 0) return;  // not in the world: it is read when it joins
    if (PhysicsWorld* w = GetScene().FindSystem<PhysicsWorld>()) w->TriggerSwitched(*this);
}

void Collider::OnEnable() { GetScene().GetSystem<PhysicsWorld>().AddCollider(*this); }

void Collider::OnDisable() {
    if (PhysicsWorld* w = GetScene().FindSystem<PhysicsWorld>()) w->RemoveCollider(*this);
}

namespace detail {

float MaxAbs(vec3 v) { return std::max({std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}); }

void BoxBounds(ColliderWorldShape& s) {
    // Extent of a rotated box along each world axis: sum of |R| times the half sizes.
    mat3 r = glm::mat3_cast(s.rotation);
    // r[axis] is a column, the box's own axis in world space. Half sizes (2, 1, 1) turned 90
    // degrees about Y give e = (1, 1, 2).
    vec3 e{0};
    for (int axis = 0; axis < 3; ++axis)
        e += glm::abs(r[axis]) * s.halfExtents[axis];
    s.boundsMin = s.center - e;
    s.boundsMax = s.center + e;
}

}  // namespace detail
}  // namespace wp
