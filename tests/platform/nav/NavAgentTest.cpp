#include <gtest/gtest.h>

#include <cmath>

#include "NavTestWorld.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/nav/NavAgent.h"
#include "platform/nav/NavCorridor.h"
#include "platform/nav/NavSurface.h"
#include "platform/nav/NavWorld.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Terrain.h"

namespace wp {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

// Puts a point on the test world's surface, so that starts and goals differ only in x and z.
vec3 Ground(float x, float z) { return vec3(x, test::GroundHeight(x, z), z); }

class NavAgents : public ::testing::Test {
protected:
    void SetUp() override {
        world_ = &scene_.GetSystem<NavWorld>();
        // Settings are read by the build, so they must be set before it. A failed build is fatal
        // here and keeps the test body from running without a mesh.
        world_->settings.tileCells = 64;
        ASSERT_TRUE(world_->Build(test::MakeTestWorld()).ok);
    }

    NavAgent* Spawn(vec3 at) {
        SceneObject* o = scene_.CreateObject("Walker");
        // The position comes before the component, because the agent is put on the mesh as it is
        // added, at the place the object has then.
        o->transform.SetPosition(at);
        return o->AddComponent<NavAgent>();
    }

    // Steps until the agent is within 0.1 of its path's end, at most `seconds`.
    bool WalkUntilArrived(NavAgent* a, float seconds) {
        // 30 seconds allow about 1800 steps. The distance is tested after each step, so a path
        // requested just before the call has been through at least one planning step.
        for (int i = 0; i < int(seconds / kFrame); ++i) {
            scene_.Step(kFrame);
            if (a->RemainingDistance() < 0.1f) return true;
        }
        return false;
    }

    Scene scene_{7};
    NavWorld* world_ = nullptr;
};

TEST_F(NavAgents, WalksToAReachableDestinationAndArrives) {
    // Starts one unit above the ground; the agent must be on the mesh and pulled down before any
    // frame has run.
    NavAgent* a = Spawn(Ground(10, 10) + vec3(0, 1, 0));
    EXPECT_TRUE(a->IsOnNavMesh());
    EXPECT_NEAR(a->GetTransform().Position().y, test::GroundHeight(10, 10), 0.4f);  // put on the ground
    const vec3 goal = Ground(30, 40);
    a->SetDestination(goal);
    scene_.Step(kFrame);
    EXPECT_FALSE(a->PathPending());
    // The straight line is already sqrt(20 * 20 + 30 * 30), about 36, and a path cannot be shorter
    // than that by much.
    EXPECT_GT(a->RemainingDistance(), 30.0f);
    // One second of walking, enough to get up to speed.
    for (int i = 0; i < 60; ++i) scene_.Step(kFrame);
    float speed = glm::length(a->Velocity());
    EXPECT_GT(speed, 3.0f);
    EXPECT_LE(speed, a->speed * 1.2f);
    // A dot product of 0.7 allows about 45 degrees between facing and movement, since turning
    // takes time.
    EXPECT_GT(glm::dot(a->GetTransform().Forward(), glm::normalize(a->Velocity())), 0.7f);  // faces its way

    ASSERT_TRUE(WalkUntilArrived(a, 30));
    vec3 p = a->GetTransform().Position();
    // Arrival is measured on the ground plane; height has its own, looser check because the mesh
    // only approximates the terrain.
    EXPECT_LT(glm::length(vec2(p.x - goal.x, p.z - goal.z)), 0.15f);
    EXPECT_NEAR(p.y, goal.y, 0.4f);  // followed the ground
    for (int i = 0; i < 30; ++i) scene_.Step(kFrame);  // brakes over the last stretch, then stands
    p = a->GetTransform().Position();
    EXPECT_LT(glm::length(vec2(p.x - goal.x, p.z - goal.z)), 0.01f);
    EXPECT_EQ(a->Velocity(), vec3(0));
    EXPECT_LT(a->RemainingDistance(), 0.1f);
}

TEST_F(NavAgents, WalksAroundTheWall) {
    // Start and goal share the same z and lie on opposite sides of the wall, so ending beyond the
    // wall's x means a way past it was found.
    NavAgent* a = Spawn(Ground(30, 60));
    a->speed = 8;
    a->SetDestination(Ground(55, 60));
    ASSERT_TRUE(WalkUntilArrived(a, 40));
    EXPECT_GT(a->GetTransform().Position().x, test::kWallX);
}

TEST_F(NavAgents, ANewDestinationIsNotArrivedBeforeItsPathExists) {
    NavAgent* a = Spawn(Ground(10, 10));
    scene_.Step(kFrame);
    EXPECT_FALSE(a->PathPending());
    EXPECT_LT(a->RemainingDistance(), 0.1f);  // no path: nothing to walk

    a->SetDestination(Ground(60, 20));
    // The new request must read as pending at once, before any step. A caller that picks its next
    // goal when the distance is small would otherwise treat the old, finished state as arrival.
    EXPECT_TRUE(a->PathPending());
    EXPECT_FALSE(a->RemainingDistance() < 0.1f);

    // With a starved planner the path stays pending over frames, never reading as arrived.
    world_->pathIterationsPerFrame = 1;
    a->SetDestination(Ground(20, 110));
    for (int i = 0; i < 3; ++i) {
        scene_.Step(kFrame);
        EXPECT_TRUE(a->PathPending());
        EXPECT_FALSE(a->RemainingDistance() < 0.1f);
    }
    // With the larger budget the search that was left unfinished completes within a single step.
    world_->pathIterationsPerFrame = 20000;
    scene_.Step(kFrame);
    EXPECT_FALSE(a->PathPending());
    EXPECT_GT(a->RemainingDistance(), 50.0f);
}

TEST_F(NavAgents, AnUnreachableDestinationEndsAtTheNearestReachablePoint) {
    struct Case {
        const char* what;
        vec3 destination;
        float minLeft, maxLeft;  // how far from the destination the nearest reachable ground is
    };
    // The bounds cover the gap between the goal and the closest ground an agent can stand on. For
    // the last case the goal has x = -20, so 19.9 to 21.5 means stopping at roughly x 0 to 1.5.
    const Case cases[] = {
        {"inside the closed pen", vec3(test::kPenCenter, 0, test::kPenCenter), 7.5f, 10.5f},
        {"inside the tree", test::TreePosition(), 2.3f, 3.5f},
        {"beyond the world's edge", vec3(-20, 0, 60), 19.9f, 21.5f},
    };
    for (const Case& c : cases) {
        NavAgent* a = Spawn(Ground(70, 80));
        a->speed = 10;
        a->acceleration = 30;
        a->SetDestination(c.destination);
        ASSERT_TRUE(WalkUntilArrived(a, 30)) << c.what;
        // Half a second to brake, so that the velocity is exactly zero when checked.
        for (int i = 0; i < 30; ++i) scene_.Step(kFrame);
        vec3 p = a->GetTransform().Position();
        float left = glm::length(vec2(p.x - c.destination.x, p.z - c.destination.z));
        EXPECT_GT(left, c.minLeft) << c.what;
        EXPECT_LT(left, c.maxLeft) << c.what;
        EXPECT_EQ(a->Velocity(), vec3(0)) << c.what;
        EXPECT_LT(a->RemainingDistance(), 0.1f) << c.what;
        // Removes this walker before the next case spawns its own, so that no earlier agent stands
        // about to be avoided.
        scene_.DestroyImmediate(a->Object());
    }
}

TEST_F(NavAgents, SwitchingOffAndOnKeepsItOnTheMesh) {
    NavAgent* a = Spawn(Ground(10, 10));
    a->SetDestination(Ground(60, 10));
    for (int i = 0; i < 30; ++i) scene_.Step(kFrame);

    // A disabled agent leaves the world's count and loses its path, so its remaining distance
    // reads as nothing left to walk.
    a->SetEnabled(false);
    EXPECT_FALSE(a->IsOnNavMesh());
    EXPECT_EQ(world_->AgentCount(), 0);
    EXPECT_LT(a->RemainingDistance(), 0.1f);
    vec3 before = a->GetTransform().Position();
    scene_.Step(kFrame);
    EXPECT_EQ(a->GetTransform().Position(), before);  // off: nobody moves it

    // Moved while off (back to its home), then on again: placed on the mesh there.
    a->GetTransform().SetPosition(Ground(80, 30) + vec3(0, 2, 0));
    a->SetEnabled(true);
    EXPECT_TRUE(a->IsOnNavMesh());
    EXPECT_NEAR(a->GetTransform().Position().y, test::GroundHeight(80, 30), 0.4f);
    a->SetDestination(Ground(80, 50));
    EXPECT_TRUE(WalkUntilArrived(a, 20));

    // The same through the object.
    a->Object()->SetActive(false);
    // Deactivating the object must take the agent out of the world just as disabling the component
    // does, and activating it must add it exactly once.
    EXPECT_EQ(world_->AgentCount(), 0);
    a->Object()->SetActive(true);
    EXPECT_TRUE(a->IsOnNavMesh());
    EXPECT_EQ(world_->AgentCount(), 1);
}

TEST_F(NavAgents, ATeleportedAgentWalksOnFromItsNewPlace) {
    NavAgent* a = Spawn(Ground(10, 10));
    scene_.Step(kFrame);
    // The agent is enabled while it is moved, so the new position has to be noticed from the
    // transform. The path then starts at z 80 and is about 10 units long.
    a->GetTransform().SetPosition(Ground(80, 80));
    a->SetDestination(Ground(80, 70));
    ASSERT_TRUE(WalkUntilArrived(a, 10));
    EXPECT_NEAR(a->GetTransform().Position().z, 70, 0.2f);
}

TEST_F(NavAgents, ChasingAMovingTargetFollowsIt) {
    NavAgent* a = Spawn(Ground(10, 30));
    a->speed = 6;
    // The destination is replaced in every one of the 300 frames, so the agent must keep moving
    // while its path is renewed. If each request stopped it, it would never close the 20 units to
    // the target.
    for (int i = 0; i < 300; ++i) {
        float z = 30 + i * 0.05f;  // the target walks at 3 units/s along z
        a->SetDestination(Ground(30, z));
        scene_.Step(kFrame);
    }
    vec3 p = a->GetTransform().Position();
    // The last destination was set with i = 299, so the target stands at z = 30 + 14.95 = 44.95.
    EXPECT_LT(glm::distance(vec2(p.x, p.z), vec2(30, 30 + 299 * 0.05f)), 1.0f);
}

// A biting creature sets its destination to where it stands every frame: it
// stops at once, even with a planner too starved to plan anything.
TEST_F(NavAgents, GoingWhereItStandsStopsWithoutPlanning) {
    NavAgent* a = Spawn(Ground(10, 30));
    a->SetDestination(Ground(40, 30));
    for (int i = 0; i < 60; ++i) scene_.Step(kFrame);
    ASSERT_GT(glm::length(a->Velocity()), 1.0f);
    world_->pathIterationsPerFrame = 1;
    a->SetDestination(a->GetTransform().Position());
    EXPECT_FALSE(a->PathPending());
    EXPECT_TRUE(a->HasPath());
    EXPECT_LT(a->RemainingDistance(), 0.1f);
    const vec3 stopped = a->GetTransform().Position();
    for (int i = 0; i < 60; ++i) {
        a->SetDestination(a->GetTransform().Position());
        scene_.Step(kFrame);
    }
    EXPECT_EQ(a->Velocity(), vec3(0));
    // It brakes over a short stretch from where it was told to stop.
    EXPECT_LT(glm::distance(a->GetTransform().Position(), stopped), 1.5f);
}

// A target creeping while the agent's long search runs over several frames:
// the search is not started afresh each frame (it would never end), and the
// path ends at where the target is now.
TEST_F(NavAgents, ACreepingTargetLetsALongSearchFinish) {
    NavAgent* a = Spawn(Ground(10, 10));
    scene_.Step(kFrame);
    world_->pathIterationsPerFrame = 2;
    vec3 target = Ground(20, 110);
    int frames = 0;
    for (; frames < 200; ++frames) {
        target = Ground(20, 110 + frames * 0.02f);
        a->SetDestination(target);
        scene_.Step(kFrame);
        if (!a->PathPending()) break;
    }
    ASSERT_LT(frames, 200) << "the search never finished";
    EXPECT_GT(frames, 1);  // it did take several frames
    EXPECT_LT(glm::distance(a->SteeringTarget(), target), 0.3f);
}

// Told to stop while its long search still runs: the search's path is dropped.
TEST_F(NavAgents, ResetPathDropsASearchUnderWay) {
    NavAgent* a = Spawn(Ground(10, 10));
    scene_.Step(kFrame);
    world_->pathIterationsPerFrame = 2;
    a->SetDestination(Ground(20, 110));
    scene_.Step(kFrame);
    ASSERT_TRUE(a->PathPending());
    a->ResetPath();
    world_->pathIterationsPerFrame = 20000;
    const vec3 at = a->GetTransform().Position();
    for (int i = 0; i < 60; ++i) scene_.Step(kFrame);
    EXPECT_FALSE(a->HasPath());
    EXPECT_FALSE(a->PathPending());
    EXPECT_LT(glm::distance(a->GetTransform().Position(), at), 0.01f);
}

// What the agents ask of the mesh: a chaser slides its path's end instead of
// planning again, and agents standing (arrived, or told each frame to stop
// where they stand) ask nothing more of it.
TEST_F(NavAgents, ChasersAndStandersSpareTheMesh) {
    NavAgent* chaser = Spawn(Ground(10, 30));
    NavAgent* biter = Spawn(Ground(40, 80));
    NavAgent* idler = Spawn(Ground(70, 20));
    chaser->speed = 6;
    idler->SetDestination(Ground(75, 20));
    chaser->SetDestination(Ground(30, 30));
    scene_.Step(kFrame);
    const uint64_t plans = world_->Counters().searches;
    for (int i = 1; i < 300; ++i) {
        chaser->SetDestination(Ground(30, 30 + i * 0.05f));
        biter->SetDestination(biter->GetTransform().Position());
        scene_.Step(kFrame);
    }
    EXPECT_EQ(world_->Counters().searches, plans);
    EXPECT_LT(glm::distance(chaser->SteeringTarget(), Ground(30, 30 + 299 * 0.05f)), 0.3f);
    ASSERT_LT(idler->RemainingDistance(), 0.1f);

    // The chaser stops too; from then on nobody walks, looks up corners or the nearest polygon.
    chaser->SetDestination(chaser->GetTransform().Position());
    scene_.Step(kFrame);
    const NavCounters before = world_->Counters();
    for (int i = 0; i < 60; ++i) {
        biter->SetDestination(biter->GetTransform().Position());
        scene_.Step(kFrame);
    }
    const NavCounters& after = world_->Counters();
    EXPECT_EQ(after.surfaceMoves, before.surfaceMoves);
    EXPECT_EQ(after.cornerLookups, before.cornerLookups);
    EXPECT_EQ(after.nearestLookups, before.nearestLookups);
    EXPECT_EQ(after.searches, before.searches);
    EXPECT_EQ(after.standStills, before.standStills + 60);
    for (NavAgent* a : {chaser, biter, idler}) EXPECT_EQ(a->Velocity(), vec3(0));
}

// Fields set just after adding the agent (as code that builds a world does)
// count from its first frame, though it stands and is never called.
TEST_F(NavAgents, ARadiusSetAfterAddingCountsForAStandingAgent) {
    NavAgent* a = Spawn(Ground(60, 20));
    NavAgent* b = Spawn(Ground(61.5f, 20));
    b->radius = 2;
    for (int i = 0; i < 120; ++i) scene_.Step(kFrame);
    vec3 d = a->GetTransform().Position() - b->GetTransform().Position();
    EXPECT_GT(glm::length(vec2(d.x, d.z)), 2.3f);
}

// Agents leave from the middle of the world's list while others walk: each
// keeps its own path and arrives where it was sent.
TEST_F(NavAgents, AgentsLeavingKeepTheOthersOnTheirWay) {
    const vec3 homes[] = {Ground(10, 10), Ground(20, 40), Ground(70, 20), Ground(80, 80)};
    const vec3 goals[] = {Ground(15, 30), Ground(30, 60), Ground(90, 30), Ground(60, 100)};
    std::vector<NavAgent*> agents;
    for (int i = 0; i < 4; ++i) {
        agents.push_back(Spawn(homes[i]));
        agents.back()->speed = 6 + float(i);
        agents.back()->SetDestination(goals[i]);
    }
    for (int i = 0; i < 20; ++i) scene_.Step(kFrame);
    agents[0]->SetEnabled(false);  // the first slot: the last one takes its place
    scene_.DestroyImmediate(agents[2]->Object());
    EXPECT_EQ(world_->AgentCount(), 2);
    for (int i = 0; i < 900; ++i) scene_.Step(kFrame);
    for (int i : {1, 3}) {
        vec3 p = agents[size_t(i)]->GetTransform().Position();
        EXPECT_LT(glm::length(vec2(p.x - goals[i].x, p.z - goals[i].z)), 0.15f) << i;
        EXPECT_LT(agents[size_t(i)]->RemainingDistance(), 0.1f) << i;
    }
    EXPECT_FALSE(agents[0]->HasPath());
    EXPECT_EQ(agents[0]->Velocity(), vec3(0));
}

TEST_F(NavAgents, CrowdedAgentsKeepApart) {
    std::vector<NavAgent*> agents;
    for (int i = 0; i < 8; ++i) {
        // Two rows of four, 3 units apart: i / 4 is an integer division giving row 0 or 1. All
        // head for the same point, so they are bound to crowd.
        agents.push_back(Spawn(Ground(60 + float(i % 4) * 3, 20 + float(i / 4) * 3)));
        agents.back()->SetDestination(Ground(70, 50));
    }
    for (int i = 0; i < 600; ++i) scene_.Step(kFrame);
    // Starting j at i + 1 visits each pair once and never compares an agent with itself.
    for (size_t i = 0; i < agents.size(); ++i)
        for (size_t j = i + 1; j < agents.size(); ++j) {
            vec3 d = agents[i]->GetTransform().Position() - agents[j]->GetTransform().Position();
            EXPECT_GT(glm::length(vec2(d.x, d.z)), 0.8f) << i << " and " << j;
        }
}

// A corridor's list grows with the paths it is given and cuts them at its most.
TEST(NavCorridorList, HoldsPathsUpToItsMost) {
    const struct {
        int given, kept;
    } cases[] = {{1, 1}, {17, 17}, {18, 18}, {600, 600}, {0, 600}, {1024, 1024}, {3000, 1024}};
    NavCorridor c;
    c.Init(1024);
    c.Reset(7, vec3(1, 2, 3));
    EXPECT_EQ(c.PathCount(), 1);
    EXPECT_EQ(c.FirstPoly(), 7u);
    for (const auto& k : cases) {
        std::vector<dtPolyRef> path(size_t(k.given));
        for (size_t i = 0; i < path.size(); ++i) path[i] = dtPolyRef(100 + i);
        c.SetPath(vec3(4, 5, 6), path.data(), k.given);  // an empty path changes nothing
        EXPECT_EQ(c.PathCount(), k.kept) << k.given;
        EXPECT_EQ(c.FirstPoly(), 100u) << k.given;
        EXPECT_EQ(c.LastPoly(), dtPolyRef(100 + k.kept - 1)) << k.given;
    }
}

// The whole walk from a scene: terrain and settings found in it, the mesh built on first need.
std::vector<vec3> RunWanderers(uint64_t seed) {
    Scene scene(seed);
    SceneObject* ground = scene.CreateObject("Ground");
    auto* terrain = ground->AddComponent<Terrain>();
    terrain->sizeX = terrain->sizeZ = 128;
    terrain->Generate(33, [](float x, float z) { return test::GroundHeight(x, z); });
    // The surface only carries settings. No build is called in this function; the mesh is made
    // from the scene when it is first needed.
    scene.CreateObject("Navigation")->AddComponent<NavSurface>()->settings.tileCells = 64;
    std::vector<NavAgent*> agents;
    for (int i = 0; i < 12; ++i) {
        SceneObject* o = scene.CreateObject("Wanderer");
        o->transform.SetPosition(vec3(scene.random.Range(5.0f, 120.0f), 0, scene.random.Range(5.0f, 120.0f)));
        agents.push_back(o->AddComponent<NavAgent>());
    }
    for (int frame = 0; frame < 400; ++frame) {
        // Agents are visited in the order they were created, and they all draw from the scene's
        // one random generator. A different order would hand out other numbers and change the run.
        // An agent with no path reads as arrived, so this also gives the first destinations.
        for (NavAgent* a : agents)
            if (a->RemainingDistance() < 0.1f) {
                vec3 p = a->GetTransform().Position();
                vec2 d = scene.random.InsideUnitCircle() * 20.0f;
                a->SetDestination(vec3(p.x + d.x, 0, p.z + d.y));
            }
        scene.Step(kFrame);
    }
    EXPECT_TRUE(scene.GetSystem<NavWorld>().LastBuild().ok);
    std::vector<vec3> out;
    for (NavAgent* a : agents) out.push_back(a->GetTransform().Position());
    return out;
}

TEST(NavScene, RunsTheSameForTheSameSeed) {
    std::vector<vec3> a = RunWanderers(3), b = RunWanderers(3), c = RunWanderers(4);
    ASSERT_EQ(a.size(), b.size());
    // Positions must match exactly, not nearly, since a tiny difference would grow over a longer
    // run. The run with another seed shows that the seed matters at all, as a constant result
    // would pass the first check.
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
}

// Without ground there is nothing to build a mesh from. The agent keeps its request but must not
// be moved, not even to a default height, and a search over 100 units finds no point.
TEST(NavScene, WithoutTerrainAgentsStandStill) {
    Scene scene;
    SceneObject* o = scene.CreateObject("Walker");
    o->transform.SetPosition(vec3(1, 2, 3));
    NavAgent* a = o->AddComponent<NavAgent>();
    a->SetDestination(vec3(10, 0, 10));
    for (int i = 0; i < 5; ++i) scene.Step(kFrame);
    EXPECT_FALSE(a->IsOnNavMesh());
    EXPECT_EQ(o->transform.Position(), vec3(1, 2, 3));
    EXPECT_FALSE(scene.GetSystem<NavWorld>().NearestPoint(vec3(1, 2, 3), 100).found);
}

}  // namespace
}  // namespace wp

namespace wp {
namespace {

TEST(NavScene, StaticObstacleCollidersAreCarvedOut) {
    Scene scene;
    auto* terrain = scene.CreateObject("Ground")->AddComponent<Terrain>();
    terrain->sizeX = terrain->sizeZ = 64;
    terrain->Generate(17, [](float, float) { return 0.0f; });
    SceneObject* rock = scene.CreateObject("Rock");
    rock->transform.SetPosition(vec3(32, 1, 32));
    // The box is 6 wide around x = z = 32, so its sides lie 3 units from the centre.
    auto* box = rock->AddComponent<BoxCollider>();
    box->size = vec3(6, 2, 6);
    box->navObstacle = true;
    // The same box without the flag, which shows that it is the flag and not the collider that
    // carves the mesh.
    SceneObject* bush = scene.CreateObject("Bush");  // not an obstacle: walkable
    bush->transform.SetPosition(vec3(12, 1, 12));
    bush->AddComponent<BoxCollider>()->size = vec3(6, 2, 6);
    NavWorld& world = scene.GetSystem<NavWorld>();
    // A radius of 2 stays inside the 3-unit half width and finds nothing, while 4.5 reaches past
    // the side and the margin kept around it. No build is called first; the query brings it about.
    EXPECT_FALSE(world.NearestPoint(vec3(32, 0, 32), 2).found);
    EXPECT_TRUE(world.NearestPoint(vec3(32, 0, 32), 4.5f).found);
    EXPECT_TRUE(world.NearestPoint(vec3(12, 0, 12), 0.5f).found);
}

}  // namespace
}  // namespace wp
