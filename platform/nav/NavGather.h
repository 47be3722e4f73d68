#pragma once
// Collects what the navigation mesh is built from out of a scene: the ground
// of its Terrain, every static collider marked navObstacle (boxes as boxes,
// spheres and upright capsules as cylinders, other capsules by their bounds),
// and the settings and cache file of its NavSurface if it has one.

#include <string>

#include "platform/nav/NavBuildInput.h"
#include "platform/nav/NavSettings.h"

namespace wp {

class Scene;
class Terrain;

// Fills `input` from the scene; `settings` is replaced by a NavSurface's when
// there is one, and `cachePath` when that names a cache file. False (with
// `error`) when there is no ground.
bool GatherNavInput(Scene& scene, NavBuildInput& input, NavSettings& settings, std::string& cachePath,
                    std::string& error);

// The ground of one terrain, in world space.
NavHeightfield GroundFromTerrain(const Terrain& terrain);

}  // namespace wp
