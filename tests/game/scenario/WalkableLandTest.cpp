// The game scene's navigation mesh over the whole land, probed on a grid:
// wherever a creature could stand (dry, gentle ground, clear of every solid
// prop and of the land's edge) there is mesh, and it lies on the ground there,
// so creatures can stand, chase and be drawn on the land a player sees.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/nav/NavGather.h"
#include "platform/nav/NavWorld.h"
#include "platform/physics/Terrain.h"
#include "platform/view/PropRenderer.h"
#include "tests/game/support/GameWorld.h"

namespace gametest {
namespace {

constexpr float kEdge = 640;  // the land spans -640 .. 640 on x and z
constexpr float kStep = 4;    // metres between probes: a hole of 8 x 8 holds at least four
// Beyond an obstacle grown by the walker's radius, the mesh's outline may
// stand this much further off: a cell of rounding and Recast's simplification
// of outlines (1.3 cells), with a cell to spare.
constexpr float kSlack = 2.5f;
// Gentle: no piece of the ground within the slack and the walker's radius
// of a point steeper than this. The mesh takes up to 40 degrees and is eroded
// by the walker's radius from anything steeper.
constexpr float kGentleDegrees = 39;
// How far off the ground the mesh may lie where a creature stands, beyond the
// error the scene allows it: a point between the ground samples it was laid on.
constexpr float kBetweenSamples = 0.1f;

// The solid props' footprints, grown by the walker's radius and the slack,
// in buckets of 16 m for the look-ups.
class Clearance {
public:
    Clearance(const wp::NavBuildInput& in, float grow) {
        for (const wp::NavCylinder& c : in.cylinders) {
            Shape s;
            s.centre = wp::vec2(c.base.x, c.base.z);
            s.radius = c.radius + grow;
            Add(s, s.radius);
        }
        for (const wp::NavBox& b : in.boxes) {
            Shape s;
            s.centre = wp::vec2(b.center.x, b.center.z);
            s.box = true;
            s.inverse = glm::inverse(b.rotation);
            s.half = b.halfExtents + wp::vec3(grow);
            // Its footprint lies within its half diagonal.
            Add(s, glm::length(s.half));
        }
    }

    bool Clear(float x, float z) const {
        auto it = buckets_.find(Key(Cell(x), Cell(z)));
        if (it == buckets_.end()) return true;
        for (int i : it->second) {
            const Shape& s = shapes_[size_t(i)];
            wp::vec2 d = wp::vec2(x, z) - s.centre;
            if (!s.box) {
                if (glm::dot(d, d) < s.radius * s.radius) return false;
                continue;
            }
            // Upright boxes (the land's walls, lying trunks' bounds): the footprint in the box's own axes.
            wp::vec3 local = s.inverse * wp::vec3(d.x, 0, d.y);
            if (std::abs(local.x) < s.half.x && std::abs(local.z) < s.half.z) return false;
        }
        return true;
    }

private:
    struct Shape {
        wp::vec2 centre{0};
        float radius = 0;
        bool box = false;
        wp::quat inverse{1, 0, 0, 0};
        wp::vec3 half{0};
    };
    static constexpr float kBucket = 16;
    static int Cell(float v) { return int(std::floor(v / kBucket)); }
    static long long Key(int cx, int cz) { return (long long)cx * 1000003LL + cz; }
    void Add(const Shape& s, float reach) {
        const int i = int(shapes_.size());
        shapes_.push_back(s);
        for (int cx = Cell(s.centre.x - reach); cx <= Cell(s.centre.x + reach); ++cx)
            for (int cz = Cell(s.centre.y - reach); cz <= Cell(s.centre.y + reach); ++cz)
                buckets_[Key(cx, cz)].push_back(i);
    }
    std::vector<Shape> shapes_;
    std::unordered_map<long long, std::vector<int>> buckets_;
};

struct Probe {
    float x, z, ground, slope;
};

TEST(WalkableLand, EveryDryGentleOpenPointHasMeshLyingOnTheGround) {
    GameWorld world;
    ASSERT_TRUE(world.Loaded()) << world.Error();
    wp::Scene& scene = world.scene();
    wp::NavWorld& nav = scene.GetSystem<wp::NavWorld>();
    ASSERT_TRUE(nav.EnsureMesh());
    auto* terrain = scene.FindComponent<wp::Terrain>();
    auto* water = scene.FindComponent<wp::WaterPlane>();
    ASSERT_TRUE(terrain && water);
    const float waterY = water->GetTransform().Position().y;

    wp::NavBuildInput input;
    wp::NavSettings settings = nav.settings;
    std::string cache, error;
    ASSERT_TRUE(wp::GatherNavInput(scene, input, settings, cache, error)) << error;
    ASSERT_GT(input.cylinders.size(), 1000u) << "the trunks, boulders and deep water";
    const Clearance clearance(input, settings.agentRadius + kSlack);

    // The land's two triangles in each quad near a point, as the physics and the mesh see them.
    const float reach = settings.agentRadius + kSlack, gentle = std::cos(glm::radians(kGentleDegrees));
    const wp::vec3 origin = terrain->Origin();
    const float cx = terrain->CellSizeX(), cz = terrain->CellSizeZ();
    auto isGentle = [&](float x, float z) {
        for (int ix = int(std::floor((x - reach - origin.x) / cx));
             ix <= int(std::floor((x + reach - origin.x) / cx)); ++ix)
            for (int iz = int(std::floor((z - reach - origin.z) / cz));
                 iz <= int(std::floor((z + reach - origin.z) / cz)); ++iz) {
                const float h00 = terrain->Height(ix, iz), h10 = terrain->Height(ix + 1, iz),
                            h01 = terrain->Height(ix, iz + 1), h11 = terrain->Height(ix + 1, iz + 1);
                // Split along (0,0)-(1,1): the rises along x and z of each half.
                const wp::vec3 lower = glm::normalize(wp::vec3(-(h10 - h00) / cx, 1, -(h11 - h10) / cz));
                const wp::vec3 upper = glm::normalize(wp::vec3(-(h11 - h01) / cx, 1, -(h01 - h00) / cz));
                if (lower.y < gentle || upper.y < gentle) return false;
            }
        return true;
    };
    auto slopeAt = [&](float x, float z) {
        return glm::degrees(std::acos(std::clamp(terrain->NormalAt(x, z).y, -1.0f, 1.0f)));
    };

    int probed = 0;
    std::vector<Probe> holes, floating;
    float worstGap = 0;
    const float standGap = settings.detailSampleMaxError + kBetweenSamples;
    const wp::NavMesh& mesh = nav.Mesh();
    for (float x = -kEdge + kStep / 2; x < kEdge; x += kStep)
        for (float z = -kEdge + kStep / 2; z < kEdge; z += kStep) {
            if (std::max(std::abs(x), std::abs(z)) > kEdge - kSlack - settings.agentRadius) continue;
            const float ground = terrain->HeightAt(x, z);
            if (ground <= waterY || !isGentle(x, z) || !clearance.Clear(x, z)) continue;
            ++probed;
            // Straight over the point: a narrow box, tall enough that mesh
            // floating over the ground is found (and counted below), not missed.
            // (Detour answers with the nearest edge of a polygon whose bounds
            // take in the point, so one off to the side is a hole too.)
            wp::NavPoint p = mesh.NearestInBox(wp::vec3(x, ground, z), wp::vec3(0.05f, 2.0f, 0.05f));
            if (!p.found || std::hypot(p.point.x - x, p.point.z - z) > 0.1f) {
                holes.push_back({x, z, ground, slopeAt(x, z)});
                continue;
            }
            const float gap = p.point.y - ground;
            worstGap = std::max(worstGap, std::abs(gap));
            if (std::abs(gap) > standGap) floating.push_back({x, z, gap, slopeAt(x, z)});
        }
    std::printf(
        "walkable land: %d points probed, %zu holes, %zu off the ground by more than %.2f (worst %.3f)\n",
        probed, holes.size(), floating.size(), double(standGap), double(worstGap));
    EXPECT_GT(probed, 40000) << "most of the land is open, dry and gentle";
    auto list = [](const std::vector<Probe>& v, const char* what) {
        std::string s;
        for (size_t i = 0; i < v.size() && i < 40; ++i) {
            char line[128];
            std::snprintf(line, sizeof line, "\n  (%.0f, %.0f) %s %.2f, slope %.1f", double(v[i].x),
                          double(v[i].z), what, double(v[i].ground), double(v[i].slope));
            s += line;
        }
        return s;
    };
    EXPECT_TRUE(holes.empty()) << holes.size() << " points without mesh:" << list(holes, "ground");
    EXPECT_TRUE(floating.empty()) << floating.size()
                                  << " points where the mesh is off the ground:" << list(floating, "gap");
}

}  // namespace
}  // namespace gametest
namespace gametest {

// Creatures keep to the mesh, so a trunk or boulder the mesh reaches into is
// one they walk through. The thin trunks were the fault: a hole of a cell or
// two was smoothed away with the outlines, or cut into the trunk (952 of 1,541
// trunks had mesh at their very middle).
TEST(WalkableLand, TrunksAndBouldersAreHolesInTheMesh) {
    GameWorld world;
    ASSERT_TRUE(world.Loaded()) << world.Error();
    wp::Scene& scene = world.scene();
    wp::NavWorld& nav = scene.GetSystem<wp::NavWorld>();
    ASSERT_TRUE(nav.EnsureMesh());
    wp::NavBuildInput input;
    wp::NavSettings settings = nav.settings;
    std::string cache, error;
    ASSERT_TRUE(wp::GatherNavInput(scene, input, settings, cache, error)) << error;
    const wp::NavMesh& mesh = nav.Mesh();
    size_t thin = 0, walkedOver = 0;
    for (const wp::NavCylinder& c : input.cylinders) {
        const wp::vec3 middle(c.base.x, c.base.y + 0.5f, c.base.z);
        wp::NavPoint p = mesh.NearestInBox(middle, wp::vec3(0.05f, 2.0f, 0.05f));
        const bool over = p.found && std::hypot(p.point.x - c.base.x, p.point.z - c.base.z) < c.radius;
        if (c.radius < 1) ++thin;
        if (!over) continue;
        ++walkedOver;
        ADD_FAILURE() << "mesh inside the obstacle at (" << c.base.x << ", " << c.base.z << "), radius " << c.radius;
    }
    ASSERT_GT(thin, 1000u) << "the trunks";
    EXPECT_EQ(walkedOver, 0u) << "of " << input.cylinders.size() << " obstacles";
}

}  // namespace gametest
