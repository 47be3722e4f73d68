#pragma once
// A terrain: a square grid of heights that physics (its collider), navigation
// (its walkable surface) and rendering all read. The grid starts at the
// object's position (its minimum x and z corner) and spans sizeX by sizeZ.
// It belongs on the "Ground" layer.

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/core/Component.h"

namespace wp {

class Terrain : public Component {
    WP_COMPONENT(Terrain)

    static void Describe(TypeBuilder<Terrain>& t);

    static constexpr int kMaxResolution = 2049;

    float sizeX = 1280;          // metres along x
    float sizeZ = 1280;          // metres along z
    int resolution = 129;        // vertices per side, 2 to kMaxResolution (code asking more gets the most)
    std::vector<float> heights;  // resolution x resolution, row by row along z, in metres

    // Fills the grid from a function of world-relative (x, z), measured from the corner.
    void Generate(int vertsPerSide, const std::function<float(float x, float z)>& height);
    void SetHeights(int vertsPerSide, std::vector<float> values);

    // Height of the surface (the two triangles of each quad, as physics sees it)
    // at a world position; outside the grid the nearest edge is used.
    float HeightAt(float worldX, float worldZ) const;
    vec3 NormalAt(float worldX, float worldZ) const;
    float Height(int ix, int iz) const;  // grid vertex, clamped indices
    float CellSizeX() const { return sizeX / float(resolution - 1); }
    float CellSizeZ() const { return sizeZ / float(resolution - 1); }
    vec3 Origin() const;  // world position of vertex (0, 0) at height 0
    float MinHeight() const;
    float MaxHeight() const;
    // Bumped whenever the heights change, so readers know to rebuild.
    uint64_t Version() const { return version_; }

protected:
    void OnCreate() override;

private:
    void Validate();
    uint64_t version_ = 1;
};

}  // namespace wp
