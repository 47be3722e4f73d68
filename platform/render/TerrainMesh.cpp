/*
 * Turns a height grid into one vertex array plus index ranges with bounds, so a chunk of terrain
 * can be drawn or skipped on its own. The vertices come first, one per grid sample; the chunk
 * loops then index them and read their heights back for the bounds. Neighbouring chunks share
 * their border vertices, so no seam opens between them.
 */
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

}  // namespace

TerrainMeshData BuildTerrainMesh(const Terrain& terrain, int cellsPerChunk, const TerrainColours& colours) {
    TerrainMeshData out;
    const int n = terrain.resolution;
    // Too small a grid or too few heights gives a mesh with no vertices and no chunks.
    if (n < 2 || terrain.heights.size() < size_t(n) * size_t(n)) return out;
    // Vertex numbers are 32-bit indices.
    if (size_t(n) * size_t(n) > size_t(UINT32_MAX)) return out;
    cellsPerChunk = std::max(cellsPerChunk, 1);
    const vec3 origin = terrain.Origin();
    const float cx = terrain.CellSizeX(), cz = terrain.CellSizeZ();
    const float lo = terrain.MinHeight(), hi = terrain.MaxHeight();
    // The floor keeps level ground from dividing by zero; `rel` is then 0 everywhere.
    const float range = std::max(hi - lo, 0.001f);

    out.mesh.vertices.resize(size_t(n) * size_t(n));
    for (int z = 0; z < n; ++z)
        for (int x = 0; x < n; ++x) {
            float h = terrain.Height(x, z);
            // Central differences over the grid give the smooth vertex normal.
            float dx = (terrain.Height(x + 1, z) - terrain.Height(x - 1, z)) / (cx * float(std::min(x + 1, n - 1) - std::max(x - 1, 0)));
            // The divisor counts the cells really spanned: two inside the grid, one at an edge.
            float dz = (terrain.Height(x, z + 1) - terrain.Height(x, z - 1)) / (cz * float(std::min(z + 1, n - 1) - std::max(z - 1, 0)));
            vec3 normal = glm::normalize(vec3(-dx, 1, -dz));
            float rel = (h - lo) / range;
            vec4 c = Mix(colours.grass, colours.dryGrass, (rel - colours.dryAbove) / 0.2f);
            // Sand is full up to `sandBelow` units above the lowest point and gone one unit
            // higher. Rock is mixed in afterwards, so steep ground hides sand too.
            c = Mix(colours.sand, c, (h - lo - colours.sandBelow) / 1.0f);
            c = Mix(c, colours.rock, (colours.rockSlope - normal.y) / 0.08f);
            c *= 0.92f + 0.16f * Hash(x, z);
            // The brightness factor, 0.92 to 1.08, scaled alpha as well.
            c.w = 1;
            out.mesh.vertices[size_t(z) * n + x] = {origin + vec3(float(x) * cx, h, float(z) * cz), normal, c};
        }

    const int cells = n - 1;
    // The last chunk in a row or column takes what is left: 9 cells at 4 per chunk give 4, 4 and
    // 1.
    for (int z0 = 0; z0 < cells; z0 += cellsPerChunk)
        for (int x0 = 0; x0 < cells; x0 += cellsPerChunk) {
            TerrainChunk chunk;
            chunk.firstIndex = uint32_t(out.mesh.indices.size());
            float mn = 1e30f, mx = -1e30f;
            int z1 = std::min(z0 + cellsPerChunk, cells), x1 = std::min(x0 + cellsPerChunk, cells);
            for (int z = z0; z < z1; ++z)
                for (int x = x0; x < x1; ++x) {
                    // With n = 5, cell x = 2, z = 1 has corners 7, 8, 12 and 13, giving triangles
                    // 7, 12, 13 and 7, 13, 8, both counter-clockwise from above.
                    uint32_t i00 = uint32_t(size_t(z) * size_t(n) + size_t(x));
                    uint32_t i10 = i00 + 1, i01 = i00 + uint32_t(n), i11 = i01 + 1;
                    // Split along the (0,0)-(1,1) diagonal, as the collider does.
                    out.mesh.indices.insert(out.mesh.indices.end(), {i00, i01, i11, i00, i11, i10});
                }
            // Inclusive, unlike the cell loops: the far row and column of vertices belong to this
            // chunk's triangles.
            for (int z = z0; z <= z1; ++z)
                for (int x = x0; x <= x1; ++x) {
                    float h = out.mesh.vertices[size_t(z) * n + x].position.y;
                    mn = std::min(mn, h);
                    mx = std::max(mx, h);
                }
            chunk.indexCount = uint32_t(out.mesh.indices.size()) - chunk.firstIndex;
            chunk.boundsMin = origin + vec3(float(x0) * cx, 0, float(z0) * cz);
            // `mn` already contains the origin's height, so it replaces y instead of being added.
            chunk.boundsMin.y = mn;
            chunk.boundsMax = origin + vec3(float(x1) * cx, 0, float(z1) * cz);
            chunk.boundsMax.y = mx;
            out.chunks.push_back(chunk);
        }
    return out;
}

}  // namespace wp
