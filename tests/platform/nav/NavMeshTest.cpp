#include <gtest/gtest.h>

#include <cstring>

#include "NavTestWorld.h"
#include "platform/nav/NavMesh.h"
#include "platform/nav/NavMeshBuilder.h"

namespace wp {
namespace {

NavSettings TestSettings() {
    NavSettings s;
    s.tileCells = 48;  // several tiles across the test world
    return s;
}

// The test world builds into walkable tiles everywhere, and a path to the
// wall's far side goes round it.
void ExpectWalkableAroundTheWall(const NavBuildInput& in, const NavSettings& s, int threads) {
    NavBuildStats stats;
    NavMeshData d = BuildNavMeshData(in, s, threads, &stats);
    EXPECT_TRUE(d.errors.empty());
    EXPECT_EQ(stats.tilesWithPolys, stats.tilesX * stats.tilesZ);
    NavMesh mesh;
    std::string error;
    ASSERT_TRUE(mesh.Init(std::move(d), error)) << error;
    EXPECT_GT(mesh.PathLength(vec3(10, 0, 60), vec3(60, 0, 60)), 50);
}

TEST(NavMeshBuild, GroundBuildsIntoTilesWhateverTheThreadCount) {
    NavBuildInput in = test::MakeTestWorld();
    NavBuildStats one, many;
    NavMeshData a = BuildNavMeshData(in, TestSettings(), 1, &one);
    NavMeshData b = BuildNavMeshData(in, TestSettings(), 4, &many);
    EXPECT_TRUE(a.errors.empty());
    EXPECT_GT(one.tilesX, 1);
    EXPECT_GT(one.polys, 0);  // the ground triangles wind the way Recast wants
    EXPECT_EQ(one.tilesWithPolys, one.tilesX * one.tilesZ);
    // The loop below indexes both lists, and memcmp reads the same length from both buffers, so
    // counts and sizes are asserted before bytes are compared.
    ASSERT_EQ(a.tiles.size(), b.tiles.size());
    for (size_t i = 0; i < a.tiles.size(); ++i) {
        ASSERT_EQ(a.tiles[i].size, b.tiles[i].size);
        EXPECT_EQ(0, std::memcmp(a.tiles[i].data, b.tiles[i].data, size_t(a.tiles[i].size))) << "tile " << i;
    }
}

// Recast's own "no samples" (a distance of 0) crashed in the detail pass; any
// distance below 0.9 cells means none and builds the same walkable mesh.
TEST(NavMeshBuild, NoDetailSamplesStillBuildsTheMesh) {
    NavBuildInput in = test::MakeTestWorld();
    for (float distance : {0.0f, 1e-9f, 0.4f}) {
        SCOPED_TRACE(distance);
        NavSettings s = TestSettings();
        s.detailSampleDistance = distance;
        ExpectWalkableAroundTheWall(in, s, 1);
    }
}

// Height samples about one cell apart crashed Recast's detail pass on the
// game's terrain; those and their neighbours must all build a walkable mesh.
TEST(NavMeshBuild, DetailSamplesNearOneCellBuild) {
    struct Case {
        float cellSize, distance;
    };
    const Case cases[] = {{1, 0.9f}, {1, 0.99f}, {1, 1}, {1, 1.01f}, {1, 1.05f}, {1, 1.49f},
                          {1, 1.5f}, {1, 2},     {0.5f, 0.5f}, {0.5f, 0.52f}, {0.5f, 1}};
    NavBuildInput in = test::MakeTestWorld();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "cellSize " << c.cellSize << ", distance " << c.distance);
        NavSettings s = TestSettings();
        s.cellSize = c.cellSize;
        s.cellHeight = 0.25f;
        s.detailSampleDistance = c.distance;
        s.detailSampleMaxError = 0.25f;
        ExpectWalkableAroundTheWall(in, s, 2);
    }
}

TEST(NavMeshBuild, NoGroundGivesNoTiles) {
    NavBuildInput in;
    // The ground gets an extent but no heights are added, which is what makes it empty.
    in.ground.sizeX = in.ground.sizeZ = 10;
    NavMeshData d = BuildNavMeshData(in, NavSettings{}, 2);
    EXPECT_TRUE(d.tiles.empty());
    NavMesh mesh;
    std::string error;
    // An empty mesh still initialises; its queries then answer with not found and a negative
    // length.
    ASSERT_TRUE(mesh.Init(std::move(d), error)) << error;
    EXPECT_FALSE(mesh.NearestPoint(vec3(5, 0, 5), 50).found);
    EXPECT_LT(mesh.PathLength(vec3(1, 0, 1), vec3(5, 0, 5)), 0);
}

// Holds one mesh for the whole suite, built before its first test and deleted after its last. A
// test that changed it would affect those that run later.
class NavMeshQueries : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        mesh_ = new NavMesh();
        std::string error;
        ASSERT_TRUE(mesh_->Init(BuildNavMeshData(test::MakeTestWorld(), TestSettings()), error)) << error;
    }
    static void TearDownTestSuite() { delete mesh_; }
    static NavMesh* mesh_;
};
NavMesh* NavMeshQueries::mesh_ = nullptr;

TEST_F(NavMeshQueries, NearestPointWithinAndBeyondTheRadius) {
    struct Case {
        const char* what;
        vec3 p;
        float radius;
        bool found;
    };
    vec3 tree = test::TreePosition();
    float ground = test::GroundHeight(10, 60);
    // The radius is a distance in 3D, so a point 3 above the ground is out of reach with radius 2
    // and found with 5. The inside of the pen has mesh of its own, although no path leads there.
    const Case cases[] = {
        {"on the ground", vec3(10, ground, 60), 0.5f, true},
        {"3 above the ground, radius 5", vec3(10, ground + 3, 60), 5, true},
        {"3 above the ground, radius 2", vec3(10, ground + 3, 60), 2, false},
        {"tree centre, radius 1 (the trunk is 2.5 with the agent)", tree, 1, false},
        {"tree centre, radius 4", tree, 4, true},
        {"inside the pen, radius 2", vec3(test::kPenCenter, 0, test::kPenCenter), 2, true},
        {"far outside the world", vec3(-200, 0, -200), 100, false},
        {"negative radius", vec3(10, ground, 60), -1, false},
    };
    for (const Case& c : cases) {
        NavPoint r = mesh_->NearestPoint(c.p, c.radius);
        EXPECT_EQ(r.found, c.found) << c.what;
        if (r.found) {
            EXPECT_LE(glm::distance(r.point, c.p), c.radius + 1e-4f) << c.what;
            EXPECT_NE(r.poly, 0u) << c.what;
        }
    }
    NavPoint nearTree = mesh_->NearestPoint(tree, 4);
    ASSERT_TRUE(nearTree.found);
    // The trunk's radius 2 plus the agent's 0.5 keeps the mesh 2.5 away; 2.3 leaves 0.2 for its
    // coarse outline.
    EXPECT_GT(glm::length(vec2(nearTree.point.x - tree.x, nearTree.point.z - tree.z)), 2.3f);
}

TEST_F(NavMeshQueries, PathLengthGoesStraightOrAround) {
    auto at = [](float x, float z) { return vec3(x, test::GroundHeight(x, z), z); };
    // Open ground, along z where the ground is nearly flat: about the straight distance.
    vec3 a = at(70, 30), b = at(70, 60);
    float straight = glm::distance(a, b);
    float open = mesh_->PathLength(a, b);
    EXPECT_GT(open, straight - 0.05f);
    EXPECT_LT(open, straight * 1.05f);

    // Across the wall: around its end at z = 100.
    bool complete = false;
    // Start and goal are 25 apart with the wall between them. Round an end 40 away along z, the
    // legs are about 41.8 and 42.1, together 83.9, hence the bound of 80.
    float around = mesh_->PathLength(at(30, 60), at(55, 60), &complete);
    EXPECT_TRUE(complete);
    EXPECT_GT(around, 80.0f);

    // Into the pen: cut off, the path ends outside it.
    std::vector<vec3> points;
    // FindPath succeeds even when the goal cannot be reached: it returns the part that can be
    // walked, and the complete flag tells the two results apart.
    ASSERT_TRUE(mesh_->FindPath(at(70, 100), vec3(test::kPenCenter, 0, test::kPenCenter), points, &complete));
    EXPECT_FALSE(complete);
    float fromCenter = glm::length(vec2(points.back().x - test::kPenCenter, points.back().z - test::kPenCenter));
    // The pen's walls are centred 6.5 out with a half-extent of 1, so their outer faces are at 7.5
    // and a corner is at about 10.6.
    EXPECT_GT(fromCenter, 7.5f);   // outside the walls
    EXPECT_LT(fromCenter, 11.0f);  // but right at them
}

}  // namespace
}  // namespace wp
