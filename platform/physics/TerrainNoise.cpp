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
    // The rim: a smooth rise over the last rimWidth metres, its crest made
    // uneven by the hills' noise so it reads as mountains, not a bowl.
    float edge = std::min({x, sizeX - x, z, sizeZ - z});
    float t = std::clamp(1 - edge / std::max(rimWidth, 1e-3f), 0.0f, 1.0f);
    float peaks = 0.75f + 0.25f * stb_perlin_noise3(x / 90 + offset, 2.5f, z / 90, 0, 0, 0);
    return land + rimHeight * t * t * (3 - 2 * t) * peaks;
}

void TerrainNoise::Generate() {
    Terrain* terrain = GetComponent<Terrain>();
    if (!terrain) {
        Log::Error(Object()->Name() + ": TerrainNoise: no Terrain on this object to fill");
        return;
    }
    int n = std::clamp(resolution, 2, 2049);
    if (n != resolution) Log::Error(Object()->Name() + ": TerrainNoise: resolution must be 2-2049, using " + std::to_string(n));
    const float sx = terrain->sizeX, sz = terrain->sizeZ;
    terrain->Generate(n, [&](float x, float z) { return std::max(0.0f, HeightAt(x, z, sx, sz)); });
}

void TerrainNoise::OnCreate() { Generate(); }

}  // namespace wp
