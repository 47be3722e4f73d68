/*
 * Forwards velocity reads and writes to a Bullet body while PhysicsWorld keeps one for this
 * component. Without a body, the stored vectors answer instead, so code may set speeds before one
 * is built. Enabling and disabling the component adds it to that world and removes it.
 */
#include "platform/physics/RigidBody.h"

#include <btBulletDynamicsCommon.h>

#include "platform/core/Scene.h"
#include "platform/physics/PhysicsWorld.h"

namespace wp {
namespace {
vec3 ToVec(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
btVector3 ToBt(vec3 v) { return {v.x, v.y, v.z}; }
}  // namespace

void RigidBody::Describe(TypeBuilder<RigidBody>& t) {
    t.Field("mass", &RigidBody::mass, Between(0, 1e6, "kilograms"));
    t.Field("isKinematic", &RigidBody::isKinematic);
    t.Field("useGravity", &RigidBody::useGravity).Field("freezeRotation", &RigidBody::freezeRotation);
    t.Field("friction", &RigidBody::friction, Between(0, 100, "Bullet's friction coefficient"));
    t.Field("linearDamping", &RigidBody::linearDamping, Between(0, 1, "share of velocity lost per second"));
    t.State("velocity", &RigidBody::Velocity).State("angularVelocity", &RigidBody::AngularVelocity);
}

vec3 RigidBody::Velocity() const { return body_ ? ToVec(body_->getLinearVelocity()) : velocity_; }

void RigidBody::SetVelocity(vec3 v) {
    velocity_ = v;
    if (body_) {
        body_->setLinearVelocity(ToBt(v));
        // Bullet does not move a sleeping body, so without waking it the new velocity would sit
        // unused.
        body_->activate(true);
    }
}

vec3 RigidBody::AngularVelocity() const { return body_ ? ToVec(body_->getAngularVelocity()) : angularVelocity_; }

void RigidBody::SetAngularVelocity(vec3 w) {
    angularVelocity_ = w;
    if (body_) {
        body_->setAngularVelocity(ToBt(w));
        body_->activate(true);
    }
}

void RigidBody::AddImpulse(vec3 impulse) {
    // Guards the division too. With mass 2, an impulse of 6 adds 3 to the velocity.
    if (isKinematic || mass <= 0) return;
    SetVelocity(Velocity() + impulse / mass);
}

void RigidBody::OnEnable() { GetScene().GetSystem<PhysicsWorld>().AddBody(*this); }

void RigidBody::OnDisable() {
    // A scene without a PhysicsWorld leaves nothing to unregister from.
    if (PhysicsWorld* w = GetScene().FindSystem<PhysicsWorld>()) w->RemoveBody(*this);
}

}  // namespace wp
