/*
 * Gives the build its vertical and horizontal extent and reduces its input to one key. Bounds
 * looks at the ground alone. NavInputHash feeds settings, ground and obstacles through one running
 * hash in a fixed order, so the order of obstacles in their lists counts too.
 */
#include "platform/nav/NavBuildInput.h"

#include <algorithm>
#include <cstring>

namespace wp {

void NavBuildInput::Bounds(vec3& min, vec3& max) const {
    float lo = 0, hi = 0;
    // Without heights the range stays 0 to 0, as there is no element to dereference.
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
    template <class T>
    void Value(const T& v) { Bytes(&v, sizeof v); }
};

}  // namespace

uint64_t NavInputHash(const NavBuildInput& input, const NavSettings& s) {
    Hasher h;
    const uint32_t formatVersion = 1;  // bump when the build itself changes
    h.Value(formatVersion);
    h.Value(s.agentRadius), h.Value(s.agentHeight), h.Value(s.agentClimb), h.Value(s.agentMaxSlope);
    h.Value(s.cellSize), h.Value(s.cellHeight), h.Value(s.tileCells);
    h.Value(s.detailSampleDistance), h.Value(s.detailSampleMaxError);
    const NavHeightfield& g = input.ground;
    h.Value(g.origin), h.Value(g.sizeX), h.Value(g.sizeZ), h.Value(g.resolution);
    // Each list is preceded by its length, so neighbouring lists cannot run together: one box is
    // 10 floats and one cylinder 5, so two cylinders could otherwise feed the same bytes as one
    // box.
    uint64_t n = g.heights.size();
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
