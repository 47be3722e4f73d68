/*
 * Builds the navigation test world in memory: sampled heights for the ground, boxes for the wall
 * and pen, and a cylinder for the tree. Tests place points with the same height function, so mesh
 * and expected values agree.
 */
#include "NavTestWorld.h"

#include <cmath>

namespace wp::test {

float GroundHeight(float x, float z) { return 1.5f * std::sin(x / 20.0f) * std::cos(z / 25.0f); }

vec3 TreePosition() { return vec3(20, GroundHeight(20, 20), 20); }

NavBuildInput MakeTestWorld() {
    NavBuildInput in;
    NavHeightfield& g = in.ground;
    g.sizeX = g.sizeZ = 128;
    // 33 samples spaced 4 apart span 32 x 4 = 128, the full size, stored row by row along x.
    g.resolution = 33;
    for (int z = 0; z < g.resolution; ++z)
        for (int x = 0; x < g.resolution; ++x) g.heights.push_back(GroundHeight(x * 4.0f, z * 4.0f));
    // The second vector holds half-extents: 60 - 40 to 60 + 40 gives the wall's run from 20 to
    // 100.
    in.boxes.push_back({vec3(kWallX, 0, 60), vec3(1, 5, 40), quat(1, 0, 0, 0)});
    // The pen: four walls 1 unit thick around a 10 x 10 inside, the east one turned a little.
    const float c = kPenCenter, h = 6.5f;
    in.boxes.push_back({vec3(c, 0, c - h), vec3(h + 1, 5, 1), quat(1, 0, 0, 0)});
    in.boxes.push_back({vec3(c, 0, c + h), vec3(h + 1, 5, 1), quat(1, 0, 0, 0)});
    in.boxes.push_back({vec3(c - h, 0, c), vec3(1, 5, h + 1), quat(1, 0, 0, 0)});
    in.boxes.push_back({vec3(c + h, 0, c), vec3(1, 5, h + 1), glm::angleAxis(glm::radians(3.0f), vec3(0, 1, 0))});
    in.cylinders.push_back({TreePosition() - vec3(0, 1, 0), 2.0f, 8.0f});
    return in;
}

}  // namespace wp::test
