#include "platform/render/TerrainMesh.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/physics/Terrain.h"

namespace wp {

namespace {

// Cheap per-vertex variation so large grass areas are not one flat colour.
float Hash(int x, int z) {
    uint32_t h = uint32_t(x) * 374761393u + uint32_t(z) * 668265263u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return float(h & 0xffff) / 65535.0f;
}

vec4 Mix(vec4 a, vec4 b, float t) { return a + (b - a) * std::clamp(t, 0.0f, 1.0f); }

// `h` in world metres, `lo` and `range` the terrain's, `variation` 0-1.
vec4 GroundColour(const TerrainColours& colours, float h, float lo, float range, vec3 normal, float variation) {
    float rel = (h - lo) / range;
    vec4 c = Mix(colours.grass, colours.dryGrass, (rel - colours.dryAbove) / 0.2f);
    c = Mix(colours.sand, c, (h - lo - colours.sandBelow) / 1.0f);
    // Bare rock on the steep, and on the mountains' heights whatever their slope.
    c = Mix(c, colours.rock, std::max((colours.rockSlope - normal.y) / 0.08f, (rel - colours.rockAbove) / 0.05f));
    c = Mix(c, colours.snow, std::min((rel - colours.snowAbove) / 0.06f, (normal.y - colours.snowSlope) / 0.1f));
    c *= 0.92f + 0.16f * variation;
    c.w = 1;
    return c;
}

// Rings of points round the terrain, each a square `out` metres beyond its
// edges with the same number of points per side, joined ring to ring. The
// innermost ring stands on the edge a little under its lowest ground nearby,
// so the land's own edge hides the seam; the others take the skirt's heights.
void AddSkirt(const Terrain& terrain, const TerrainSkirt& skirt, const TerrainColours& colours, float lo, float range,
              TerrainMeshData& out) {
    const float sx = terrain.sizeX, sz = terrain.sizeZ;
    const vec3 origin = terrain.Origin();
    const float step = std::max(skirt.step, 1.0f), width = std::max(skirt.width, 1.0f);
    const int along[4] = {std::max(1, int(std::lround(sx / step))), std::max(1, int(std::lround(sz / step))),
                          std::max(1, int(std::lround(sx / step))), std::max(1, int(std::lround(sz / step)))};
    const int perRing = along[0] + along[1] + along[2] + along[3];
    const float rings[] = {0, 0.2f, 0.5f, 1};
    constexpr int kRings = 4;
    constexpr float kTuck = 2;  // metres the inner ring lies under the edge's lowest ground beside it
    const uint32_t first = uint32_t(out.mesh.vertices.size());
    auto point = [&](int i, float d) {
        const vec2 corners[5] = {{-d, -d}, {sx + d, -d}, {sx + d, sz + d}, {-d, sz + d}, {-d, -d}};
        int side = 0;
        while (i >= along[side]) i -= along[side++];
        return corners[side] + (corners[side + 1] - corners[side]) * (float(i) / float(along[side]));
    };
    for (int r = 0; r < kRings; ++r)
        for (int i = 0; i < perRing; ++i) {
            vec2 p = point(i, rings[r] * width);
            float h;
            if (r == 0) {
                // Under the land's edge along the whole stretch to either neighbour.
                vec2 a = point((i + perRing - 1) % perRing, 0), b = point((i + 1) % perRing, 0);
                h = 1e30f;
                for (vec2 end : {a, b})
                    for (float t = 0; t <= 1; t += 1.0f / 64)
                        h = std::min(h, terrain.HeightAt(origin.x + p.x + (end.x - p.x) * t, origin.z + p.y + (end.y - p.y) * t));
                h -= kTuck;
            } else {
                h = skirt.height(p.x, p.y);
            }
            out.mesh.vertices.push_back({origin + vec3(p.x, h, p.y), vec3(0), vec4(1)});
        }
    // Quads in runs along the ring, each run its own chunk for culling.
    constexpr int kRun = 4;
    std::vector<vec3> normals(size_t(kRings) * perRing, vec3(0));
    for (int i0 = 0; i0 < perRing; i0 += kRun) {
        TerrainChunk chunk;
        chunk.firstIndex = uint32_t(out.mesh.indices.size());
        chunk.boundsMin = vec3(1e30f);
        chunk.boundsMax = vec3(-1e30f);
        for (int i = i0; i < std::min(i0 + kRun, perRing); ++i)
            for (int r = 0; r + 1 < kRings; ++r) {
                const uint32_t v[4] = {uint32_t(r * perRing + i), uint32_t(r * perRing + (i + 1) % perRing),
                                       uint32_t((r + 1) * perRing + (i + 1) % perRing), uint32_t((r + 1) * perRing + i)};
                // Wound as the land's own triangles, facing up.
                for (uint32_t k : {v[0], v[1], v[2], v[0], v[2], v[3]}) out.mesh.indices.push_back(first + k);
                for (uint32_t k : v) {
                    vec3 q = out.mesh.vertices[first + k].position;
                    chunk.boundsMin = glm::min(chunk.boundsMin, q);
                    chunk.boundsMax = glm::max(chunk.boundsMax, q);
                }
                for (int t = 0; t < 2; ++t) {
                    const uint32_t a = v[0], b = v[t == 0 ? 1 : 2], c = v[t == 0 ? 2 : 3];
                    vec3 pa = out.mesh.vertices[first + a].position;
                    vec3 n = glm::cross(out.mesh.vertices[first + b].position - pa, out.mesh.vertices[first + c].position - pa);
                    for (uint32_t k : {a, b, c}) normals[k] += n;
                }
            }
        chunk.indexCount = uint32_t(out.mesh.indices.size()) - chunk.firstIndex;
        out.chunks.push_back(chunk);
    }
    for (size_t k = 0; k < normals.size(); ++k) {
        MeshVertex& v = out.mesh.vertices[first + k];
        v.normal = glm::length(normals[k]) > 0 ? glm::normalize(normals[k]) : vec3(0, 1, 0);
        v.color = GroundColour(colours, v.position.y, lo, range, v.normal, Hash(int(k), 7919));
    }
}

}  // namespace

TerrainMeshData BuildTerrainMesh(const Terrain& terrain, int cellsPerChunk, const TerrainColours& colours,
                                 const TerrainSkirt* skirt) {
    TerrainMeshData out;
    const int n = terrain.resolution;
    if (n < 2 || terrain.heights.size() < size_t(n) * size_t(n)) return out;
    // Vertex numbers are 32-bit indices.
    if (size_t(n) * size_t(n) > size_t(UINT32_MAX)) return out;
    cellsPerChunk = std::max(cellsPerChunk, 1);
    const vec3 origin = terrain.Origin();
    const float cx = terrain.CellSizeX(), cz = terrain.CellSizeZ();
    const float lo = terrain.MinHeight(), hi = terrain.MaxHeight();
    const float range = std::max(hi - lo, 0.001f);

    out.mesh.vertices.resize(size_t(n) * size_t(n));
    for (int z = 0; z < n; ++z)
        for (int x = 0; x < n; ++x) {
            float h = terrain.Height(x, z);
            // Central differences over the grid give the smooth vertex normal.
            float dx = (terrain.Height(x + 1, z) - terrain.Height(x - 1, z)) / (cx * float(std::min(x + 1, n - 1) - std::max(x - 1, 0)));
            float dz = (terrain.Height(x, z + 1) - terrain.Height(x, z - 1)) / (cz * float(std::min(z + 1, n - 1) - std::max(z - 1, 0)));
            vec3 normal = glm::normalize(vec3(-dx, 1, -dz));
            vec4 c = GroundColour(colours, h, lo, range, normal, Hash(x, z));
            out.mesh.vertices[size_t(z) * n + x] = {origin + vec3(float(x) * cx, h, float(z) * cz), normal, c};
        }

    const int cells = n - 1;
    for (int z0 = 0; z0 < cells; z0 += cellsPerChunk)
        for (int x0 = 0; x0 < cells; x0 += cellsPerChunk) {
            TerrainChunk chunk;
            chunk.firstIndex = uint32_t(out.mesh.indices.size());
            float mn = 1e30f, mx = -1e30f;
            int z1 = std::min(z0 + cellsPerChunk, cells), x1 = std::min(x0 + cellsPerChunk, cells);
            for (int z = z0; z < z1; ++z)
                for (int x = x0; x < x1; ++x) {
                    uint32_t i00 = uint32_t(size_t(z) * size_t(n) + size_t(x));
                    uint32_t i10 = i00 + 1, i01 = i00 + uint32_t(n), i11 = i01 + 1;
                    // Split along the (0,0)-(1,1) diagonal, as the collider does.
                    out.mesh.indices.insert(out.mesh.indices.end(), {i00, i01, i11, i00, i11, i10});
                }
            for (int z = z0; z <= z1; ++z)
                for (int x = x0; x <= x1; ++x) {
                    float h = out.mesh.vertices[size_t(z) * n + x].position.y;
                    mn = std::min(mn, h);
                    mx = std::max(mx, h);
                }
            chunk.indexCount = uint32_t(out.mesh.indices.size()) - chunk.firstIndex;
            chunk.boundsMin = origin + vec3(float(x0) * cx, 0, float(z0) * cz);
            chunk.boundsMin.y = mn;
            chunk.boundsMax = origin + vec3(float(x1) * cx, 0, float(z1) * cz);
            chunk.boundsMax.y = mx;
            out.chunks.push_back(chunk);
        }
    if (skirt && skirt->height) AddSkirt(terrain, *skirt, colours, lo, range, out);
    return out;
}

}  // namespace wp
