/*
 * Holds a square grid of heights and answers height and normal queries at world positions.
 * Generate and SetHeights replace the grid and raise the version that readers compare. Queries go
 * from world position to grid coordinates, then blend the corners of one triangle. Cell sizes
 * divide by resolution minus one, so resolution must be at least 2 before any query.
 */
#include "platform/physics/Terrain.h"

#include <algorithm>
#include <cmath>

namespace wp {

void Terrain::Describe(TypeBuilder<Terrain>& t) {
    t.Field("sizeX", &Terrain::sizeX, Between(0.01, 100000, "metres"));
    t.Field("sizeZ", &Terrain::sizeZ, Between(0.01, 100000, "metres"));
    // 2049 a side is 4 million vertices for physics, navigation and the drawn mesh each.
    t.Field("resolution", &Terrain::resolution, Between(2, Terrain::kMaxResolution, "vertices a side"));
    t.Field("heights", &Terrain::heights, Between(-10000, 10000, "metres"));
    t.NoState();
}

void Terrain::OnCreate() { Validate(); }

void Terrain::Validate() {
    resolution = std::clamp(resolution, 2, kMaxResolution);
    // Surplus heights are cut off the end and missing ones become 0; rows are not rearranged for a
    // different resolution.
    heights.resize(static_cast<size_t>(resolution) * resolution, 0.0f);
}

void Terrain::Generate(int vertsPerSide, const std::function<float(float, float)>& height) {
    // Set before the loop, since the cell sizes passed to `height` depend on it.
    resolution = std::clamp(vertsPerSide, 2, kMaxResolution);
    heights.assign(static_cast<size_t>(resolution) * resolution, 0.0f);
    for (int z = 0; z < resolution; ++z)
        for (int x = 0; x < resolution; ++x)
            heights[static_cast<size_t>(z) * resolution + x] = height(x * CellSizeX(), z * CellSizeZ());
    ++version_;
}

void Terrain::SetHeights(int vertsPerSide, std::vector<float> values) {
    resolution = std::clamp(vertsPerSide, 2, kMaxResolution);
    heights = std::move(values);
    Validate();
    ++version_;
}

// Only the position counts: rotating or scaling the object does not turn or stretch these queries.
vec3 Terrain::Origin() const { return Object() ? Object()->transform.Position() : vec3(0); }

float Terrain::Height(int ix, int iz) const {
    if (heights.empty()) return 0;
    ix = std::clamp(ix, 0, resolution - 1);
    iz = std::clamp(iz, 0, resolution - 1);
    return heights[static_cast<size_t>(iz) * resolution + ix];
}

float Terrain::HeightAt(float worldX, float worldZ) const {
    vec3 o = Origin();
    float fx = std::clamp((worldX - o.x) / CellSizeX(), 0.0f, float(resolution - 1));
    float fz = std::clamp((worldZ - o.z) / CellSizeZ(), 0.0f, float(resolution - 1));
    // Stops one short of the last vertex so that ix + 1 exists. At resolution 129, the far edge
    // has fx 128, giving ix 127 and tx 1.
    int ix = std::min(int(fx), resolution - 2);
    int iz = std::min(int(fz), resolution - 2);
    float tx = fx - ix, tz = fz - iz;
    // For example, h00 = 0, h10 = 4, h11 = 6 at tx 0.75, tz 0.5 gives 0 + 3 + 1 = 4.
    float h00 = Height(ix, iz), h10 = Height(ix + 1, iz), h01 = Height(ix, iz + 1), h11 = Height(ix + 1, iz + 1);
    // Each quad is split along its (0,0)-(1,1) diagonal.
    float h = tx >= tz ? h00 + (h10 - h00) * tx + (h11 - h10) * tz : h00 + (h11 - h01) * tx + (h01 - h00) * tz;
    return o.y + h;
}

vec3 Terrain::NormalAt(float worldX, float worldZ) const {
    float dx = CellSizeX() * 0.5f, dz = CellSizeZ() * 0.5f;
    float hL = HeightAt(worldX - dx, worldZ), hR = HeightAt(worldX + dx, worldZ);
    float hD = HeightAt(worldX, worldZ - dz), hU = HeightAt(worldX, worldZ + dz);
    // The samples lie one cell apart. With 10-metre cells, hL = 1 and hR = 3 give x = -0.2 before
    // normalizing, leaning towards the lower side.
    return glm::normalize(vec3((hL - hR) / (2 * dx), 1.0f, (hD - hU) / (2 * dz)));
}

float Terrain::MinHeight() const {
    // Relative to the object's y, unlike HeightAt, which adds it.
    return heights.empty() ? 0 : *std::min_element(heights.begin(), heights.end());
}

float Terrain::MaxHeight() const {
    return heights.empty() ? 0 : *std::max_element(heights.begin(), heights.end());
}

}  // namespace wp
