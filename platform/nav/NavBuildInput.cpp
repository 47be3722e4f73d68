/*
 * Samples the ground heightfield, computes its bounds, and reduces the whole build input with its
 * settings to one 64-bit key.
 */
#include "platform/nav/NavBuildInput.h"

#include <algorithm>
#include <cstring>

namespace wp {

float NavHeightfield::HeightAt(float x, float z) const {
    // Below two vertices a side there is no quad to interpolate in, and too short an array would
    // be read past its end.
    if (resolution < 2 || heights.size() < size_t(resolution) * size_t(resolution)) return origin.y;
    const float last = float(resolution - 1);
    // Converts to grid units: with 5 vertices over 100 units, x 30 past the origin gives 1.2, so
    // cell 1 and tx 0.2.
    float fx = std::clamp((x - origin.x) / sizeX * last, 0.0f, last);
    float fz = std::clamp((z - origin.z) / sizeZ * last, 0.0f, last);
    // On the far edge fx equals last, and ix + 1 would leave the grid. Held to the last cell, 4 of
    // 5 vertices' span becomes ix 3 with tx 1.
    int ix = std::min(int(fx), resolution - 2), iz = std::min(int(fz), resolution - 2);
    float tx = fx - float(ix), tz = fz - float(iz);
    float h00 = Height(ix, iz), h10 = Height(ix + 1, iz), h01 = Height(ix, iz + 1), h11 = Height(ix + 1, iz + 1);
    // The same split as the triangles the mesh is built from.
    float h = tx >= tz ? h00 + (h10 - h00) * tx + (h11 - h10) * tz : h00 + (h11 - h01) * tx + (h01 - h00) * tz;
    return origin.y + h;
}

void NavBuildInput::Bounds(vec3& min, vec3& max) const {
    // Heights are relative to the origin, so without any the box is flat at origin.y.
    float lo = 0, hi = 0;
    if (!ground.heights.empty()) {
        auto [a, b] = std::minmax_element(ground.heights.begin(), ground.heights.end());
        lo = *a;
        hi = *b;
    }
    min = ground.origin + vec3(0, lo, 0);
    max = ground.origin + vec3(ground.sizeX, hi, ground.sizeZ);
}

namespace {

// FNV-1a over raw bytes; floats are hashed by their bit patterns, so any change counts.
struct Hasher {
    uint64_t h = 1469598103934665603ull;
    void Bytes(const void* data, size_t n) {
        auto* p = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < n; ++i) {
            h ^= p[i];
            h *= 1099511628211ull;
        }
    }
    // Hashes padding too if a type has it, which is why the structs below go in field by field.
    template <class T>
    void Value(const T& v) { Bytes(&v, sizeof v); }
};

}  // namespace

uint64_t NavInputHash(const NavBuildInput& input, const NavSettings& s) {
    Hasher h;
    const uint32_t formatVersion = 5;  // bump when the build itself changes
    h.Value(formatVersion);
    h.Value(s.agentRadius), h.Value(s.agentHeight), h.Value(s.agentClimb), h.Value(s.agentMaxSlope);
    h.Value(s.cellSize), h.Value(s.cellHeight), h.Value(s.tileCells);
    h.Value(s.detailSampleDistance), h.Value(s.detailSampleMaxError);
    const NavHeightfield& g = input.ground;
    h.Value(g.origin), h.Value(g.sizeX), h.Value(g.sizeZ), h.Value(g.resolution);
    uint64_t n = g.heights.size();
    // Each count goes in ahead of its items, so entries of one list cannot pass for those of the
    // next. Order counts as well: the same boxes listed differently give another key.
    h.Value(n);
    if (n) h.Bytes(g.heights.data(), n * sizeof(float));
    n = input.boxes.size();
    h.Value(n);
    for (const NavBox& b : input.boxes) h.Value(b.center), h.Value(b.halfExtents), h.Value(b.rotation);
    n = input.cylinders.size();
    h.Value(n);
    for (const NavCylinder& c : input.cylinders) h.Value(c.base), h.Value(c.radius), h.Value(c.height);
    return h.h;
}

}  // namespace wp
