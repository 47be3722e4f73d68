#pragma once
// A rigid body: makes the colliders on its own object (not its children's, which
// stay static colliders that simply follow along and never collide with the body)
// into one moving body.
//   - dynamic (isKinematic false): moved by the simulation — gravity, velocity,
//     contacts. Physics writes its pose back to the object's transform after each
//     step. Setting the transform from code teleports it (velocity is kept).
//   - kinematic (isKinematic true): moved by whoever sets its transform (a
//     navigation agent, an animation); it pushes dynamic bodies, nothing pushes it.
// Units: metres, kilograms, seconds; velocities in world units per second.

#include "platform/core/Component.h"
#include "platform/core/Math.h"

class btRigidBody;

namespace wp {

class RigidBody : public Component {
    WP_COMPONENT(RigidBody)

    static void Describe(TypeBuilder<RigidBody>& t);

    float mass = 1;               // kilograms (dynamic only)
    bool isKinematic = false;
    bool useGravity = true;       // the world's gravity; CharacterMovement turns it off and applies its own
    bool freezeRotation = false;  // contacts never turn it (characters)
    float friction = 0.5f;        // contact friction of its surfaces
    float linearDamping = 0;      // fraction of velocity lost per second, 0-1

    vec3 Velocity() const;
    void SetVelocity(vec3 v);
    vec3 AngularVelocity() const;  // radians per second, world axes
    void SetAngularVelocity(vec3 w);
    // A change of velocity now: impulse / mass.
    void AddImpulse(vec3 impulse);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsWorld;
    friend class CharacterMovement;  // drives the simulation's body itself
    // The simulation's body, while the world has one for it (after the next step or cast).
    btRigidBody* body_ = nullptr;
    vec3 velocity_{0};  // kept while the body does not exist in the simulation
    vec3 angularVelocity_{0};
    int32_t slot_ = -1;          // PhysicsWorld's record of it
};

}  // namespace wp
