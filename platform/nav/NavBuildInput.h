#pragma once
// What the navigation mesh is built from, in world space: one ground
// heightfield and a list of static obstacles (boxes and upright cylinders).
// Obstacles only cut holes into the walkable ground (grown by the agent
// radius); nothing walks on top of them.

#include <cstdint>
#include <vector>

#include "platform/core/Math.h"
#include "platform/nav/NavSettings.h"

namespace wp {

// A square-celled grid of heights; vertex (ix, iz) sits at
// origin + (ix * sizeX / (resolution - 1), height, iz * sizeZ / (resolution - 1)).
// Each quad is split along its (ix, iz)-(ix + 1, iz + 1) diagonal.
struct NavHeightfield {
    vec3 origin{0};              // world position of vertex (0, 0) at height 0
    float sizeX = 0, sizeZ = 0;  // world units
    int resolution = 0;          // vertices per side; 0 means no ground
    std::vector<float> heights;  // resolution * resolution, row by row along z

    float Height(int ix, int iz) const { return heights[size_t(iz) * size_t(resolution) + size_t(ix)]; }
    // The world height of the surface over (x, z), held to the grid's edges; origin.y without ground.
    float HeightAt(float x, float z) const;
};

// An oriented box: centre, half extents along its own axes, rotation.
struct NavBox {
    vec3 center{0};
    vec3 halfExtents{0.5f};
    quat rotation{1, 0, 0, 0};
};

// An upright cylinder standing on `base` (its lowest point), `height` tall.
struct NavCylinder {
    vec3 base{0};
    float radius = 0.5f;
    float height = 2.0f;
};

struct NavBuildInput {
    NavHeightfield ground;
    std::vector<NavBox> boxes;
    std::vector<NavCylinder> cylinders;

    // World bounds of everything walkable (the ground); obstacles outside it do not matter.
    void Bounds(vec3& min, vec3& max) const;
};

// A 64-bit key of the input and settings: equal keys mean the same mesh.
uint64_t NavInputHash(const NavBuildInput& input, const NavSettings& settings);

}  // namespace wp
