// The navigation mesh on a piece of the game's own land: its noise and
// numbers on the same 5 m grid, 320 m square, with trunks standing on both
// sides of every tile edge. Beside them Recast's polygons are long slivers,
// which once got triangles 50 m long lying up to a metre under the ground,
// and where detail samples about a cell apart once broke Recast's detail build.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include <DetourNavMesh.h>

#include "platform/nav/NavMesh.h"
#include "platform/nav/NavMeshBuilder.h"
#include "platform/physics/TerrainNoise.h"

namespace wp {
namespace {

constexpr float kWorld = 1280;           // the game's land, centred on the origin
constexpr float kPatchCorner = -320;     // x and z of the piece's corner: on the land's 5 m grid and its tile edges
constexpr float kPatchSize = 320;        // five tiles a side
constexpr float kTrunkRadius = 0.36f;    // a tree at scale 1.2

// The game's navigation settings.
NavSettings GameSettings() {
    NavSettings s;
    s.cellSize = 1;
    s.cellHeight = 0.25f;
    s.tileCells = 64;
    s.agentRadius = 0.5f;
    s.agentMaxSlope = 40;
    s.detailSampleDistance = 4;
    s.detailSampleMaxError = 0.25f;
    return s;
}

NavBuildInput GameLandWithTrunks() {
    TerrainNoise land;  // the shipped scene's land: its lake basin and ring of mountains
    land.basinDepth = 60;
    land.basinRadius = 55;
    land.basinCenter = {0.34375f, 0.3203125f};
    land.rimHeight = 70;
    land.rimWidth = 90;
    NavBuildInput in;
    NavHeightfield& g = in.ground;
    g.origin = vec3(kPatchCorner, 0, kPatchCorner);
    g.sizeX = g.sizeZ = kPatchSize;
    g.resolution = int(kPatchSize / 5) + 1;
    for (int z = 0; z < g.resolution; ++z)
        for (int x = 0; x < g.resolution; ++x) {
            float wx = kPatchCorner + float(x) * 5 + kWorld / 2, wz = kPatchCorner + float(z) * 5 + kWorld / 2;
            g.heights.push_back(std::max(0.0f, land.HeightAt(wx, wz, kWorld, kWorld)));
        }
    // Along each tile edge a trunk every 9.3 m, from 1.5 m on one side of it to 1.5 m on the other.
    const float first = -kWorld / 2, last = kWorld / 2;
    for (float edge = first; edge <= last; edge += 64) {
        for (float a = 7; a < kWorld; a += 9.3f) {
            float along = first + a, off = std::fmod(along * 0.37f, 3.0f) - 1.5f;
            for (vec2 t : {vec2(edge + off, along), vec2(along, edge + off)}) {
                if (std::min(t.x, t.y) < kPatchCorner + 1 || std::max(t.x, t.y) > kPatchCorner + kPatchSize - 1)
                    continue;
                in.cylinders.push_back({vec3(t.x, g.HeightAt(t.x, t.y) - 0.1f, t.y), kTrunkRadius, 3.6f});
            }
        }
    }
    return in;
}

TEST(NavGround, TheMeshLiesOnTheGroundBesideTrunksAtTileEdges) {
    NavBuildInput in = GameLandWithTrunks();
    ASSERT_GT(in.cylinders.size(), 100u);
    const NavSettings s = GameSettings();
    NavMeshData data = BuildNavMeshData(in, s, 2);
    ASSERT_TRUE(data.errors.empty()) << data.errors.front();
    NavMesh mesh;
    std::string error;
    ASSERT_TRUE(mesh.Init(std::move(data), error)) << error;
    // Every quarter metre: the slivers are a metre or two wide.
    float worst = 0;
    vec2 worstAt{0};
    int sampled = 0;
    for (float x = kPatchCorner + 2; x < kPatchCorner + kPatchSize - 2; x += 0.25f)
        for (float z = kPatchCorner + 2; z < kPatchCorner + kPatchSize - 2; z += 0.25f) {
            float ground = in.ground.HeightAt(x, z);
            NavPoint p = mesh.NearestPoint({x, ground, z}, 1.0f);
            if (!p.found || std::abs(p.point.x - x) > 1e-3f || std::abs(p.point.z - z) > 1e-3f) continue;
            ++sampled;
            if (std::abs(ground - p.point.y) > std::abs(worst)) worst = ground - p.point.y, worstAt = {x, z};
        }
    EXPECT_GT(sampled, 1000000);
    // The detail may stray by its allowed error at the cells' centres, a
    // little more between them, under the ground or over it (Recast's own
    // heights lie up to a metre over a slope).
    EXPECT_LT(std::abs(worst), s.detailSampleMaxError + 0.1f)
        << "the mesh lies " << worst << " under the ground at " << worstAt.x << ", " << worstAt.y;
}

// A bank as steep as the walkers' limit allows is walkable all over, and the
// mesh lies on it; a steeper one has no mesh. Recast's ledge filter once cut
// banks from 21 degrees on (the rise across two cells against one step) and
// its climb parted the cells of slopes over 37; its heights lay up to a metre
// over them.
TEST(NavGround, BanksUpToTheSlopeLimitAreWalkableAndTheMeshLiesOnThem) {
    struct Case {
        float degrees;
        bool walkable;
    };
    for (Case c : {Case{10, true}, Case{22, true}, Case{30, true}, Case{38.5f, true}, Case{45, false}}) {
        SCOPED_TRACE(c.degrees);
        NavBuildInput in;
        NavHeightfield& g = in.ground;
        g.origin = vec3(-40, 0, -40);
        g.sizeX = g.sizeZ = 80;
        g.resolution = 17;  // 5 m quads, as the game's land
        // Rising at an angle to the grid, so cells rise along both axes.
        const vec2 up = glm::normalize(vec2(5, 2)) * std::tan(glm::radians(c.degrees));
        for (int z = 0; z < g.resolution; ++z)
            for (int x = 0; x < g.resolution; ++x)
                g.heights.push_back(5 * (float(x) * up.x + float(z) * up.y));
        NavMeshData data = BuildNavMeshData(in, GameSettings(), 1);
        ASSERT_TRUE(data.errors.empty()) << data.errors.front();
        NavMesh mesh;
        std::string error;
        ASSERT_TRUE(mesh.Init(std::move(data), error)) << error;
        int missing = 0;
        float worst = 0;
        for (float x = -34; x <= 34; x += 2)
            for (float z = -34; z <= 34; z += 2) {
                const float ground = g.HeightAt(x, z);
                NavPoint p = mesh.NearestInBox({x, ground, z}, vec3(0.05f, 2, 0.05f));
                if (!p.found || std::hypot(p.point.x - x, p.point.z - z) > 0.1f) {
                    ++missing;
                    continue;
                }
                worst = std::max(worst, std::abs(p.point.y - ground));
            }
        if (c.walkable) {
            EXPECT_EQ(missing, 0);
            EXPECT_LT(worst, 0.1f) << "a plane is followed exactly";
        } else {
            EXPECT_EQ(missing, 35 * 35);
        }
    }
}

// Allowed no error at all, every polygon takes ground points until its
// budget is spent: the counts stay within what Detour numbers in a byte, every
// triangle names a vertex of its own polygon, and the mesh still answers with
// heights on the land, neither under it nor over it by more than the game's
// own allowance (a polygon of 60 x 60 m has spent its budget before it
// follows every hump exactly).
TEST(NavGround, NoAllowedErrorStaysWithinTheDetailBudget) {
    NavBuildInput in = GameLandWithTrunks();
    NavSettings s = GameSettings();
    s.detailSampleMaxError = 0;
    NavMeshData data = BuildNavMeshData(in, s, 4);
    ASSERT_TRUE(data.errors.empty()) << data.errors.front();
    NavMesh mesh;
    std::string error;
    ASSERT_TRUE(mesh.Init(std::move(data), error)) << error;
    const dtNavMesh& detour = *mesh.Detour();
    int polys = 0, full = 0;
    for (int t = 0; t < detour.getMaxTiles(); ++t) {
        const dtMeshTile* tile = detour.getTile(t);
        if (!tile || !tile->header) continue;
        for (int i = 0; i < tile->header->polyCount; ++i) {
            const dtPoly& poly = tile->polys[i];
            const dtPolyDetail& d = tile->detailMeshes[i];
            const int verts = poly.vertCount + d.vertCount;
            ASSERT_LE(verts, 127);
            ASSERT_GE(d.triCount, verts - 2);  // a triangulation of all of them
            for (unsigned j = 0; j < d.triCount; ++j)
                for (int k = 0; k < 3; ++k) ASSERT_LT(tile->detailTris[(d.triBase + j) * 4 + k], verts);
            ++polys;
            full += verts == 127;
        }
    }
    EXPECT_GT(polys, 300);
    EXPECT_GT(full, 0) << "no polygon spent its budget";
    for (float x = kPatchCorner + 10; x < kPatchCorner + kPatchSize - 10; x += 7.3f)
        for (float z = kPatchCorner + 10; z < kPatchCorner + kPatchSize - 10; z += 7.3f) {
            float ground = in.ground.HeightAt(x, z);
            NavPoint p = mesh.NearestPoint({x, ground, z}, 1.0f);
            if (!p.found || std::abs(p.point.x - x) > 1e-3f || std::abs(p.point.z - z) > 1e-3f) continue;
            EXPECT_LT(std::abs(ground - p.point.y), GameSettings().detailSampleMaxError + 0.1f)
                << x << ", " << z;
        }
}

// Recast's detail build indexes past its lists (an assertion in Debian's
// build) with samples 1 to about 1.05 cells apart on this land; such
// distances are raised to 1.5 cells. Built in a child process, so a failed
// assertion is a failed test.
TEST(NavGroundDeathTest, DetailSamplesAboutOneCellApartBuildOnTheGamesLand) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (float distance : {1.0f, 1.02f}) {
        SCOPED_TRACE(distance);
        EXPECT_EXIT(
            {
                NavSettings s = GameSettings();
                s.detailSampleDistance = distance;
                NavMeshData data = BuildNavMeshData(GameLandWithTrunks(), s, 1);
                std::exit(data.errors.empty() && data.tiles.size() == 25 ? 0 : 1);
            },
            testing::ExitedWithCode(0), "");
    }
}

}  // namespace
}  // namespace wp
