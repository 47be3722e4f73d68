// Mesh building, culling and frame statistics.

#include <gtest/gtest.h>

#include "platform/core/Scene.h"
#include "platform/physics/Terrain.h"
#include "platform/render/FrameStats.h"
#include "platform/render/Frustum.h"
#include "platform/render/MeshData.h"
#include "platform/render/PropMeshes.h"
#include "platform/render/TerrainMesh.h"

#include <glm/gtc/matrix_transform.hpp>

namespace wp {
namespace {

// Every triangle of a closed solid faces away from its centre, and its
// winding agrees with its normal (the renderer culls back faces by winding).
TEST(MeshData, SolidsFaceOutwards) {
    struct Case {
        const char* name;
        MeshData mesh;
    };
    Case cases[] = {{"box", MakeBox()}, {"sphere", MakeSphere()}, {"cylinder", MakeCylinder()},
                    {"cone", MakeCone()}, {"capsule", MakeCapsule(1)}};
    for (Case& c : cases) {
        ASSERT_GT(c.mesh.TriangleCount(), 0u) << c.name;
        for (size_t i = 0; i < c.mesh.indices.size(); i += 3) {
            const MeshVertex& a = c.mesh.vertices[c.mesh.indices[i]];
            const MeshVertex& b = c.mesh.vertices[c.mesh.indices[i + 1]];
            const MeshVertex& d = c.mesh.vertices[c.mesh.indices[i + 2]];
            vec3 centroid = (a.position + b.position + d.position) / 3.0f;
            vec3 winding = glm::cross(b.position - a.position, d.position - a.position);
            vec3 inside = c.name == std::string("capsule") ? vec3(0, glm::clamp(centroid.y, -0.5f, 0.5f), 0) : vec3(0);
            EXPECT_GT(glm::dot(a.normal, centroid - inside), 0) << c.name << " triangle " << i / 3;
            EXPECT_GT(glm::dot(winding, a.normal), 0) << c.name << " triangle " << i / 3;
        }
    }
    EXPECT_NEAR(MakeSphere().BoundingRadius(), 0.5f, 1e-4f);
    for (const char* name : PropMeshNames()) EXPECT_NE(PropMesh(name), nullptr) << name;
    EXPECT_EQ(PropMesh("spaceship"), nullptr);
}

// Shared corners must draw the same faces: same positions and winding, the
// face's own normal and colour on its last vertex, and no vertex last of two faces.
TEST(MeshData, SharedCornersKeepEveryFace) {
    MeshData tree = *PropMesh("tree");
    MeshData twoColours = MakeBox();
    twoColours.Append(MakeBox(), glm::translate(mat4(1), vec3(1, 0, 0)), vec4(1, 0, 0, 1));  // touching faces
    for (const MeshData* m : {&tree, &twoColours}) {
        MeshData shared = ShareCorners(*m);
        ASSERT_EQ(shared.indices.size(), m->indices.size());
        EXPECT_LT(shared.vertices.size(), m->vertices.size());
        std::vector<int> lastOf(shared.vertices.size(), 0);
        for (size_t i = 0; i < m->indices.size(); i += 3) {
            const MeshVertex& face = m->vertices[m->indices[i + 2]];
            const MeshVertex& last = shared.vertices[shared.indices[i + 2]];
            ++lastOf[shared.indices[i + 2]];
            EXPECT_EQ(last.normal, face.normal) << "triangle " << i / 3;
            EXPECT_EQ(last.color, face.color) << "triangle " << i / 3;
            vec3 before = glm::cross(m->vertices[m->indices[i + 1]].position - m->vertices[m->indices[i]].position,
                                     face.position - m->vertices[m->indices[i]].position);
            vec3 after =
                glm::cross(shared.vertices[shared.indices[i + 1]].position - shared.vertices[shared.indices[i]].position,
                           last.position - shared.vertices[shared.indices[i]].position);
            EXPECT_LT(glm::length(before - after), 1e-5f) << "triangle " << i / 3;
        }
        for (int n : lastOf) EXPECT_LE(n, 1);
    }
}

TEST(Frustum, CullsWhatLiesOutside) {
    mat4 proj = glm::perspectiveLH_NO(glm::radians(60.0f), 1.0f, 0.5f, 100.0f);
    Frustum f = Frustum::FromMatrix(proj);  // camera at the origin looking along +z
    EXPECT_TRUE(f.SphereVisible({0, 0, 10}, 1));
    EXPECT_FALSE(f.SphereVisible({0, 0, -10}, 1));   // behind
    EXPECT_FALSE(f.SphereVisible({0, 0, 150}, 1));   // beyond the far plane
    EXPECT_FALSE(f.SphereVisible({30, 0, 10}, 1));   // off to the side
    EXPECT_TRUE(f.SphereVisible({6.5f, 0, 10}, 1));  // straddling the edge
    EXPECT_TRUE(f.BoxVisible({-50, -1, 5}, {50, 1, 6}));
    EXPECT_FALSE(f.BoxVisible({-50, -1, -6}, {50, 1, -5}));
    // A shadow caster behind the camera: its swept sphere reaches into view or not.
    EXPECT_TRUE(f.CapsuleVisible({0, 0, -10}, {0, 0, 10}, 1));
    EXPECT_TRUE(f.CapsuleVisible({0, 0, -10}, {0, 0, 0.4f}, 0.2f));    // just over the near plane
    EXPECT_FALSE(f.CapsuleVisible({0, 0, -10}, {0, 0, -2}, 1));        // stays behind
    EXPECT_FALSE(f.CapsuleVisible({30, 0, 10}, {60, 0, 10}, 1));       // off to the side all along
}

TEST(Frustum, ShadowFitCoversTheViewSlice) {
    mat4 camToWorld = glm::translate(mat4(1), vec3(10, 5, -3));
    auto corners = FrustumSliceCorners(camToWorld, 60, 16.0f / 9, 0.3f, 80);
    for (vec3 dir : {vec3(0.3f, -1, 0.2f), vec3(0, -1, 0), vec3(1, -0.2f, 0)}) {
        mat4 m = FitShadowMatrix(dir, corners, 2048, 100);
        for (vec3 c : corners) {
            vec4 p = m * vec4(c, 1);
            EXPECT_LE(std::abs(p.x), 1.0f + 1e-3f);
            EXPECT_LE(std::abs(p.y), 1.0f + 1e-3f);
            EXPECT_LE(std::abs(p.z), 1.0f + 1e-3f);
        }
    }
}

// A square terrain of `size` with its corner at `corner`, heights still to make.
Terrain* SquareTerrain(Scene& scene, vec3 corner, float size) {
    SceneObject* o = scene.CreateObject("Ground");
    o->transform.SetPosition(corner);
    Terrain* t = o->AddComponent<Terrain>();
    t->sizeX = t->sizeZ = size;
    return t;
}

TEST(TerrainMesh, FollowsHeightsWithUpwardNormalsAndRockOnSlopes) {
    Scene scene;
    Terrain* t = SquareTerrain(scene, {-50, 2, -50}, 100);
    // Flat on the left half, a steep ramp on the right.
    t->Generate(33, [](float x, float) { return x < 50 ? 0.0f : (x - 50) * 1.5f; });
    TerrainMeshData data = BuildTerrainMesh(*t, 8);
    ASSERT_EQ(data.mesh.vertices.size(), 33u * 33u);
    EXPECT_EQ(data.chunks.size(), 16u);
    EXPECT_EQ(data.mesh.TriangleCount(), 32u * 32u * 2);
    for (const MeshVertex& v : data.mesh.vertices) {
        EXPECT_NEAR(v.position.y, t->HeightAt(v.position.x, v.position.z), 1e-3f);
        EXPECT_GT(v.normal.y, 0);
    }
    const MeshVertex& flat = data.mesh.vertices[size_t(16) * 33 + 4];
    const MeshVertex& steep = data.mesh.vertices[size_t(16) * 33 + 28];
    EXPECT_GT(flat.normal.y, 0.99f);
    EXPECT_LT(steep.normal.y, 0.6f);
    TerrainColours colours;
    EXPECT_LT(glm::distance(vec3(steep.color), vec3(colours.rock)), 0.15f);
    // Each upward triangle winds like every other solid.
    for (size_t i = 0; i < data.mesh.indices.size(); i += 3) {
        vec3 a = data.mesh.vertices[data.mesh.indices[i]].position, b = data.mesh.vertices[data.mesh.indices[i + 1]].position,
             c = data.mesh.vertices[data.mesh.indices[i + 2]].position;
        ASSERT_GT(glm::cross(b - a, c - a).y, 0);
    }
}

// Mountains carried on beyond the land's edges: a ring of a few hundred
// upward triangles, its inner edge tucked under the land's edge everywhere
// along it (so no gap shows over the crest), its outer points at the given
// heights, all outside the land; snow on high gentle ground, rock on high
// steep ground, once heights are asked to have them.
TEST(TerrainMesh, SkirtCarriesTheMountainsOnBeyondTheEdgesTuckedUnderThem) {
    Scene scene;
    Terrain* t = SquareTerrain(scene, {-640, 0, -640}, 1280);
    // A bumpy crest along every edge: 60 to 80 high, changing every few cells.
    auto land = [](float x, float z) { return 60 + 20 * std::abs(std::sin(x * 0.05f) * std::cos(z * 0.07f)); };
    t->Generate(257, land);
    TerrainSkirt skirt;
    skirt.height = [](float x, float z) { return 150 + 0.2f * std::abs(x - z); };
    TerrainColours colours;
    colours.rockAbove = 0.6f;
    colours.snowAbove = 0.75f;
    const TerrainMeshData plain = BuildTerrainMesh(*t, 16, colours);
    const TerrainMeshData data = BuildTerrainMesh(*t, 16, colours, &skirt);
    const size_t added = data.mesh.TriangleCount() - plain.mesh.TriangleCount();
    EXPECT_GE(added, 200u);
    EXPECT_LE(added, 1000u);
    EXPECT_GT(data.chunks.size(), plain.chunks.size());
    const float lo = t->MinHeight(), hi = t->MaxHeight();
    bool snow = false;
    for (size_t i = plain.mesh.vertices.size(); i < data.mesh.vertices.size(); ++i) {
        const MeshVertex& v = data.mesh.vertices[i];
        float out = std::max(std::abs(v.position.x), std::abs(v.position.z));
        ASSERT_GE(out, 640 - 1e-3f);
        if (out < 640 + 1e-3f) {
            // Under the land's edge here and for a step to either side.
            for (float d = -skirt.step; d <= skirt.step; d += 1) {
                bool alongX = std::abs(std::abs(v.position.z) - 640) < 1e-3f;
                float x = std::clamp(v.position.x + (alongX ? d : 0), -640.0f, 640.0f);
                float z = std::clamp(v.position.z + (alongX ? 0 : d), -640.0f, 640.0f);
                ASSERT_LT(v.position.y, t->HeightAt(x, z)) << "above the edge at " << x << ", " << z;
            }
        } else {
            EXPECT_NEAR(v.position.y, skirt.height(v.position.x + 640, v.position.z + 640), 1e-2f);
        }
        EXPECT_GT(v.normal.y, 0);
        if ((v.position.y - lo) / (hi - lo) > 0.8f && v.normal.y > 0.7f) {
            EXPECT_LT(glm::distance(vec3(v.color), vec3(colours.snow)), 0.15f);
            snow = true;
        }
    }
    EXPECT_TRUE(snow);
    for (size_t i = plain.mesh.indices.size(); i < data.mesh.indices.size(); i += 3) {
        vec3 a = data.mesh.vertices[data.mesh.indices[i]].position, b = data.mesh.vertices[data.mesh.indices[i + 1]].position,
             c = data.mesh.vertices[data.mesh.indices[i + 2]].position;
        ASSERT_GT(glm::cross(b - a, c - a).y, 0);
    }
    // Without asking, the highest ground keeps the land's own colours: a rolling land's hilltops get no snow.
    const TerrainMeshData own = BuildTerrainMesh(*t);
    size_t highest = 0;
    for (size_t i = 0; i < own.mesh.vertices.size(); ++i)
        if (own.mesh.vertices[i].position.y > own.mesh.vertices[highest].position.y) highest = i;
    EXPECT_GT(glm::distance(vec3(own.mesh.vertices[highest].color), vec3(colours.snow)), 0.3f);
    EXPECT_LT(glm::distance(vec3(plain.mesh.vertices[highest].color), vec3(colours.snow)), 0.3f);
}

TEST(FrameStats, PercentilesByNearestRank) {
    FrameStats s;
    EXPECT_EQ(s.Median(), 0);
    for (int i = 1; i <= 20; ++i) s.Add(float(i));
    EXPECT_EQ(s.Median(), 10);
    EXPECT_EQ(s.Percentile(95), 19);
    EXPECT_EQ(s.Percentile(100), 20);
    EXPECT_EQ(s.Percentile(0), 1);
    EXPECT_EQ(s.Max(), 20);
}

// Two hours of frames keep no list of every frame: past the exact ones the
// times go into bins, and the figures stay right to within a bin.
TEST(FrameStats, LongRunsStayWithinABin) {
    FrameStats s;
    const size_t n = 3 * FrameStats::kExactSamples + 7;
    double sum = 0;
    for (size_t i = 0; i < n; ++i) {
        float ms = 1.0f + float(i % 1000) * 0.01f;  // 1.00 to 10.99 ms, evenly
        s.Add(ms);
        sum += ms;
    }
    s.Add(250);  // one long stall
    EXPECT_EQ(s.Count(), n + 1);
    EXPECT_EQ(s.Max(), 250);
    EXPECT_NEAR(s.Mean(), (sum + 250) / double(n + 1), 1e-3);
    for (auto [p, exact] : {std::pair{50.0f, 5.99f}, {95.0f, 10.49f}, {0.0f, 1.0f}})
        EXPECT_NEAR(s.Percentile(p), exact, exact * 0.011f) << p;
    EXPECT_EQ(s.Percentile(100), 250);
}

}  // namespace
}  // namespace wp
