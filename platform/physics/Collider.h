#pragma once
// Colliders: the shapes physics knows an object by. A collider follows its
// object's transform (also on a child object) and takes part in physics while
// it is enabled and its object is active in the hierarchy.
//
// Three kinds of life, chosen by what else is on the object:
//   - on an object with an enabled RigidBody: part of that body (dynamic or kinematic);
//   - otherwise, not a trigger: a static collider. It may still move with its
//     object; each move places it anew (a teleport: it pushes nothing aside);
//   - isTrigger: a trigger volume. It blocks nothing and casts do not see it; it
//     raises trigger events with the colliders it overlaps (see PhysicsWorld.h).
//
// Sizes are in world units before the object's scale; the world shape takes
// the object's lossy scale into account.

#include <cstdint>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace wp {

class RigidBody;
class PhysicsWorld;

enum class ColliderShape { Sphere, Capsule, Box, Terrain };

// A collider's shape placed in the world, as of the moment it is asked for.
struct ColliderWorldShape {
    ColliderShape kind = ColliderShape::Sphere;
    vec3 center{0};          // world centre (sphere, capsule, box)
    quat rotation{1, 0, 0, 0};
    float radius = 0;        // sphere and capsule
    vec3 segmentA{0};        // capsule: the end points of its inner segment
    vec3 segmentB{0};
    vec3 halfExtents{0};     // box: half sizes along its own axes (rotation)
    vec3 boundsMin{0};       // world axis-aligned bounds
    vec3 boundsMax{0};
};

class Collider;

// Collider::isTrigger: a bool to read and assign, which tells physics when it
// flips, so no step has to look at every collider to find the few that did.
class TriggerFlag {
public:
    using WatchedBool = bool;
    explicit TriggerFlag(Collider* owner) : owner_(owner) {}
    TriggerFlag(const TriggerFlag&) = delete;
    TriggerFlag& operator=(const TriggerFlag& other) { return *this = bool(other); }
    operator bool() const { return on_; }
    TriggerFlag& operator=(bool on);

private:
    Collider* owner_;
    bool on_ = false;
};

class Collider : public Component {
    WP_COMPONENT(Collider)

    static void Describe(TypeBuilder<Collider>& t);

    vec3 center{0};           // offset from the object's origin, in the object's own axes
    TriggerFlag isTrigger{this};  // a trigger volume: overlaps raise events, nothing is blocked
    bool navObstacle = false; // a static obstacle the navigation mesh must carve out

    virtual ColliderShape Shape() const = 0;
    virtual ColliderWorldShape WorldShape() const = 0;
    // Its own size fields, packed (radius, height, ...). Physics re-reads the
    // world shape only when these, `center` or the transform changed; the
    // default (NaN, never equal) re-reads it every step.
    virtual vec4 SizeKey() const;
    vec3 WorldCenter() const;

    // The enabled body on this object or the nearest parent that has one.
    RigidBody* AttachedRigidBody() const;
    // Order of creation among all colliders: trigger events are delivered in this order.
    uint64_t CreationOrder() const { return creationOrder_; }
    // Registered with the physics world (enabled on an active object).
    bool InWorld() const { return slot_ >= 0; }

    Collider();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsWorld;
    friend class TriggerFlag;
    void TriggerSwitched();
    uint64_t creationOrder_;
    int32_t slot_ = -1;  // PhysicsWorld's record of it
};

namespace detail {
// Bounds and centre filled in from the object's transform.
float MaxAbs(vec3 v);
void BoxBounds(ColliderWorldShape& s);
}  // namespace detail

}  // namespace wp
