/*
 * Forwards an agent's requests to the NavWorld it is registered with and answers queries from that
 * world's record of it. Enabling registers the agent; disabling or destroying it takes it out.
 * Most calls branch on world_: while it is null, they fall back on the few values the agent keeps
 * itself, so a destination can be set before it is switched on.
 */
#include "platform/nav/NavAgent.h"

#include "platform/core/Scene.h"
#include "platform/nav/NavWorld.h"

namespace wp {

void NavAgent::Describe(TypeBuilder<NavAgent>& t) {
    t.Field("speed", &NavAgent::speed, Between(0, 1000, "m/s"));
    t.Field("acceleration", &NavAgent::acceleration, Between(0, 10000, "m/s²"));
    t.Field("angularSpeed", &NavAgent::angularSpeed, Between(0, 100000, "degrees per second"));
    t.Field("stoppingDistance", &NavAgent::stoppingDistance, Between(0, 10000, "metres"));
    // The separation grid's cells grow with the widest agent.
    t.Field("radius", &NavAgent::radius, Between(0, 100, "metres"));
    t.Field("height", &NavAgent::height, Between(0, 100, "metres"));
    t.Op("ResetPath", &NavAgent::ResetPath);
    t.State("destination", &NavAgent::Destination).State("velocity", &NavAgent::Velocity);
    t.State("pathPending", &NavAgent::PathPending).State("hasPath", &NavAgent::HasPath);
    t.State("onNavMesh", &NavAgent::IsOnNavMesh).State("remaining", &NavAgent::RemainingDistance);
    t.State("steeringTarget", &NavAgent::SteeringTarget);
}

NavAgent::NavAgent() = default;
NavAgent::~NavAgent() {
    // Covers an agent destroyed while still registered, so that the world is told before the
    // object goes.
    if (world_) world_->Remove(this);
}

void NavAgent::OnEnable() { GetScene().GetSystem<NavWorld>().Add(this); }

void NavAgent::OnDisable() {
    if (world_) world_->Remove(this);
}

void NavAgent::SetDestination(vec3 destination) {
    destination_ = destination;
    hasDestination_ = true;
    if (world_) world_->RequestPath(this);
    else pendingOutside_ = true;  // planned once the agent is switched on
}

void NavAgent::ResetPath() {
    hasDestination_ = false;
    pendingOutside_ = false;
    if (world_) world_->ForgetPath(this);
}

bool NavAgent::Warp(vec3 position) {
    // The old destination is dropped first, so the agent does not set off for it from the new
    // place.
    ResetPath();
    if (!world_) {
        // Without a world there is no mesh to snap to, so the position is used exactly as given
        // and the result is false.
        GetTransform().SetPosition(position);
        return false;
    }
    return world_->WarpAgent(this, position);
}

bool NavAgent::PathPending() const { return world_ ? world_->MotionOf(this).pathPending : pendingOutside_; }
bool NavAgent::HasPath() const { return world_ && world_->MotionOf(this).hasPath; }
bool NavAgent::IsOnNavMesh() const { return world_ && world_->MotionOf(this).placed; }
vec3 NavAgent::Velocity() const { return world_ ? world_->MotionOf(this).velocity : vec3(0); }
vec3 NavAgent::SteeringTarget() const { return world_ ? world_->RouteOf(this).pathEnd : pathEndOutside_; }

float NavAgent::RemainingDistance() const {
    // Pending is tested first, so an arrival check such as remaining < 1 cannot succeed before the
    // path is planned.
    if (PathPending()) return std::numeric_limits<float>::infinity();
    // HasPath is true only with a world, so world_ needs no test of its own here.
    return HasPath() ? world_->MotionOf(this).remaining : 0.0f;
}

}  // namespace wp
