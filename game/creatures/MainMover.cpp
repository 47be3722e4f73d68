/*
 * Runs two independent loops once the first frame has fetched the components: a sequence that
 * picks a destination, waits and repeats, and a per-frame copy of the agent's speed into the
 * animator. A missing agent or animator is tolerated.
 */
#include "game/creatures/MainMover.h"

#include "platform/anim/Animator.h"
#include "platform/core/Layers.h"
#include "platform/core/Scene.h"
#include "platform/nav/NavAgent.h"
#include "platform/physics/PhysicsWorld.h"

namespace game {

void MainMover::Describe(wp::TypeBuilder<MainMover>& t) {
    t.Field("range", &MainMover::range, wp::Between(0, 100000, "m"));
    t.Field("agent", &MainMover::agent);
    t.Field("firstPoss", &MainMover::firstPoss, wp::AnyValue("world position, m"));
    t.Field("ground", &MainMover::ground, wp::AnyValue("layer mask"));
    t.Field("anim", &MainMover::anim);
    t.Sequence("Wander", &MainMover::Wander);
    t.Op("SetRandomPath", &MainMover::SetRandomPath);
    // Its pace is the "Wander" sequence's wait, which the scene keeps.
    t.NoState();
}

void MainMover::OnFirstFrame() {
    anim = GetComponent<wp::Animator>();
    ground = int(wp::Layers::Mask({"Ground"}));
    agent = GetComponent<wp::NavAgent>();
    StartSequence("Wander");
}

void MainMover::OnFrame() {
    if (anim && agent) anim->SetFloat("Speed", glm::length(agent->Velocity()));
}

wp::Sequence MainMover::Wander() {
    for (;;) {
        SetRandomPath();
        co_await wp::Wait{GetScene().random.Range(kMinWait, kMaxWait)};
    }
}

bool MainMover::SetRandomPath() {
    wp::PhysicsWorld& physics = GetScene().GetSystem<wp::PhysicsWorld>();
    for (int draw = 0; draw < kMaxDraws; ++draw) {
        wp::vec2 d = GetScene().random.InsideUnitCircle();
        // The drawn y becomes world z. The segment runs upward from 25 below the centre to 25
        // above, 19 to 69 for the default height of 44, so ground outside that band is missed.
        wp::vec3 a = firstPoss + wp::vec3(d.x * range, -25, d.y * range);
        wp::vec3 b(a.x, firstPoss.y + 25, a.z);
        wp::RaycastHit hit;
        if (!physics.SegmentCast(a, b, static_cast<wp::LayerMask>(ground), &hit)) continue;
        // Without an agent, a draw that met ground still counts as success.
        if (agent) agent->SetDestination(hit.point);
        return true;
    }
    return false;
}

}  // namespace game
