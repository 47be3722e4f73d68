#pragma once
// Drives the real player's lion through its input, as a player at the
// joystick would: towards a point, or roaming between random points around a
// centre, turning each wish into "Horizontal"/"Vertical" relative to the main
// camera's heading, plus button presses for the next frame ("Attack",
// "Walk"). It reads where the player is when the frame's input is read, so it
// steers with what the last frame left.
//
// Its waypoints come from a random source of its own: the world's draws are
// the game's, and a recorded run must replay without the driver.

#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Random.h"
#include "platform/input/InputSource.h"

namespace wp {
class Scene;
class SceneObject;
}  // namespace wp

namespace gametest {

class PlayerDriver : public wp::InputSource {
public:
    explicit PlayerDriver(wp::Scene& scene, uint64_t seed = 5);
    // Added to the scene's input.
    static PlayerDriver& Attach(wp::Scene& scene, uint64_t seed = 5);

    // Heads for `point` until within `within` (horizontally), then stands.
    void GoTo(wp::vec3 point, float within = 1.5f);
    // Follows `object` wherever it goes, stopping within `within` of it.
    void Follow(const wp::SceneObject* object, float within = 1.5f);
    // Walks from random point to random point within `radius` of `centre`.
    void Roam(wp::vec3 centre, float radius);
    void Stop();
    // Down for the next frame only.
    void Press(std::string button) { presses_.push_back(std::move(button)); }
    // Raw input added to the next frame (a stick, the wheel), as a hand on the controls gives it.
    wp::RawInput extra;

    bool Arrived() const;
    float DistanceToGoal() const;

    void Read(wp::RawInput& into, float deltaTime) override;

private:
    enum class Mode { Stand, Point, Follow, Roam };
    wp::vec3 Goal() const;
    void NextWaypoint();

    wp::Scene& scene_;
    wp::Random random_;
    Mode mode_ = Mode::Stand;
    wp::vec3 goal_{0};
    wp::vec3 centre_{0};
    float radius_ = 0;
    float within_ = 1.5f;
    const wp::SceneObject* follow_ = nullptr;
    std::vector<std::string> presses_;
    wp::vec3 lastPosition_{0};
    float stuckFor_ = 0;  // seconds with little progress while roaming
};

}  // namespace gametest
