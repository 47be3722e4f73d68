/*
 * Turns a wished velocity into a rigid body's velocity once per physics step. Requests made
 * between steps are stored, BeforeStep spends them just before the simulation, and AfterStep then
 * probes the ground. The grounded state, normal and gap that BeforeStep works with are therefore
 * those left by the previous step's probe. Moving needs a RigidBody that is being simulated;
 * finding ground also needs a CapsuleCollider registered with the physics world.
 */
#include "platform/physics/CharacterMovement.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>

#include "platform/core/Scene.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"

namespace wp {
namespace {
constexpr float kSkin = 0.01f;  // m the capsule hovers above the ground, so contacts do not jostle it
}

void CharacterMovement::Describe(TypeBuilder<CharacterMovement>& t) {
    // Downwards only: a jump's take-off speed is the root of 2 g h.
    t.Field("gravity", &CharacterMovement::gravity, Between(0, 1000, "m/s²"));
    t.Field("slopeLimit", &CharacterMovement::slopeLimit, Between(0, 90, "degrees"));
    t.Field("groundProbe", &CharacterMovement::groundProbe, Between(0, 100, "metres"));
    t.Field("airControl", &CharacterMovement::airControl, Between(0, 1, "share of the acceleration"));
    t.Field("maxSnapSpeed", &CharacterMovement::maxSnapSpeed, Between(0, 1000, "m/s"));
    t.Field("groundLayers", &CharacterMovement::groundLayers, AnyValue("layer mask"));
    t.State("velocity", &CharacterMovement::Velocity).State("grounded", &CharacterMovement::IsGrounded);
    t.State("groundNormal", &CharacterMovement::GroundNormal);
    t.State("groundDetection", &CharacterMovement::GroundDetection);
}

void CharacterMovement::OnEnable() {
    world_ = &GetScene().GetSystem<PhysicsWorld>();
    world_->AddMover(*this);
    body_ = GetComponent<RigidBody>();
    if (body_) {
        body_->useGravity = false;
        body_->freezeRotation = true;
        body_->friction = 0;
    }
}

void CharacterMovement::OnDisable() {
    if (PhysicsWorld* w = GetScene().FindSystem<PhysicsWorld>()) w->RemoveMover(*this);
    world_ = nullptr;
    grounded_ = false;
}

void CharacterMovement::Move(vec3 desiredVelocity, float acceleration, float deceleration, float friction,
                             float brakingFriction, bool onlyHorizontal) {
    desired_ = desiredVelocity;
    acceleration_ = std::max(acceleration, 0.0f);
    deceleration_ = std::max(deceleration, 0.0f);
    friction_ = std::max(friction, 0.0f);
    brakingFriction_ = std::max(brakingFriction, 0.0f);
    onlyHorizontal_ = onlyHorizontal;
}

void CharacterMovement::RotateTowards(vec3 direction, float angularSpeed, bool onlyYaw) {
    if (onlyYaw) direction.y = 0;
    if (glm::length2(direction) < 1e-10f) return;
    const float dt = GetScene().time.DeltaTime();
    Transform& tr = GetTransform();
    quat target = LookRotation(glm::normalize(direction), kUp);
    tr.SetRotation(wp::RotateTowards(tr.Rotation(), target, std::max(angularSpeed, 0.0f) * dt));
}

vec3 CharacterMovement::Velocity() const { return body_ ? body_->Velocity() : vec3(0); }

float CharacterMovement::ForwardSpeed() const { return glm::dot(Velocity(), GetTransform().Forward()); }

void CharacterMovement::SetVerticalSpeed(float upSpeed) {
    // Holds for one step, in which it replaces both gravity and the ground snap in horizontal
    // mode. For a take-off, switch ground detection off as well: otherwise the next probe can
    // still find ground within groundProbe, and the step after pulls the body back down.
    verticalOverride_ = true;
    verticalSpeed_ = upSpeed;
    if (body_) {
        vec3 v = body_->Velocity();
        body_->SetVelocity({v.x, upSpeed, v.z});
    }
}

void CharacterMovement::AddUpwardAcceleration(float upAcceleration) { upAcceleration_ += upAcceleration; }

float CharacterMovement::JumpSpeed(float height) const { return std::sqrt(2.0f * gravity * std::max(height, 0.0f)); }

void CharacterMovement::EnableGroundDetection(bool on) {
    detectGround_ = on;
    if (!on) grounded_ = false;
}

void CharacterMovement::BeforeStep(float dt) {
    if (!body_ || !body_->body_ || dt <= 0) return;
    btRigidBody* bt = body_->body_;
    // Repeated each step because physics may have rebuilt the Bullet body, which loses these
    // settings. Deactivation is off since a sleeping body would not act on the velocity set below.
    bt->setFlags(bt->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    bt->setGravity(btVector3(0, 0, 0));
    bt->setAngularFactor(0);
    bt->setFriction(0);
    bt->setActivationState(DISABLE_DEACTIVATION);

    vec3 v = body_->Velocity();
    vec3 wish = desired_;
    if (onlyHorizontal_) wish.y = 0;
    vec3 moving = onlyHorizontal_ ? vec3(v.x, 0, v.z) : v;
    float vertical = onlyHorizontal_ ? v.y : 0;
    const bool onGround = grounded_ && detectGround_;

    float wishSpeed = glm::length(wish);
    if (wishSpeed > 1e-4f) {
        vec3 wishDir = wish / wishSpeed;
        float speed = glm::length(moving);
        // Bends the direction of travel; the cap at 1 stops a long step from overshooting. With
        // friction 5 and dt 0.02, (3, 0, 0) wished towards +z becomes (2.7, 0, 0.3).
        if (onGround) moving -= (moving - wishDir * speed) * std::min(friction_ * dt, 1.0f);
        float rate = glm::length(moving) > wishSpeed ? deceleration_ : acceleration_;
        if (!onGround) rate *= std::clamp(airControl, 0.0f, 1.0f);
        moving = MoveTowards(moving, wish, rate * dt);
    } else if (onGround) {
        float speed = glm::length(moving);
        float drop = (deceleration_ + brakingFriction_ * speed) * dt;
        // At speed 4, deceleration 10, braking friction 2 and dt 0.02 the drop is 0.36, leaving
        // 3.64. A body at rest takes the zero branch, so nothing divides by 0. In the air no
        // braking happens and momentum stays.
        moving = speed > drop ? moving * ((speed - drop) / speed) : vec3(0);
    }

    if (onlyHorizontal_) {
        if (verticalOverride_) {
            vertical = verticalSpeed_;
        } else if (onGround) {
            // Along the surface, then pulled onto it.
            vec3 n = groundNormal_;
            // Solves normal · velocity = 0 for the vertical part, so the body climbs or descends
            // with the slope.
            vertical = -(n.x * moving.x + n.z * moving.z) / std::max(n.y, 0.1f);
            // Aims to bring the gap to kSkin within one step: gap 0.05 at dt 0.02 pulls down at 2
            // m/s, and a gap below kSkin lifts instead. maxSnapSpeed caps both directions.
            vertical -= std::clamp((groundGap_ - kSkin) / dt, -maxSnapSpeed, maxSnapSpeed);
        } else {
            vertical -= gravity * dt;
        }
        vertical += upAcceleration_ * dt;
        v = moving + vec3(0, vertical, 0);
    } else {
        v = moving + vec3(0, upAcceleration_ * dt, 0);
    }
    body_->SetVelocity(v);

    // A step without a Move brakes.
    desired_ = vec3(0);
    verticalOverride_ = false;
    upAcceleration_ = 0;
}

void CharacterMovement::AfterStep(float) { ProbeGround(); }

void CharacterMovement::ProbeGround() {
    // Cleared first, so each early return below means not grounded; the normal and gap then keep
    // their last values.
    grounded_ = false;
    if (!detectGround_ || !world_ || !body_) return;
    CapsuleCollider* capsule = GetComponent<CapsuleCollider>();
    if (!capsule || !capsule->InWorld()) return;
    ColliderWorldShape s = capsule->WorldShape();
    vec3 bottom = s.segmentA.y < s.segmentB.y ? s.segmentA : s.segmentB;
    // A slightly thinner sphere swept down from a little above the bottom cap's centre.
    const float lift = 0.1f;
    float probeRadius = s.radius * 0.9f;
    float reach = lift + (s.radius - probeRadius) + groundProbe + 0.5f;
    RaycastHit hit;
    if (!world_->SphereCast(bottom + vec3(0, lift, 0), bottom - vec3(0, reach - lift, 0), probeRadius,
                            LayerMask(groundLayers), &hit, body_))
        return;
    float cosLimit = std::cos(glm::radians(std::clamp(slopeLimit, 0.0f, 89.0f)));
    if (hit.normal.y < cosLimit) return;
    // Vertical distance from the capsule's bottom sphere to the surface under it.
    float gap = (hit.distance - lift) - (s.radius - probeRadius) / std::max(hit.normal.y, 0.1f);
    // With radius 0.5 and the capsule touching flat ground, the probe travels 0.15, and 0.05 -
    // 0.05 leaves a gap of 0. The sweep reaches further than groundProbe, so farther hits are
    // turned away here.
    if (gap > groundProbe) return;
    grounded_ = true;
    groundNormal_ = hit.normal;
    groundGap_ = gap;
}

}  // namespace wp
