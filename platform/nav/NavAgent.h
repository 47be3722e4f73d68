#pragma once
// A walker on the navigation mesh. Give it a destination and it walks there
// along the mesh, moving its object's transform (a kinematic body on the same
// object follows the transform) and following the ground height. The scene's
// NavWorld moves every enabled agent once per frame.

#include <cstdint>
#include <limits>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/nav/NavCorridor.h"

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

    bool PathPending() const { return pathPending_; }
    bool HasPath() const { return hasPath_; }
    // Whether the agent stands on the mesh (false while switched off or off the mesh).
    bool IsOnNavMesh() const { return placed_; }
    // Length of the path still to walk; infinite while a path is pending, 0 without a path.
    float RemainingDistance() const;
    // The agent's movement in the last frame, units per second.
    vec3 Velocity() const { return velocity_; }
    // The end of the current path (the destination, or the nearest reachable point to it).
    vec3 SteeringTarget() const { return pathEnd_; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class NavWorld;

    vec3 destination_{0};
    vec3 pathEnd_{0};
    vec3 velocity_{0};
    vec3 moveDir_{0};  // horizontal steering velocity kept between frames
    vec3 plannedFor_{0};   // the destination the current path was planned for
    vec3 lastWritten_{0};  // where the agent last put its transform
    vec3 faced_{0};        // the heading it has fully turned to (zero: still turning)
    quat facedRotation_{1, 0, 0, 0};  // the rotation it wrote then
    vec3 corners_[4]{};    // the next corners of the path, from the last frame
    int cornerCount_ = 0;
    uint32_t cornersPoly_ = 0;  // the polygon the corners were found from
    float cornersRest_ = 0;     // path length beyond the first corner
    int cornersAge_ = 0;        // frames since the corners were found
    bool endVisible_ = false;  // the last corner is the end of the path
    bool arrived_ = false;     // reached the end; stays so (only pushed aside) until a new path
    float remaining_ = 0;
    bool hasDestination_ = false;
    bool pathPending_ = false;
    bool hasPath_ = false;
    bool pathIncomplete_ = false;  // planned only part of the way; plan on near its end
    bool placed_ = false;
    bool queued_ = false;
    NavWorld* world_ = nullptr;
    int slot_ = -1;
    NavCorridor corridor_;  // in the agent itself: the frame's loop reads it for every agent
};

}  // namespace wp
