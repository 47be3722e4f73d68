// The game scene as shipped, at its edges: the player running straight at
// any side of the land climbs into the mountains there and is stopped on the
// land, with the orbit camera inside; the mountains' own cliffs stop it well
// short of the border wall, all round the ring; the lake's deep water, a trunk and a
// boulder stop the player too, with the camera never inside them; and the scene's own advertisement object serves the
// periodic advertisement and the death panel.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "game/creatures/Creature.h"
#include "game/host/AD.h"
#include "game/player/PlayerHealther.h"
#include "platform/core/Log.h"
#include "platform/host/HostBridge.h"
#include "platform/host/ScriptedHost.h"
#include "platform/nav/NavWorld.h"
#include "platform/physics/CharacterMovement.h"
#include "platform/physics/Terrain.h"
#include "platform/physics/TerrainNoise.h"
#include "tests/game/support/GameWorld.h"
#include "tests/game/support/PlayerDriver.h"

namespace gametest {
namespace {

constexpr float kEdge = 640;  // the land spans -640 .. 640 on x and z; its wall stands from 636 out

// The game scene with a player nothing can kill, for walks into what stops it.
struct Walk {
    GameWorld w;
    wp::Terrain* terrain = w.scene().FindComponent<wp::Terrain>();
    wp::SceneObject* player = w.scene().FindWithTag("Player");
    wp::SceneObject* camera = w.scene().FindWithTag("MainCamera");
    Walk() {
        if (auto* health = player ? player->GetComponent<game::PlayerHealther>() : nullptr) health->SetHealth(1000000, 0);
    }
};

// Metres from the middle along the farther axis: the square's own "distance out".
float Out(wp::vec3 p) { return std::max(std::abs(p.x), std::abs(p.z)); }

// The ring's own rise under a point of the world (the land without it is the rest).
float RimRise(const wp::TerrainNoise& noise, wp::vec3 p) {
    return noise.RimRise(p.x + kEdge, p.z + kEdge, 2 * kEdge, 2 * kEdge);
}

TEST(Border, ThePlayerRunningAtEachSideIsStoppedOnTheLand) {
    struct Side {
        const char* name;
        wp::vec2 outwards;  // the side's direction from the middle
    } sides[] = {{"east", {1, 0}}, {"west", {-1, 0}}, {"north", {0, 1}}, {"south", {0, -1}}};
    for (const Side& s : sides) {
        SCOPED_TRACE(s.name);
        Walk walk;
        ASSERT_TRUE(walk.w.Loaded()) << walk.w.Error();
        GameWorld& w = walk.w;
        wp::Terrain* terrain = walk.terrain;
        wp::SceneObject *player = walk.player, *camera = walk.camera;
        // 100 units in from the side, at the foothills, a little off its middle.
        wp::vec2 start = s.outwards * (kEdge - 100) + wp::vec2(s.outwards.y, s.outwards.x) * 30.0f;
        player->transform.SetPosition({start.x, terrain->HeightAt(start.x, start.y) + 0.5f, start.y});
        w.Step();
        wp::vec2 beyond = start + s.outwards * 200.0f;
        PlayerDriver::Attach(w.scene()).GoTo({beyond.x, 0, beyond.y});
        float farthest = 0;
        for (int i = 0; i < 15 * 50; ++i) {
            w.Step();
            wp::vec3 p = player->transform.Position();
            float out = glm::dot(wp::vec2(p.x, p.z), s.outwards);
            farthest = std::max(farthest, out);
            ASSERT_LT(out, kEdge - 4) << "through the wall at " << p.x << ", " << p.z;
            ASSERT_GT(p.y, terrain->HeightAt(p.x, p.z) - 1) << "fell through at " << p.x << ", " << p.z;
            wp::vec3 c = camera->transform.Position();
            ASSERT_LT(glm::dot(wp::vec2(c.x, c.z), s.outwards), kEdge - 4)
                << "camera in the wall at " << c.x << ", " << c.z;
        }
        // It got up into the foothills of the mountains that ring the land (from some 100 in) and stands there.
        EXPECT_GT(farthest, kEdge - 110);
        auto* noise = w.scene().FindComponent<wp::TerrainNoise>();
        ASSERT_TRUE(noise);
        EXPECT_GT(RimRise(*noise, player->transform.Position()), 5) << "not up the slope at " << player->transform.Position().x << ", " << player->transform.Position().z;
    }
}

// How far the ring's cliffs keep a walker from the border wall's inner face
// (636 out), and how much of the ring's own rise (up to 80 above the land
// it stands on) a walker may climb: the foothills give some 16 to 20, and a
// running jump carries the lion a little way up the cliff's foot before it
// slides back. Half the rise keeps it well under the cliff's top (62 or more).
constexpr float kWallFace = kEdge - 4;
constexpr float kKeptFromWall = 20;
constexpr float kMostClimb = 40;

// All the ground a walker can stand on, found by spreading over a 1-unit
// grid from the start across ground no steeper than the lion's slope limit:
// nowhere round the ring (sides, rounded corners, dips between peaks) does
// it lead up to the wall or far up the mountains. The navigation mesh,
// whose limit is lower still, has no ground there either.
TEST(Border, NoWalkableGroundLeadsUpTheMountainsToTheWall) {
    GameWorld w;
    ASSERT_TRUE(w.Loaded()) << w.Error();
    auto* terrain = w.scene().FindComponent<wp::Terrain>();
    auto* noise = w.scene().FindComponent<wp::TerrainNoise>();
    wp::SceneObject* player = w.scene().FindWithTag("Player");
    ASSERT_TRUE(terrain && noise && player);
    const float limit = std::cos(glm::radians(player->GetComponent<wp::CharacterMovement>()->slopeLimit));
    constexpr int n = int(2 * kEdge);
    auto at = [&](int i) { return wp::vec3(float(i % n) - kEdge + 0.5f, 0, float(i / n) - kEdge + 0.5f); };
    std::vector<char> seen(size_t(n) * n, 0);
    wp::vec3 start = player->transform.Position();
    std::vector<int> open{int(start.z + kEdge) * n + int(start.x + kEdge)};
    seen[size_t(open[0])] = 1;
    float nearest = 0, climb = 0;
    wp::vec3 nearestAt{0}, climbAt{0};
    int reached = 0;
    while (!open.empty()) {
        int i = open.back();
        open.pop_back();
        ++reached;
        wp::vec3 p = at(i);
        if (Out(p) > nearest) nearest = Out(p), nearestAt = p;
        if (RimRise(*noise, p) > climb) climb = RimRise(*noise, p), climbAt = p;
        const int x = i % n, z = i / n;
        const int next[4][2] = {{x + 1, z}, {x - 1, z}, {x, z + 1}, {x, z - 1}};
        for (const auto& c : next) {
            if (c[0] < 0 || c[0] >= n || c[1] < 0 || c[1] >= n) continue;
            int j = c[1] * n + c[0];
            if (seen[size_t(j)]) continue;
            seen[size_t(j)] = 1;
            wp::vec3 q = at(j);
            if (terrain->NormalAt(q.x, q.z).y >= limit) open.push_back(j);
        }
    }
    EXPECT_GT(reached, n * n / 2);  // the land inside the ring is open
    EXPECT_LT(nearest, kWallFace - kKeptFromWall)
        << "walkable ground " << kWallFace - nearest << " from the wall at " << nearestAt.x << ", " << nearestAt.z;
    EXPECT_LT(climb, kMostClimb) << "walkable ground " << climb << " up the mountains at " << climbAt.x << ", "
                                 << climbAt.z;
    std::printf("ring: walkable ground ends %.1f from the wall at nearest, %.1f up the ring's rise at most\n",
                kWallFace - nearest, climb);

    // Flat patches high up behind the cliffs may carry mesh of their own, but no path leads there.
    wp::NavWorld& nav = w.scene().GetSystem<wp::NavWorld>();
    ASSERT_TRUE(nav.EnsureMesh());
    int unreachable = 0;
    for (float along = -kWallFace; along <= kWallFace; along += 8) {
        for (float out = kWallFace - kKeptFromWall; out < kWallFace; out += 4) {
            for (wp::vec2 p : {wp::vec2(out, along), wp::vec2(-out, along), wp::vec2(along, out), wp::vec2(along, -out)}) {
                wp::NavPoint m = nav.NearestPoint({p.x, terrain->HeightAt(p.x, p.y), p.y}, 1.0f);
                if (!m.found) continue;
                bool complete = false;
                nav.PathLength(start, m.point, &complete);
                ASSERT_FALSE(complete) << "a path leads to the mesh at " << m.point.x << ", " << m.point.z;
                ++unreachable;
            }
        }
    }
    std::printf("ring: %d points of mesh near the wall, none reached by a path\n", unreachable);
}

// The lion itself, running and jumping straight at the mountains from all
// round the ring (each side's length and the four corners), stops on the
// mountainside, short of the wall and low on the ring's rise.
TEST(Border, RunningAndJumpingAtTheMountainsStopsShortOfTheWall) {
    Walk walk;
    ASSERT_TRUE(walk.w.Loaded()) << walk.w.Error();
    GameWorld& w = walk.w;
    auto* noise = w.scene().FindComponent<wp::TerrainNoise>();
    ASSERT_TRUE(noise);
    struct Push {
        wp::vec2 from, outwards;
    };
    std::vector<Push> pushes;
    const wp::vec2 sides[] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    for (wp::vec2 s : sides)
        for (float along = -480; along <= 480; along += 160)
            pushes.push_back({s * (kEdge - 130) + wp::vec2(s.y, s.x) * along, s});
    for (wp::vec2 c : {wp::vec2(1, 1), wp::vec2(1, -1), wp::vec2(-1, 1), wp::vec2(-1, -1)})
        pushes.push_back({c * (kEdge - 160), glm::normalize(c)});
    PlayerDriver& driver = PlayerDriver::Attach(w.scene());
    driver.Press("Walk");  // the lion starts walking: run
    float nearest = 0, climb = 0;
    wp::vec3 nearestAt{0}, climbAt{0};
    for (const Push& push : pushes) {
        SCOPED_TRACE(testing::Message() << "from " << push.from.x << ", " << push.from.y);
        walk.player->transform.SetPosition(
            {push.from.x, walk.terrain->HeightAt(push.from.x, push.from.y) + 0.5f, push.from.y});
        wp::vec2 beyond = push.from + push.outwards * 400.0f;
        driver.GoTo({beyond.x, 0, beyond.y});
        for (int i = 0; i < 14 * 50; ++i) {
            // Jump held for most of a second, then let go, over and over.
            if (i % 40 < 30) driver.Press("Jump");
            w.Step();
            wp::vec3 p = walk.player->transform.Position();
            float rise = p.y - (walk.terrain->HeightAt(p.x, p.z) - RimRise(*noise, p));
            if (Out(p) > nearest) nearest = Out(p), nearestAt = p;
            if (rise > climb) climb = rise, climbAt = p;
        }
        EXPECT_GT(Out(walk.player->transform.Position()), kEdge - 100) << "never reached the mountains";
    }
    EXPECT_LT(nearest, kWallFace - kKeptFromWall)
        << "came " << kWallFace - nearest << " from the wall at " << nearestAt.x << ", " << nearestAt.z;
    EXPECT_LT(climb, kMostClimb) << "climbed " << climb << " up the mountains at " << climbAt.x << ", " << climbAt.z;
    std::printf("ring: nearest %.1f from the wall, highest %.1f up the ring's rise\n", kWallFace - nearest, climb);
}

// The player sent straight through a landmark stops at it: at the lake's
// deep water (the shallows may be waded), at a forest trunk and at a boulder
// of the stone hills; the orbit camera behind it never ends up inside one.
TEST(Landmarks, ThePlayerIsStoppedByDeepWaterTrunksAndBoulders) {
    const struct {
        const char* what;
        const char* group;  // the prop group, or "" for the lake
    } cases[] = {{"the lake", ""}, {"a forest trunk", "Old Forest trees"}, {"a boulder", "Stone Hills rocks"}};
    constexpr float kPlayerRadius = 0.55f, kWater = 4;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Walk walk;
        ASSERT_TRUE(walk.w.Loaded()) << walk.w.Error();
        GameWorld& w = walk.w;
        wp::Terrain* terrain = walk.terrain;
        wp::SceneObject *player = walk.player, *camera = walk.camera;
        wp::vec3 target{-200, 0, -230};  // the lake's middle
        float keepOut = 0;                // how near the player's middle may come, across the ground
        bool rock = false;
        float scale = 1;
        if (*c.group) {
            wp::SceneObject* group = w.Object(std::string("/") + c.group);
            ASSERT_TRUE(group && !group->Children().empty());
            wp::SceneObject* prop = group->Children()[group->Children().size() / 2];
            target = prop->transform.Position();
            scale = prop->transform.LocalScale().x;
            rock = std::string(c.group).find("rock") != std::string::npos;
            keepOut = (rock ? 0.72f : 0.3f) * scale;
        }
        // Come at it from the side the land is open: 25 units out from a prop, 90 from the lake's middle.
        const float out = *c.group ? 25 : 90;
        wp::vec2 from{target.x + out, target.z};
        for (float a = 0; a < 6.3f && terrain->HeightAt(from.x, from.y) < kWater + 1; a += 0.5f)
            from = {target.x + out * std::cos(a), target.z + out * std::sin(a)};
        player->transform.SetPosition({from.x, terrain->HeightAt(from.x, from.y) + 0.5f, from.y});
        w.Step();
        PlayerDriver::Attach(w.scene()).GoTo({target.x, target.y, target.z}, 0.01f);
        for (int i = 0; i < 15 * 50; ++i) {
            w.Step();
            wp::vec3 p = player->transform.Position();
            if (*c.group) {
                float across = glm::length(wp::vec2(p.x - target.x, p.z - target.z));
                ASSERT_GT(across, keepOut + kPlayerRadius - 0.1f) << "walked into it at " << p.x << ", " << p.z;
                // Inside the stone's ball or the trunk's 3 units.
                wp::vec3 e = camera->transform.Position();
                float camAcross = glm::length(wp::vec2(e.x - target.x, e.z - target.z));
                bool inside = rock ? glm::distance(e, target + wp::vec3(0, 0.25f * scale, 0)) < keepOut
                                   : camAcross < keepOut && e.y < target.y + 3 * scale;
                ASSERT_FALSE(inside) << "camera inside it at " << e.x << ", " << e.y << ", " << e.z;
            } else {
                ASSERT_LT(kWater - terrain->HeightAt(p.x, p.z), 1.2f) << "deep in the lake at " << p.x << ", " << p.z;
            }
        }
    }
}

// The creatures stand on the navigation mesh, so wherever they live the mesh
// must follow the land closely: a mesh lying under a hump of the ground puts
// a walker in the ground. The whole land is walked every 1.5 units, and the
// strips along the tile edges more finely: beside a trunk there the mesh's
// polygons are long slivers, a metre or two wide.
TEST(GameLand, TheNavigationMeshNeverLiesUnderTheGround) {
    GameWorld w;
    ASSERT_TRUE(w.Loaded()) << w.Error();
    auto* terrain = w.scene().FindComponent<wp::Terrain>();
    wp::NavWorld& nav = w.scene().GetSystem<wp::NavWorld>();
    ASSERT_TRUE(nav.EnsureMesh());
    struct Walked {
        float worst = 0;
        wp::vec2 at{0};
        int sampled = 0;
    };
    auto probe = [&](Walked& r, float x, float z) {
        float ground = terrain->HeightAt(x, z);
        wp::NavPoint p = nav.NearestPoint({x, ground, z}, 1.0f);
        if (!p.found || std::abs(p.point.x - x) > 1e-3f || std::abs(p.point.z - z) > 1e-3f) return;
        ++r.sampled;
        if (ground - p.point.y > r.worst) r.worst = ground - p.point.y, r.at = {x, z};
    };
    Walked land, edges;
    for (float x = -600; x <= 600; x += 1.5f)
        for (float z = -600; z <= 600; z += 1.5f) probe(land, x, z);
    EXPECT_GT(land.sampled, 100000);
    EXPECT_LT(land.worst, 0.35f) << "the mesh lies " << land.worst << " under the ground at " << land.at.x << ", "
                                 << land.at.y;
    // Along each tile edge (every 64 units from the land's corner), within 2 units of it.
    for (float edge = 64 - kEdge; edge < kEdge; edge += 64) {
        for (float across = -2; across <= 2; across += 0.25f) {
            for (float along = -600; along <= 600; along += 0.5f) {
                probe(edges, edge + across, along);
                probe(edges, along, edge + across);
            }
        }
    }
    EXPECT_GT(edges.sampled, 1000000);
    EXPECT_LT(edges.worst, 0.35f) << "the mesh lies " << edges.worst << " under the ground at " << edges.at.x << ", "
                                  << edges.at.y;
}

// Meat-eaters chasing the player back and forth on a hillside of the savanna,
// along a stretch of tile edge among its acacias, stand on the land frame by
// frame: their height is the mesh's, and the mesh follows the land.
TEST(GameLand, ChasersStayOnTheGroundOverTheHills) {
    Walk walk;
    ASSERT_TRUE(walk.w.Loaded()) << walk.w.Error();
    GameWorld& w = walk.w;
    wp::Terrain* terrain = walk.terrain;
    const float edgeX = 256;  // a tile edge: 14 tiles of 64 from the land's corner
    const wp::vec3 ends[] = {{edgeX + 0.45f, 0, 168}, {edgeX + 0.45f, 0, 182}};
    walk.player->transform.SetPosition({ends[0].x, terrain->HeightAt(ends[0].x, ends[0].z) + 0.5f, ends[0].z});
    w.Step();
    std::vector<game::Creature*> chasers;
    for (game::Creature* c : w.All<game::Creature>())
        if (c->type == game::Creature::Type::Hostile && chasers.size() < 8) chasers.push_back(c);
    ASSERT_EQ(chasers.size(), 8u);
    for (size_t i = 0; i < chasers.size(); ++i) {
        float a = float(i) * 0.785f;
        wp::vec2 at{ends[0].x + 10 * std::cos(a), ends[0].z + 10 * std::sin(a)};
        chasers[i]->Object()->SetActive(true);
        chasers[i]->GetTransform().SetPosition({at.x, terrain->HeightAt(at.x, at.y), at.y});
    }
    PlayerDriver& driver = PlayerDriver::Attach(w.scene());
    int leg = 1;
    driver.GoTo(ends[leg]);
    float worst = 0;
    int chasing = 0;
    wp::vec3 worstAt{0};
    for (int i = 0; i < 90 * 50; ++i) {
        w.Step();
        if (driver.Arrived()) driver.GoTo(ends[leg ^= 1]);
        for (game::Creature* c : chasers) {
            if (!c->Object()->ActiveInHierarchy() || c->dead) continue;
            if (c->state != game::Creature::State::Chase && c->state != game::Creature::State::Attack) continue;
            ++chasing;
            wp::vec3 p = c->GetTransform().Position();
            float below = terrain->HeightAt(p.x, p.z) - p.y;
            if (below > worst) worst = below, worstAt = p;
        }
    }
    EXPECT_GT(chasing, 2000);
    EXPECT_LT(worst, 0.35f) << "a chaser " << worst << " under the ground at " << worstAt.x << ", " << worstAt.z;
}

TEST(SceneAD, ThePeriodicAdvertisementRunsAndTheDeathPanelFindsTheScenesAD) {
    wp::LogCapture log;
    GameWorld w;
    ASSERT_TRUE(w.Loaded()) << w.Error();
    auto& host = w.scene().GetSystem<wp::HostBridge>().UseHost<wp::ScriptedHost>();
    wp::SceneObject* player = w.scene().FindWithTag("Player");
    player->GetComponent<game::PlayerHealther>()->SetHealth(1000000,
                                                            0);  // outlasts the meat-eaters near the start
    w.RunFor(20.5);
    EXPECT_EQ(host.Methods(), std::vector<std::string>{"Show30AD"});
    host.ClearCalls();
    player->GetComponent<game::PlayerHealther>()->GetDamage(1e9f);
    w.RunFor(2.5);
    std::vector<std::string> methods = host.Methods();
    EXPECT_NE(std::find(methods.begin(), methods.end(), "ShowWinLoseAD"), methods.end());
    EXPECT_EQ(&game::AD::ins(), w.Get<game::AD>("AD"));
    for (const std::string& e : log.Errors()) EXPECT_EQ(e.find("AD"), std::string::npos) << e;
}

}  // namespace
}  // namespace gametest
