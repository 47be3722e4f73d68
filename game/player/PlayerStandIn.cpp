/*
 * Each frame turns the input axes, or a roaming target until those axes are first used, into a yaw
 * and a speed, then steps the object along that yaw and sets it on the terrain. The camera is
 * placed in the late step, so it works from the position this frame's move produced. OnFirstFrame
 * has to come first, since it finds the terrain and records the start that waypoints are measured
 * from.
 */
#include "game/player/PlayerStandIn.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Scene.h"
#include "platform/input/Input.h"
#include "platform/input/Keys.h"
#include "platform/physics/Terrain.h"

namespace game {

namespace {

// Turns the shorter way by at most maxStep degrees: from 350 to 10 the fmod gives 200, and less
// 180 that is +20, not -340. The 540 keeps the fmod argument from going negative for differences
// down to -540.
float Steer(float current, float wanted, float maxStep) {
    float d = std::fmod(wanted - current + 540.0f, 360.0f) - 180.0f;
    return current + std::clamp(d, -maxStep, maxStep);
}

}  // namespace

void PlayerStandIn::Describe(wp::TypeBuilder<PlayerStandIn>& t) {
    t.Field("walkSpeed", &PlayerStandIn::walkSpeed).Field("runSpeed", &PlayerStandIn::runSpeed);
    t.Field("turnSpeed", &PlayerStandIn::turnSpeed).Field("roam", &PlayerStandIn::roam);
    t.Field("roamRadius", &PlayerStandIn::roamRadius).Field("followCamera", &PlayerStandIn::followCamera);
    t.Field("cameraDistance", &PlayerStandIn::cameraDistance).Field("cameraHeight", &PlayerStandIn::cameraHeight);
    t.Field("waypoint", &PlayerStandIn::waypoint);
}

void PlayerStandIn::OnFirstFrame() {
    terrain_ = GetScene().FindComponent<wp::Terrain>();
    home_ = GetTransform().Position();
    // Starting on its own waypoint makes the first roaming frame pick a new one.
    waypoint = home_;
}

float PlayerStandIn::Ground(float x, float z) const { return terrain_ ? terrain_->HeightAt(x, z) : 0.0f; }

void PlayerStandIn::NextWaypoint() {
    wp::vec2 d = GetScene().random.InsideUnitCircle() * roamRadius;
    waypoint = home_ + wp::vec3(d.x, 0, d.y);
}

void PlayerStandIn::OnFrame() {
    float dt = GetScene().time.frameTime;
    if (dt <= 0) return;
    wp::vec2 move(0);
    bool run = false;
    if (const wp::Input* input = GetScene().FindSystem<wp::Input>()) {
        move = wp::vec2(input->GetAxis("Horizontal"), input->GetAxis("Vertical"));
        if (glm::length(move) < 0.1f) move = wp::vec2(0);
        run = input->GetKey(wp::Key::LeftShift) || input->GetKey(wp::Key::RightShift);
    }
    if (move != wp::vec2(0)) touched_ = true;

    wp::Transform& tr = GetTransform();
    wp::vec3 p = tr.Position();
    float yaw = tr.EulerAngles().y;
    float speed = 0;
    if (move != wp::vec2(0)) {
        float camYaw = followCamera ? followCamera->transform.EulerAngles().y : yaw;
        yaw = Steer(yaw, camYaw + glm::degrees(std::atan2(move.x, move.y)), turnSpeed * dt);
        // A diagonal push of (1, 1) is 1.41 long and is capped at 1; a half push moves at half
        // speed.
        speed = (run ? runSpeed : walkSpeed) * std::min(1.0f, glm::length(move));
    } else if (roam && !touched_) {
        wp::vec3 to = waypoint - p;
        to.y = 0;
        if (glm::length(to) < 2) {
            NextWaypoint();
        } else {
            yaw = Steer(yaw, glm::degrees(std::atan2(to.x, to.z)), turnSpeed * dt);
            speed = walkSpeed;
        }
    }
    // Moves where it faces, not where the input points, so a turn is walked as an arc.
    p += wp::vec3(std::sin(glm::radians(yaw)), 0, std::cos(glm::radians(yaw))) * speed * dt;
    p.y = Ground(p.x, p.z);
    tr.SetPositionAndRotation(p, wp::Euler(0, yaw, 0));
}

void PlayerStandIn::OnLateFrame() {
    if (!followCamera) return;
    const wp::Transform& t = GetTransform();
    wp::vec3 eye = t.Position() - t.Forward() * cameraDistance + wp::vec3(0, cameraHeight, 0);
    eye.y = std::max(eye.y, Ground(eye.x, eye.z) + 1.5f);
    followCamera->transform.SetPosition(eye);
    followCamera->transform.LookAt(t.Position() + wp::vec3(0, 1.2f, 0));
}

}  // namespace game
