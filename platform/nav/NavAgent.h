#pragma once
// A walker on the navigation mesh. Give it a destination and it walks there
// along the mesh, moving its object's transform (a kinematic body on the same
// object follows the transform) and following the ground height. The scene's
// NavWorld moves every enabled agent once per frame.

#include <cstdint>
#include <limits>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace wp {

class NavWorld;

class NavAgent : public Component {
    WP_COMPONENT(NavAgent)

    static void Describe(TypeBuilder<NavAgent>& t);

    NavAgent();
    ~NavAgent() override;

    float speed = 3.5f;              // top speed, m/s
    float acceleration = 8.0f;       // m/s², also used to brake before the end
    float angularSpeed = 120.0f;     // turn rate towards the walking direction, degrees per second
    float stoppingDistance = 0.0f;   // metres before the end of the path where it stops
    float radius = 0.5f;             // metres, for keeping apart from other agents
    float height = 2.0f;             // metres, for callers that place things above it
    // The NavWorld reads these on each call below, in its first frame, and
    // in every frame it has a path to follow or wait for or is still moving;
    // a standing agent's new radius or speed counts from its next call.

    // Sets where to walk. The path is planned by the NavWorld later this frame
    // (or a few frames on when many are asked for at once); until then
    // PathPending() is true and RemainingDistance() is infinite. A destination
    // that cannot be reached is replaced by the nearest reachable point.
    void SetDestination(vec3 destination);
    vec3 Destination() const { return destination_; }
    // Forgets the path; the agent brakes and stands.
    void ResetPath();
    // Moves the agent to the mesh point nearest `position` at once, without a path.
    bool Warp(vec3 position);

    bool PathPending() const;
    bool HasPath() const;
    // Whether the agent stands on the mesh (false while switched off or off the mesh).
    bool IsOnNavMesh() const;
    // Length of the path still to walk; infinite while a path is pending, 0 without a path.
    float RemainingDistance() const;
    // The agent's movement in the last frame, units per second.
    vec3 Velocity() const;
    // The end of the current path (the destination, or the nearest reachable point to it).
    vec3 SteeringTarget() const;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class NavWorld;

    // What it walks by lives in its NavWorld, by slot, where the frame walks
    // it in order; the agent keeps its destination and, while in no world,
    // what its getters report.
    vec3 destination_{0};
    bool hasDestination_ = false;
    bool pendingOutside_ = false;  // a destination set while in no world
    vec3 pathEndOutside_{0};       // the path's end when it left its world
    NavWorld* world_ = nullptr;
    int slot_ = -1;
};

}  // namespace wp
