#pragma once
// PhysicsWorld: the scene's physics service (scene.GetSystem<PhysicsWorld>()).
//
// Where physics sits in the frame. Scene::Step runs physics steps at
// time.fixedStep (0.02 s) with capped catch-up, before the frame's OnFrame
// calls. Each physics step:
//   1. components' OnPhysicsStep (a controller hands its wishes to
//      CharacterMovement, code sets velocities);
//   2. PhysicsWorld::OnPhysicsStep (after every component's):
//      a. colliders and bodies enabled or switched since the last step are
//         built; objects moved by code are placed anew (kinematic bodies,
//         static colliders; a dynamic body moved by code is teleported);
//      b. character movement turns its wishes into body velocities;
//      c. Bullet advances one step; dynamic bodies write their pose back to
//         their transforms; character movement probes the ground;
//      d. trigger overlaps are found and their events delivered.
// Casts may be made at any time; they see the world as of the last step plus
// colliders and bodies added since. After moving objects yourself between
// steps, call SyncTransforms() if a cast in the same frame must see them.
//
// Trigger rules:
//   1. An overlap between a trigger collider and any other enabled collider on
//      an active object, whose layers touch (CollisionMatrix.h), starts with one
//      OnTriggerEnter(otherCollider) to the enabled components of both objects —
//      the objects that carry the colliders, not their parents — and ends with
//      one OnTriggerExit when they stop overlapping by moving apart.
//      Colliders on the same object never pair; terrain colliders never pair.
//   2. Switching a collider off, deactivating its object or destroying it sends
//      no OnTriggerExit to anyone; when it comes back while still overlapping,
//      OnTriggerEnter is sent again.
//   3. Events are delivered after the simulation of the step, sorted by the
//      creation order of the two colliders (earlier-created first). A handler
//      may switch colliders or objects: events of colliders that left the world
//      during the pass are dropped, the rest go on.
//   4. The overlap is exact on the shapes (sphere, capsule, box), not on
//      bounding boxes; touching counts as overlapping.

#include <memory>
#include <vector>

#include "platform/core/Layers.h"
#include "platform/core/Math.h"
#include "platform/core/SceneSystem.h"
#include "platform/physics/TriggerSensing.h"

namespace wp {

class Scene;
class Component;
class Collider;
class RigidBody;
class CharacterMovement;

struct RaycastHit {
    vec3 point{0};             // first contact along the cast
    vec3 normal{0, 1, 0};      // surface normal there, facing back along the cast
    Collider* collider = nullptr;
    float distance = 0;        // from the cast's start to `point`, world units
};

class PhysicsWorld : public SceneSystem {
public:
    explicit PhysicsWorld(Scene& scene);
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    void OnPhysicsStep(Scene& scene, float step) override;
    // Gravity and the trigger overlaps of the last step, which the next
    // step's enter and exit events are told against.
    void VisitState(FieldVisitor& v) const override;

    // World gravity for RigidBody.useGravity bodies, world units per second squared.
    void SetGravity(vec3 g);
    vec3 Gravity() const { return gravity_; }

    // First contact of the segment from `from` to `to` with a solid collider on
    // one of `layers`. Triggers are not seen. Surfaces are two-sided: a segment
    // that crosses the ground from below reports the ground surface.
    bool SegmentCast(vec3 from, vec3 to, LayerMask layers, RaycastHit* hit = nullptr);
    bool Raycast(vec3 origin, vec3 direction, float maxDistance, LayerMask layers, RaycastHit* hit = nullptr);
    // A sphere swept from `from` to `to`; `ignore` (optional) is skipped.
    bool SphereCast(vec3 from, vec3 to, float radius, LayerMask layers, RaycastHit* hit = nullptr,
                    const RigidBody* ignore = nullptr);

    // Builds what was added and places what code moved, now.
    void SyncTransforms();

    // Trigger events reach a component only through these (Component keeps
    // its callbacks protected): the step's delivery, and tests that play an
    // event without a simulation. `otherCollider` is the other side's collider.
    static void SendTriggerEnter(Component& receiver, Component& otherCollider);
    static void SendTriggerExit(Component& receiver, Component& otherCollider);

    // The trigger search, for its tuning and counts (benchmarks, tests).
    TriggerSensing& Sensing() { return sensing_; }
    size_t ColliderCount() const;

    // Registration, called by the components themselves.
    void AddCollider(Collider& c);
    void RemoveCollider(Collider& c);
    void TriggerSwitched(Collider& c);  // its isTrigger flipped while in the world
    void AddBody(RigidBody& b);
    void RemoveBody(RigidBody& b);
    void AddMover(CharacterMovement& m);
    void RemoveMover(CharacterMovement& m);

private:
    struct Impl;  // the Bullet world and every record of what is in it
    static constexpr LayerMask kAllLayers = ~LayerMask{0};

    // Builds what was added; with `transforms`, places what moved on `layers`
    // (the rest stays listed for the next sync).
    void Sync(bool transforms, bool inStep = false, LayerMask layers = kAllLayers);
    void DeliverEvents();

    Scene& scene_;
    vec3 gravity_{0, -9.81f, 0};
    std::unique_ptr<Impl> impl_;
    TriggerSensing sensing_;
    std::vector<TriggerSensing::Event> delivering_;
    std::vector<CharacterMovement*> movers_;
};

}  // namespace wp
