#pragma once
// The desktop's aim help for a bite: among the living creatures tagged with
// one of `tags`, the nearest within `reach` of the animal and within
// `halfCone` degrees of where it faces. A mouse and keys cannot aim as
// finely as the dead-ahead bite needs; a touch screen keeps the plain bite.

#include <string>
#include <vector>

#include "platform/core/Math.h"

namespace wp {
class Scene;
class SceneObject;
}  // namespace wp

namespace game {

struct AimCone {
    float reach = 5;       // units from the animal's position
    float halfCone = 60;   // degrees either side of its heading
};

// The creature to turn to, or nullptr when none is in the cone.
wp::SceneObject* AimTarget(const wp::Scene& scene, wp::vec3 from, wp::vec3 facing, const AimCone& cone,
                           const std::vector<std::string>& tags);

// The heading (yaw only) from `from` toward `to`; `fallback` when they stand on one spot.
wp::quat HeadingToward(wp::vec3 from, wp::vec3 to, wp::quat fallback);

}  // namespace game
