/*
 * Turns a goal into the joystick axes a player would give, once per frame when the scene's input
 * calls Read. GoTo, Follow, Roam and Stop only set the mode and goal; Read then measures the way
 * from the player to Goal and writes the axes. Queued presses and extra input go out with the next
 * Read in any mode.
 */
#include "tests/game/support/PlayerDriver.h"

#include "platform/core/Scene.h"
#include "platform/input/Input.h"

namespace gametest {

namespace {
// Height is dropped so that slopes and the camera's tilt affect neither distances nor headings.
wp::vec3 Flat(wp::vec3 v) { return {v.x, 0, v.z}; }
}  // namespace

PlayerDriver::PlayerDriver(wp::Scene& scene, uint64_t seed) : scene_(scene), random_(seed) {}

PlayerDriver& PlayerDriver::Attach(wp::Scene& scene, uint64_t seed) {
    return scene.GetSystem<wp::Input>().AddSource<PlayerDriver>(scene, seed);
}

void PlayerDriver::GoTo(wp::vec3 point, float within) {
    mode_ = Mode::Point;
    goal_ = point;
    within_ = within;
}

void PlayerDriver::Follow(const wp::SceneObject* object, float within) {
    mode_ = Mode::Follow;
    follow_ = object;
    within_ = within;
}

void PlayerDriver::Roam(wp::vec3 centre, float radius) {
    mode_ = Mode::Roam;
    centre_ = centre;
    radius_ = radius;
    within_ = 2;
    // A first waypoint is drawn at once, otherwise the player would head for the goal left by an
    // earlier mode.
    NextWaypoint();
}

void PlayerDriver::Stop() { mode_ = Mode::Stand; }

void PlayerDriver::NextWaypoint() {
    wp::vec2 d = random_.InsideUnitCircle() * radius_;
    goal_ = centre_ + wp::vec3(d.x, 0, d.y);
    stuckFor_ = 0;
}

wp::vec3 PlayerDriver::Goal() const { return mode_ == Mode::Follow && follow_ ? follow_->transform.Position() : goal_; }

float PlayerDriver::DistanceToGoal() const {
    const wp::SceneObject* player = scene_.FindWithTag("Player");
    // With no player in the scene the distance is 0, so Arrived reports true.
    return player ? glm::length(Flat(Goal() - player->transform.Position())) : 0;
}

bool PlayerDriver::Arrived() const { return mode_ == Mode::Stand || DistanceToGoal() <= within_; }

void PlayerDriver::Read(wp::RawInput& into, float deltaTime) {
    for (std::string& b : presses_) {
        into.buttonsPressed.push_back(b);
        into.buttons.emplace_back(b, true);
    }
    presses_.clear();
    for (int i = 0; i < wp::kPadAxisCount; ++i)
        if (extra.padAxes[i] != 0) into.padAxes[i] = extra.padAxes[i];
    into.wheel += extra.wheel;
    // Presses and extra are cleared before the early return below, so they reach the game even
    // while standing and last a single frame.
    extra = wp::RawInput{};
    const wp::SceneObject* player = scene_.FindWithTag("Player");
    const wp::SceneObject* camera = scene_.FindWithTag("MainCamera");
    if (!player || !camera || mode_ == Mode::Stand) return;
    wp::vec3 at = player->transform.Position();
    if (mode_ == Mode::Roam) {
        // A trunk or a rock in the way: try somewhere else.
        stuckFor_ = glm::length(Flat(at - lastPosition_)) < 0.5f * deltaTime ? stuckFor_ + deltaTime : 0;
        // Moving slower than 0.5 units per second counts as stuck, which is under 0.01 units in a
        // 0.02 s frame. One faster frame restarts the count.
        if (DistanceToGoal() <= within_ || stuckFor_ > 2) NextWaypoint();
    }
    lastPosition_ = at;
    wp::vec3 to = Flat(Goal() - at);
    // Besides stopping the player, this keeps a zero-length vector from reaching normalize below.
    if (glm::length(to) <= within_) return;
    wp::vec3 heading = Flat(camera->transform.Forward());
    // Undoing the camera's heading gives the direction as the camera sees it. If the camera and
    // the goal both point along +x, local is (0, 0, 1), which is Vertical 1 and Horizontal 0.
    wp::vec3 local = glm::inverse(wp::LookRotation(heading, wp::kUp)) * glm::normalize(to);
    into.axes.emplace_back("Horizontal", local.x);
    into.axes.emplace_back("Vertical", local.z);
}

}  // namespace gametest
