#include "platform/nav/NavMeshBuilder.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>
#include <thread>

#include <DetourAlloc.h>
#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include "platform/nav/NavDetailMesh.h"

namespace wp {

NavMeshData::NavMeshData(NavMeshData&& other) noexcept { *this = std::move(other); }

NavMeshData& NavMeshData::operator=(NavMeshData&& other) noexcept {
    if (this != &other) {
        Clear();
        params = other.params;
        tiles = std::move(other.tiles);
        errors = std::move(other.errors);
        other.tiles.clear();
    }
    return *this;
}

NavMeshData::~NavMeshData() { Clear(); }

void NavMeshData::Clear() {
    for (NavTileData& t : tiles) dtFree(t.data);
    tiles.clear();
}

namespace {

// Polygon flag every walkable polygon carries; the query filter asks for it.
constexpr unsigned short kWalkFlag = 1;
// Tiles that 32-bit polygon references can number with at least 8 bits for
// each tile's polygons and 10 for the salt.
constexpr double kMaxTiles = double(1 << 14);
// How far from the origin, in cells, the world may reach: floats there still
// tell a sixteenth of a cell apart. Further out Recast's clipping of triangles
// into cells overruns its buffers (a stack smashed at 333 km with half-metre cells).
constexpr float kReachCells = float(1 << 19);
// Metres between detail samples that stands for none (see MakeLayout).
constexpr float kNoDetailSamples = 1e6f;
// Voxel columns of all tiles together, borders included: a 1280 m world at
// quarter-metre cells. Each costs about a microsecond of build; a world of fine
// cells beyond this would hold the first frame for minutes.
constexpr double kMaxColumns = double(1 << 25);

// Recast's own objects, freed whichever way a tile build ends.
struct TileScratch {
    rcHeightfield* hf = nullptr;
    rcCompactHeightfield* chf = nullptr;
    rcContourSet* cset = nullptr;
    rcPolyMesh* pmesh = nullptr;
    rcPolyMeshDetail* dmesh = nullptr;
    ~TileScratch() {
        rcFreeHeightField(hf);
        rcFreeCompactHeightfield(chf);
        rcFreeContourSet(cset);
        rcFreePolyMesh(pmesh);
        rcFreePolyMeshDetail(dmesh);
    }
};

struct Layout {
    rcConfig cfg{};
    vec3 worldMin{0}, worldMax{0};
    float tileWorld = 0;
    // Counted in doubles: a wide world of small tiles must give "too many", not wrap around.
    double tilesAcrossX = 1, tilesAcrossZ = 1;
    int tilesX = 0, tilesZ = 0;  // set once TooLarge passed
};

Layout MakeLayout(const NavBuildInput& input, const NavSettings& s) {
    Layout l;
    rcConfig& c = l.cfg;
    c.cs = s.cellSize;
    c.ch = s.cellHeight;
    c.walkableSlopeAngle = s.agentMaxSlope;
    c.walkableHeight = int(std::ceil(s.agentHeight / c.ch));
    // The ground is all that is walked on, so the rise from one cell to the
    // next on the steepest walkable slope is no step: the climb takes it in
    // (and a cell of height rounding), or Recast parts those cells and eats
    // holes into slopes just under the limit.
    const float slopeRise = c.cs * std::tan(std::clamp(s.agentMaxSlope, 0.0f, 89.0f) * 3.14159265f / 180.0f);
    c.walkableClimb = std::max(int(std::floor(s.agentClimb / c.ch)), int(std::ceil(slopeRise / c.ch)) + 1);
    c.walkableRadius = int(std::ceil(s.agentRadius / c.cs));
    c.maxEdgeLen = int(12.0f / c.cs);
    c.maxSimplificationError = 1.3f;
    c.minRegionArea = 8 * 8;
    c.mergeRegionArea = 20 * 20;
    c.maxVertsPerPoly = 6;
    c.tileSize = std::max(s.tileCells, 8);
    c.borderSize = c.walkableRadius + 3;
    c.width = c.height = c.tileSize + c.borderSize * 2;
    // Recast's own "no samples", a distance of 0, leaves the hull of each polygon
    // empty and walks off its arrays (a segfault after gigabytes). A distance longer
    // than any tile adds no samples either, and keeps the hull.
    // Samples about one cell apart (seen from 1 to 1.05 cells on the game's
    // terrain) leave Recast's triangulation with dangling faces, after which it
    // indexes past its lists (an assertion, or a read past the end); from 1.5
    // cells on they build, so a shorter distance is raised to that.
    c.detailSampleDist = s.detailSampleDistance < 0.9f * c.cs ? kNoDetailSamples
                                                               : std::max(s.detailSampleDistance, 1.5f * c.cs);
    c.detailSampleMaxError = s.detailSampleMaxError;

    input.Bounds(l.worldMin, l.worldMax);
    l.worldMin.y -= 1.0f;
    l.worldMax.y += s.agentHeight + 1.0f;
    l.tileWorld = float(c.tileSize) * c.cs;
    l.tilesAcrossX = std::max(1.0, std::ceil(double(l.worldMax.x - l.worldMin.x) / l.tileWorld));
    l.tilesAcrossZ = std::max(1.0, std::ceil(double(l.worldMax.z - l.worldMin.z) / l.tileWorld));
    return l;
}

// "0.05 m", "262144 m": whole metres once they are many.
std::string Metres(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, v >= 100 ? "%.0f m" : "%g m", double(v));
    return buf;
}

// Why this world cannot be built with these cells (in float arithmetic, in
// tiles the references can number, in bounded time), or "" when it can.
std::string TooLarge(const Layout& l) {
    const rcConfig& c = l.cfg;
    const float reach = std::max({std::abs(l.worldMin.x), std::abs(l.worldMax.x), std::abs(l.worldMin.z),
                                  std::abs(l.worldMax.z)});
    if (!(reach <= c.cs * kReachCells))
        return "the world reaches " + Metres(reach) + " from the origin, too far for cells of " + Metres(c.cs) +
               " (at most " + Metres(c.cs * kReachCells) + ")";
    const float height = std::max(std::abs(l.worldMin.y), std::abs(l.worldMax.y));
    if (!(height <= c.ch * kReachCells))
        return "the world reaches " + Metres(height) + " above or below the origin, too far for cells " +
               Metres(c.ch) + " high (at most " + Metres(c.ch * kReachCells) + ")";
    const double tiles = l.tilesAcrossX * l.tilesAcrossZ;
    if (tiles > kMaxTiles)
        return "the world has too many tiles (" + std::to_string(int64_t(tiles)) +
               ") for 32-bit polygon references; use larger tiles";
    const double columns = tiles * double(c.width) * double(c.height);
    if (columns > kMaxColumns)
        return "the world needs " + std::to_string(int64_t(columns)) + " voxel columns (at most " +
               std::to_string(int64_t(kMaxColumns)) + "); use larger cells or a smaller world";
    return "";
}

int CeilLog2(unsigned v) {
    int bits = 0;
    while ((1u << bits) < v) ++bits;
    return bits;
}

// The ground triangles under [min, max] (x and z), counter-clockwise seen from
// above, split the same way as the terrain the physics sees.
void GroundTriangles(const NavHeightfield& g, float minX, float minZ, float maxX, float maxZ,
                     std::vector<float>& verts, std::vector<int>& tris) {
    verts.clear();
    tris.clear();
    if (g.resolution < 2 || g.heights.size() < size_t(g.resolution) * size_t(g.resolution)) return;
    const float cx = g.sizeX / float(g.resolution - 1), cz = g.sizeZ / float(g.resolution - 1);
    const int last = g.resolution - 2;  // last quad index
    int x0 = int(std::floor((minX - g.origin.x) / cx)), x1 = int(std::floor((maxX - g.origin.x) / cx));
    int z0 = int(std::floor((minZ - g.origin.z) / cz)), z1 = int(std::floor((maxZ - g.origin.z) / cz));
    if (x1 < 0 || z1 < 0 || x0 > last || z0 > last) return;
    x0 = std::clamp(x0, 0, last), x1 = std::clamp(x1, 0, last);
    z0 = std::clamp(z0, 0, last), z1 = std::clamp(z1, 0, last);
    const int w = x1 - x0 + 2;  // vertices per row
    for (int iz = z0; iz <= z1 + 1; ++iz)
        for (int ix = x0; ix <= x1 + 1; ++ix) {
            verts.push_back(g.origin.x + float(ix) * cx);
            verts.push_back(g.origin.y + g.Height(ix, iz));
            verts.push_back(g.origin.z + float(iz) * cz);
        }
    for (int qz = 0; qz <= z1 - z0; ++qz)
        for (int qx = 0; qx <= x1 - x0; ++qx) {
            int v00 = qz * w + qx, v10 = v00 + 1, v01 = v00 + w, v11 = v01 + 1;
            // (0,0) (1,1) (1,0) and (0,0) (0,1) (1,1): both have an upward normal.
            tris.insert(tris.end(), {v00, v11, v10, v00, v01, v11});
        }
}

// The footprint of an oriented box seen from above (convex, counter-clockwise) and its height range.
int BoxFootprint(const NavBox& b, float* out, float& minY, float& maxY) {
    vec2 pts[8];
    minY = 1e30f, maxY = -1e30f;
    for (int i = 0; i < 8; ++i) {
        vec3 corner((i & 1) ? b.halfExtents.x : -b.halfExtents.x, (i & 2) ? b.halfExtents.y : -b.halfExtents.y,
                    (i & 4) ? b.halfExtents.z : -b.halfExtents.z);
        vec3 p = b.center + b.rotation * corner;
        pts[i] = vec2(p.x, p.z);
        minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
    }
    // Monotone chain convex hull.
    std::sort(pts, pts + 8, [](vec2 a, vec2 c) { return a.x < c.x || (a.x == c.x && a.y < c.y); });
    auto cross = [](vec2 o, vec2 a, vec2 c) { return (a.x - o.x) * (c.y - o.y) - (a.y - o.y) * (c.x - o.x); };
    vec2 hull[16];
    int k = 0;
    for (int i = 0; i < 8; ++i) {
        while (k >= 2 && cross(hull[k - 2], hull[k - 1], pts[i]) <= 0) --k;
        hull[k++] = pts[i];
    }
    for (int i = 6, lower = k + 1; i >= 0; --i) {
        while (k >= lower && cross(hull[k - 2], hull[k - 1], pts[i]) <= 0) --k;
        hull[k++] = pts[i];
    }
    int n = k - 1;  // the last point repeats the first
    for (int i = 0; i < n; ++i) {
        out[i * 3 + 0] = hull[i].x;
        out[i * 3 + 1] = minY;
        out[i * 3 + 2] = hull[i].y;
    }
    return n;
}

// Builds one tile; returns false with a reason, or true with data (possibly none for an empty tile).
bool BuildTile(const NavBuildInput& input, const NavSettings& s, const Layout& l, int tx, int tz,
               rcContext& ctx, std::vector<float>& verts, std::vector<int>& tris, std::vector<unsigned char>& areas,
               NavTileData& out, std::string& error) {
    rcConfig cfg = l.cfg;
    const float border = float(cfg.borderSize) * cfg.cs;
    cfg.bmin[0] = l.worldMin.x + float(tx) * l.tileWorld - border;
    cfg.bmin[1] = l.worldMin.y;
    cfg.bmin[2] = l.worldMin.z + float(tz) * l.tileWorld - border;
    cfg.bmax[0] = l.worldMin.x + float(tx + 1) * l.tileWorld + border;
    cfg.bmax[1] = l.worldMax.y;
    cfg.bmax[2] = l.worldMin.z + float(tz + 1) * l.tileWorld + border;

    GroundTriangles(input.ground, cfg.bmin[0], cfg.bmin[2], cfg.bmax[0], cfg.bmax[2], verts, tris);
    if (tris.empty()) return true;

    TileScratch t;
    t.hf = rcAllocHeightfield();
    if (!t.hf || !rcCreateHeightfield(&ctx, *t.hf, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch)) {
        error = "out of memory for the voxel grid";
        return false;
    }
    const int nv = int(verts.size() / 3), nt = int(tris.size() / 3);
    areas.assign(size_t(nt), 0);
    rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, verts.data(), nv, tris.data(), nt, areas.data());
    if (!rcRasterizeTriangles(&ctx, verts.data(), nv, tris.data(), areas.data(), nt, *t.hf, cfg.walkableClimb)) {
        error = "rasterising the ground failed";
        return false;
    }
    // No ledge filter: on a heightfield a "ledge" is only ground that rises
    // more than a step across a cell's neighbours, i.e. a slope, which the
    // slope limit above already judges. The filter counted the rise over two
    // cells against one step and cut holes into banks of 20 degrees.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *t.hf);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *t.hf);

    t.chf = rcAllocCompactHeightfield();
    if (!t.chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *t.hf, *t.chf)) {
        error = "building the compact heightfield failed";
        return false;
    }
    rcFreeHeightField(t.hf);
    t.hf = nullptr;
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *t.chf)) {
        error = "eroding by the agent radius failed";
        return false;
    }

    // Obstacles, grown by the agent radius, and reaching down by the agent
    // height so nothing walks under a low one. Simplifying the outlines later
    // cuts corners by up to its error, so a thin trunk's mark is grown by that
    // too: else its hole of a cell or two was smoothed away, or cut into the
    // trunk, and agents walked through it.
    const float cornerCut = (cfg.maxSimplificationError + 0.5f) * cfg.cs;
    for (const NavCylinder& c : input.cylinders) {
        float r = c.radius + std::max(s.agentRadius, cornerCut);
        if (c.base.x + r < cfg.bmin[0] || c.base.x - r > cfg.bmax[0] || c.base.z + r < cfg.bmin[2] ||
            c.base.z - r > cfg.bmax[2])
            continue;
        float pos[3] = {c.base.x, c.base.y - s.agentHeight, c.base.z};
        rcMarkCylinderArea(&ctx, pos, r, c.height + s.agentHeight, RC_NULL_AREA, *t.chf);
    }
    for (const NavBox& b : input.boxes) {
        float foot[8 * 3], grown[32 * 3], minY, maxY;
        int n = BoxFootprint(b, foot, minY, maxY);
        if (n < 3) continue;
        int m = rcOffsetPoly(foot, n, s.agentRadius, grown, 32);
        if (m < 3) continue;
        float lo[2] = {1e30f, 1e30f}, hi[2] = {-1e30f, -1e30f};
        for (int i = 0; i < m; ++i) {
            lo[0] = std::min(lo[0], grown[i * 3]), hi[0] = std::max(hi[0], grown[i * 3]);
            lo[1] = std::min(lo[1], grown[i * 3 + 2]), hi[1] = std::max(hi[1], grown[i * 3 + 2]);
        }
        if (hi[0] < cfg.bmin[0] || lo[0] > cfg.bmax[0] || hi[1] < cfg.bmin[2] || lo[1] > cfg.bmax[2]) continue;
        rcMarkConvexPolyArea(&ctx, grown, m, minY - s.agentHeight, maxY, RC_NULL_AREA, *t.chf);
    }

    if (!rcBuildLayerRegions(&ctx, *t.chf, cfg.borderSize, cfg.minRegionArea)) {
        error = "building regions failed";
        return false;
    }
    t.cset = rcAllocContourSet();
    if (!t.cset || !rcBuildContours(&ctx, *t.chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *t.cset)) {
        error = "building contours failed";
        return false;
    }
    if (t.cset->nconts == 0) return true;
    t.pmesh = rcAllocPolyMesh();
    if (!t.pmesh || !rcBuildPolyMesh(&ctx, *t.cset, cfg.maxVertsPerPoly, *t.pmesh)) {
        error = "building polygons failed";
        return false;
    }
    t.dmesh = rcAllocPolyMeshDetail();
    if (!t.dmesh || !rcBuildPolyMeshDetail(&ctx, *t.pmesh, *t.chf, cfg.detailSampleDist, cfg.detailSampleMaxError,
                                           *t.dmesh)) {
        error = "building the height detail failed";
        return false;
    }
    if (t.pmesh->npolys == 0) return true;
    if (t.pmesh->nverts >= 0xffff) {
        error = "too many vertices in one tile (use smaller tiles)";
        return false;
    }
    for (int i = 0; i < t.pmesh->npolys; ++i) t.pmesh->flags[i] = t.pmesh->areas[i] == RC_WALKABLE_AREA ? kWalkFlag : 0;
    NavDetailMesh detail;
    if (!FollowGround(*t.pmesh, *t.dmesh, input.ground, cfg.detailSampleMaxError, detail, error)) return false;

    dtNavMeshCreateParams p{};
    p.verts = detail.corners.data();
    p.vertCount = t.pmesh->nverts;
    p.polys = t.pmesh->polys;
    p.polyAreas = t.pmesh->areas;
    p.polyFlags = t.pmesh->flags;
    p.polyCount = t.pmesh->npolys;
    p.nvp = t.pmesh->nvp;
    p.detailMeshes = detail.meshes.data();
    p.detailVerts = detail.verts.data();
    p.detailVertsCount = int(detail.verts.size() / 3);
    p.detailTris = detail.tris.data();
    p.detailTriCount = int(detail.tris.size() / 4);
    p.walkableHeight = s.agentHeight;
    p.walkableRadius = s.agentRadius;
    p.walkableClimb = float(cfg.walkableClimb) * cfg.ch;
    p.tileX = tx;
    p.tileY = tz;
    p.tileLayer = 0;
    rcVcopy(p.bmin, t.pmesh->bmin);
    rcVcopy(p.bmax, t.pmesh->bmax);
    p.cs = cfg.cs;
    p.ch = detail.cornerStep;  // the corners' height step; nothing else in the tile reads it
    p.buildBvTree = true;
    if (!dtCreateNavMeshData(&p, &out.data, &out.size)) {
        error = "packing the tile failed";
        return false;
    }
    out.x = tx;
    out.z = tz;
    return true;
}

}  // namespace

NavMeshData BuildNavMeshData(const NavBuildInput& input, const NavSettings& settings, int threads,
                             NavBuildStats* stats) {
    auto start = std::chrono::steady_clock::now();
    NavMeshData result;
    // Settings from code are held to the ranges scene files are: Recast
    // trusts them, and a negative radius or a sliver of a cell crashes it.
    for (const std::string& bad : RecordOutOfRange(settings))
        result.errors.push_back("settings: " + bad);
    if (!result.errors.empty()) return result;
    Layout l = MakeLayout(input, settings);
    if (std::string why = TooLarge(l); !why.empty()) {
        result.errors.push_back(why);
        return result;
    }
    l.tilesX = int(l.tilesAcrossX);
    l.tilesZ = int(l.tilesAcrossZ);
    const int tileCount = l.tilesX * l.tilesZ;

    // 32-bit polygon references: tile bits + polygon bits + at least 10 salt bits.
    const int tileBits = CeilLog2(unsigned(tileCount));
    const int polyBits = std::min(32 - 10 - tileBits, 16);
    dtNavMeshParams& mp = result.params;
    mp.orig[0] = l.worldMin.x;
    mp.orig[1] = l.worldMin.y;
    mp.orig[2] = l.worldMin.z;
    mp.tileWidth = l.tileWorld;
    mp.tileHeight = l.tileWorld;
    mp.maxTiles = 1 << tileBits;
    mp.maxPolys = 1 << polyBits;  // at least 8 bits: TooLarge counted the tiles

    std::vector<NavTileData> built(static_cast<size_t>(tileCount));
    std::vector<std::string> errors(static_cast<size_t>(tileCount));
    std::atomic<int> next{0};
    auto worker = [&] {
        rcContext ctx(false);
        std::vector<float> verts;
        std::vector<int> tris;
        std::vector<unsigned char> areas;
        for (int i = next++; i < tileCount; i = next++) {
            int tx = i % l.tilesX, tz = i / l.tilesX;
            NavTileData tile;
            std::string error;
            if (!BuildTile(input, settings, l, tx, tz, ctx, verts, tris, areas, tile, error))
                errors[size_t(i)] = "tile " + std::to_string(tx) + "," + std::to_string(tz) + ": " + error;
            built[size_t(i)] = tile;
        }
    };
    if (threads <= 0) threads = int(std::max(1u, std::thread::hardware_concurrency()));
    threads = std::min(threads, tileCount);
    if (threads <= 1) {
        worker();
    } else {
        std::vector<std::thread> pool;
        for (int i = 0; i < threads; ++i) pool.emplace_back(worker);
        for (std::thread& t : pool) t.join();
    }

    int polys = 0;
    for (size_t i = 0; i < built.size(); ++i) {
        if (!errors[i].empty()) result.errors.push_back(errors[i]);
        if (!built[i].data) continue;
        auto* header = reinterpret_cast<const dtMeshHeader*>(built[i].data);
        if (header->polyCount > mp.maxPolys) {
            result.errors.push_back("tile " + std::to_string(built[i].x) + "," + std::to_string(built[i].z) +
                                    ": too many polygons (" + std::to_string(header->polyCount) +
                                    "); use smaller tiles");
            dtFree(built[i].data);
            continue;
        }
        polys += header->polyCount;
        result.tiles.push_back(built[i]);
    }
    if (stats) {
        stats->tilesX = l.tilesX;
        stats->tilesZ = l.tilesZ;
        stats->tilesWithPolys = int(result.tiles.size());
        stats->polys = polys;
        stats->seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    return result;
}

}  // namespace wp
