#pragma once
// CharacterMovement: walks a dynamic RigidBody (with a CapsuleCollider on the
// same object) the way a controlled animal moves, rather than the way a thrown
// box does. The controller tells it each physics step what it wants; the
// movement turns that into the body's velocity just before the simulation and
// probes the ground just after it.
//
// While grounded the body follows the ground's surface (no gravity, no
// bouncing over hill crests, no sliding when it stops on a slope). In the air
// its own gravity pulls it down. The body's world gravity is switched off, its
// rotation frozen against contacts and its contact friction set to 0 (the
// movement does friction itself); contacts with obstacles and other bodies
// are Bullet's.
//
// Units: metres, seconds; speeds m/s, accelerations m/s², angles degrees.

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace wp {

class RigidBody;
class PhysicsWorld;

class CharacterMovement : public Component {
    WP_COMPONENT(CharacterMovement)

    static void Describe(TypeBuilder<CharacterMovement>& t);

    float gravity = 9.81f;      // m/s², downwards, the movement's own
    float slopeLimit = 50;      // degrees; steeper surfaces are not ground
    float groundProbe = 0.3f;   // m below the capsule's bottom within which ground counts (keeps it on going downhill)
    float airControl = 0.3f;    // share of `acceleration` available in the air, 0-1
    float maxSnapSpeed = 8;     // m/s, fastest it is pulled down onto the ground
    LayerMaskField groundLayers = ~LayerMask{0};  // what counts as ground (default: every layer)

    // Once per physics step (from a component's OnPhysicsStep): move towards
    // `desiredVelocity` (m/s). Speeding up happens at `acceleration`, slowing to
    // a lower wished speed at `deceleration` (m/s²). On the ground `friction`
    // (1/s) bends the current velocity towards the wished direction, and with
    // no wish the body brakes at `deceleration` plus `brakingFriction` (1/s)
    // times its speed. `onlyHorizontal` ignores the wish's vertical part and
    // leaves vertical motion to the ground and gravity. A step without a Move
    // brakes with the last values given.
    void Move(vec3 desiredVelocity, float acceleration, float deceleration, float friction, float brakingFriction,
              bool onlyHorizontal = true);
    // Turns the object towards `direction` by at most `angularSpeed` (degrees per
    // second) times the current step or frame time; `onlyYaw` turns about world up only.
    void RotateTowards(vec3 direction, float angularSpeed, bool onlyYaw = true);

    vec3 Velocity() const;
    // Signed speed along the object's facing (m/s).
    float ForwardSpeed() const;
    // Replaces the vertical speed (m/s, up positive); horizontal speed is kept.
    void SetVerticalSpeed(float upSpeed);
    // Adds an upward acceleration (m/s²) over the coming step.
    void AddUpwardAcceleration(float upAcceleration);
    // The take-off speed that rises `height` metres under `gravity`: √(2 g h).
    float JumpSpeed(float height) const;

    // The ground detector.
    bool IsGrounded() const { return grounded_; }
    vec3 GroundNormal() const { return groundNormal_; }
    void EnableGroundDetection(bool on);
    bool GroundDetection() const { return detectGround_; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsWorld;
    void BeforeStep(float dt);
    void AfterStep(float dt);
    void ProbeGround();

    PhysicsWorld* world_ = nullptr;
    RigidBody* body_ = nullptr;
    vec3 desired_{0};
    float acceleration_ = 0, deceleration_ = 0, friction_ = 0, brakingFriction_ = 0;
    bool onlyHorizontal_ = true;
    bool verticalOverride_ = false;
    float verticalSpeed_ = 0;
    float upAcceleration_ = 0;
    bool detectGround_ = true;
    bool grounded_ = false;
    vec3 groundNormal_{0, 1, 0};
    float groundGap_ = 0;  // m from the capsule's bottom down to the ground, vertically
};

}  // namespace wp
