/*
 * Each creature runs on one timer that counts down while it idles and up while it walks. OnFrame
 * drives the cycle: an expired idle leads through StartTrip to a destination for the NavAgent, and
 * either arrival or a time-out leads back to Idle. Apart from that, trigger enter and exit events
 * keep the list of other bodies inside the sensing sphere.
 */
#include "bench/engine/Wanderer.h"

#include <algorithm>

#include "platform/core/Scene.h"
#include "platform/nav/NavAgent.h"
#include "platform/physics/Terrain.h"

namespace wp {

namespace {
const WanderRules kDefaultRules;
constexpr float kEdgeMargin = 2;  // the mesh stops an agent radius short of the world's edge
}  // namespace

const WanderRules& Wanderer::Rules() const { return rules ? *rules : kDefaultRules; }

void Wanderer::ResetCounts() {
    walked = 0;
    trips = reached = gaveUp = cutShort = 0;
    // Without this, movement made before the reset would be added to walked on the next frame.
    last_ = GetTransform().Position();
}

void Wanderer::OnFirstFrame() {
    agent_ = GetComponent<NavAgent>();
    last_ = GetTransform().Position();
    Idle(GetScene().random.Range(0.0f, Rules().firstIdleMax));
}

void Wanderer::Idle(float seconds) {
    walking_ = false;
    timer_ = seconds;
}

void Wanderer::StartTrip() {
    const WanderRules& r = Rules();
    vec2 d = GetScene().random.InsideUnitCircle() * r.wanderRadius;
    float edge = r.worldHalf - kEdgeMargin;
    vec3 to(std::clamp(home.x + d.x, -edge, edge), home.y, std::clamp(home.z + d.y, -edge, edge));
    if (ground) to.y = ground->HeightAt(to.x, to.z);
    destination_ = to;
    vec3 from = GetTransform().Position();
    float straight = glm::length(vec2(to.x - from.x, to.z - from.z));
    // Twice the straight-line time plus 3 s: 20 units at speed 2 allow 2 * 20 / 2 + 3 = 23 s.
    limit_ = 2 * straight / r.speed + 3;
    timer_ = 0;
    walking_ = true;
    ++trips;
    agent_->SetDestination(to);
}

void Wanderer::OnFrame() {
    if (!agent_) return;
    const float dt = GetScene().time.DeltaTime();
    vec3 p = GetTransform().Position();
    walked += glm::distance(p, last_);
    last_ = p;

    if (!walking_) {
        timer_ -= dt;
        if (timer_ <= 0) StartTrip();
        return;
    }
    timer_ += dt;
    const WanderRules& r = Rules();
    if (!agent_->PathPending() && agent_->RemainingDistance() <= r.arriveWithin) {
        ++reached;
        vec3 end = agent_->SteeringTarget();
        // Compared on the ground plane, so a height difference alone never counts as cut short.
        if (glm::length(vec2(end.x - destination_.x, end.z - destination_.z)) > 1.0f) ++cutShort;
        Idle(GetScene().random.Range(r.idleMin, r.idleMax));
    } else if (timer_ > limit_) {
        ++gaveUp;
        agent_->ResetPath();
        Idle(GetScene().random.Range(r.idleMin, r.idleMax));
    }
}

void Senses::OnTriggerEnter(Component& other) {
    SceneObject* body = other.Object();
    if (body == Object()->Parent()) return;  // its own body
    ++entered;
    inside.push_back(body);
}

void Senses::OnTriggerExit(Component& other) {
    SceneObject* body = other.Object();
    if (body == Object()->Parent()) return;
    ++left;
    auto it = std::find(inside.begin(), inside.end(), body);
    // The last entry overwrites the found one, so removal is cheap but the order of inside
    // changes.
    if (it != inside.end()) {
        *it = inside.back();
        inside.pop_back();
    }
}

}  // namespace wp
