#include "platform/physics/TerrainNoise.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"
#include "platform/physics/Terrain.h"

// The noise under its own names, so this copy never clashes with another
// program part that builds the same header.
#define stb_perlin_noise3 wp_terrain_perlin_noise3
#define stb_perlin_noise3_seed wp_terrain_perlin_noise3_seed
#define stb_perlin_ridge_noise3 wp_terrain_perlin_ridge_noise3
#define stb_perlin_fbm_noise3 wp_terrain_perlin_fbm_noise3
#define stb_perlin_turbulence_noise3 wp_terrain_perlin_turbulence_noise3
#define stb_perlin_noise3_wrap_nonpow2 wp_terrain_perlin_noise3_wrap_nonpow2
#define stb_perlin_noise3_internal wp_terrain_perlin_noise3_internal
#define STB_PERLIN_IMPLEMENTATION
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#endif
#include <stb/stb_perlin.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace wp {

void TerrainNoise::Describe(TypeBuilder<TerrainNoise>& t) {
    t.Field("seed", &TerrainNoise::seed, AnyValue("noise seed"));
    t.Field("resolution", &TerrainNoise::resolution, Between(2, Terrain::kMaxResolution, "vertices a side"));
    // Together at most 7 km of relief: the heights stay within the terrain's own range.
    t.Field("baseHeight", &TerrainNoise::baseHeight, Between(-1000, 1000, "metres"));
    t.Field("hillHeight", &TerrainNoise::hillHeight, Between(0, 5000, "metres"));
    t.Field("hillScale", &TerrainNoise::hillScale, Between(0.1, 1e5, "metres"));
    t.Field("detailHeight", &TerrainNoise::detailHeight, Between(0, 1000, "metres"));
    t.Field("detailScale", &TerrainNoise::detailScale, Between(0.1, 1e5, "metres"));
    t.Field("basinDepth", &TerrainNoise::basinDepth, Between(0, 1000, "metres"));
    t.Field("basinRadius", &TerrainNoise::basinRadius, Between(0.1, 1e5, "metres"));
    t.Field("basinCenter", &TerrainNoise::basinCenter, Between(-10, 10, "shares of the terrain's size"));
    t.Field("rimHeight", &TerrainNoise::rimHeight, Between(0, 5000, "metres"));
    t.Field("rimWidth", &TerrainNoise::rimWidth, Between(0.1, 1e5, "metres"));
    t.NoState();
}

float TerrainNoise::HeightAt(float x, float z, float sizeX, float sizeZ) const {
    const float offset = std::fmod(float(seed), 97.0f);
    float hs = std::max(hillScale, 1e-3f), ds = std::max(detailScale, 1e-3f);
    float hills = stb_perlin_fbm_noise3(x / hs + offset, 0.5f, z / hs, 2.0f, 0.5f, 4);
    float detail = stb_perlin_noise3(x / ds, 1.5f, z / ds + offset, 0, 0, 0);
    float cx = x - sizeX * basinCenter.x, cz = z - sizeZ * basinCenter.y;
    float r = std::max(basinRadius, 1e-3f);
    float basin = std::exp(-(cx * cx + cz * cz) / (2 * r * r));
    float land = baseHeight + hillHeight * (0.5f + 0.5f * hills) * 0.8f + detailHeight * detail - basinDepth * basin;
    if (rimHeight <= 0) return land;
    return land + RimRise(x, z, sizeX, sizeZ);
}

namespace {

float Smooth(float v) {
    v = std::clamp(v, 0.0f, 1.0f);
    return v * v * (3 - 2 * v);
}

// Metres inside a square whose corners are rounded with `radius`: the plain
// distance to the nearest side, except round the corners, where a sharp
// crease would leave a valley gentle enough to walk up. Negative outside.
float InsideRoundedSquare(float x, float z, float sizeX, float sizeZ, float radius) {
    float hx = sizeX / 2, hz = sizeZ / 2;
    radius = std::min({radius, hx, hz});
    float qx = std::abs(x - hx) - (hx - radius), qz = std::abs(z - hz) - (hz - radius);
    if (qx > 0 && qz > 0) return radius - std::sqrt(qx * qx + qz * qz);
    return std::min(hx - std::abs(x - hx), hz - std::abs(z - hz));
}

}  // namespace

float TerrainNoise::RimRise(float x, float z, float sizeX, float sizeZ) const {
    const float offset = std::fmod(float(seed), 97.0f);
    const float width = std::max(rimWidth, 1e-3f);
    // The cliff's line wanders in and out, so the ring reads as a range, not a wall.
    // Small wanders break its face into buttresses and gullies.
    float wander = kRimWander * width * stb_perlin_noise3(x / 140 + offset, 3.5f, z / 140, 0, 0, 0) +
                   0.4f * kRimWander * width * stb_perlin_noise3(x / 30, 5.5f, z / 30 + offset, 0, 0, 0);
    float u = 1 - (InsideRoundedSquare(x, z, sizeX, sizeZ, kRimCorner * width) + wander) / width;
    // Foothills, then a cliff far steeper than anything walks, then the peaks.
    // The peaks' noise shapes only the heights above the cliff's top, so it
    // never eases the cliff itself.
    float foot = kRimFoot * Smooth(u / kRimCliffFrom);
    float cliff = (kRimCliffTop - kRimFoot) * Smooth((u - kRimCliffFrom) / (kRimCliffTo - kRimCliffFrom));
    float peaks = 0.55f + 0.45f * stb_perlin_noise3(x / 70 + offset, 2.5f, z / 70, 0, 0, 0);
    // Beyond the land's edge (drawn only) the range goes on rising to higher peaks.
    float summit = (1 - kRimCliffTop) * peaks * Smooth((u - kRimCliffTo) / (1 - kRimCliffTo));
    float range = 0.8f + 0.4f * stb_perlin_noise3(x / 160 + offset, 4.5f, z / 160, 0, 0, 0);
    // Measured from the square's own edge: the land's corners outside the
    // rounded line stay at the peaks' height.
    float ox = std::max(std::abs(x - sizeX / 2) - sizeX / 2, 0.0f), oz = std::max(std::abs(z - sizeZ / 2) - sizeZ / 2, 0.0f);
    float beyond = std::sqrt(ox * ox + oz * oz) / width * kRimBeyondRise * range;
    return rimHeight * (foot + cliff + summit + beyond);
}

void TerrainNoise::Generate() {
    Terrain* terrain = GetComponent<Terrain>();
    if (!terrain) {
        Log::Error(Object()->Name() + ": TerrainNoise: no Terrain on this object to fill");
        return;
    }
    // Terrain::Generate clamps to the same range; doing it here first lets the change be logged.
    int n = std::clamp(resolution, 2, 2049);
    if (n != resolution) Log::Error(Object()->Name() + ": TerrainNoise: resolution must be 2-2049, using " + std::to_string(n));
    const float sx = terrain->sizeX, sz = terrain->sizeZ;
    terrain->Generate(n, [&](float x, float z) { return std::max(0.0f, HeightAt(x, z, sx, sz)); });
}

// A Terrain::OnCreate that runs after this finds the grid already at the right size and leaves the
// heights as they are.
void TerrainNoise::OnCreate() { Generate(); }

}  // namespace wp
