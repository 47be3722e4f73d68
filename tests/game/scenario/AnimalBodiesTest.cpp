// The animals as the game scene places them: each drawn model stands on the
// ground and fills the body the bites hit, and the player's animal is drawn
// by a model no wild creature uses.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "game/creatures/Creature.h"
#include "platform/nav/NavAgent.h"
#include "platform/nav/NavWorld.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Terrain.h"
#include "platform/physics/TerrainNoise.h"
#include "platform/view/AnimalRenderer.h"
#include "tests/game/support/GameWorld.h"

namespace gametest {
namespace {

// Lowest point of a model standing at rest, in its own space.
float Lowest(const wp::AnimalDescription& d) {
    std::array<wp::mat4, wp::kAnimalBoneCount> rest;
    rest.fill(wp::mat4(1));
    std::vector<wp::mat4> parts;
    wp::PosePartMatrices(d, rest, parts);
    float low = 1e9f;
    for (const wp::mat4& m : parts)
        for (int corner = 0; corner < 8; ++corner) {
            wp::vec4 p(corner & 1 ? 0.5f : -0.5f, corner & 2 ? 0.5f : -0.5f, corner & 4 ? 0.5f : -0.5f, 1);
            low = std::min(low, (m * p).y);
        }
    return low;
}

TEST(GameScene, EveryAnimalStandsOnTheGroundInsideItsBodyAndThePlayerIsNoWildOne) {
    GameWorld w;
    ASSERT_TRUE(w.Loaded()) << w.Error();
    std::set<const wp::AnimalDescription*> wild;
    std::set<std::string> checked;
    for (game::Creature* c : w.All<game::Creature>()) {
        wp::SceneObject* root = c->Object();
        auto* body = root->GetComponent<wp::CapsuleCollider>();
        wp::AnimalRenderer* drawn = nullptr;
        for (wp::SceneObject* child : root->Children())
            if ((drawn = child->GetComponent<wp::AnimalRenderer>())) break;
        ASSERT_TRUE(body && drawn && drawn->Description()) << root->Name();
        const wp::AnimalDescription& d = *drawn->Description();
        if (!root->CompareTag("Companion")) wild.insert(&d);
        if (!checked.insert(root->Name()).second) continue;
        SCOPED_TRACE(root->Name());
        const float scale = drawn->modelScale;
        // Feet on the ground: a sunk model hides its legs, a floating one hovers.
        EXPECT_NEAR(Lowest(d) * scale, 0, 0.05f);
        // The body lies along the animal, as long as it and centred on its middle height.
        ASSERT_EQ(body->direction, 2);
        EXPECT_NEAR(body->height, std::max(d.Length() * scale, 2 * body->radius), 0.05f);
        EXPECT_NEAR(body->center.y, 0.5f * d.Height() * scale, 0.05f);
        EXPECT_GE(body->radius + 0.01f, d.HalfWidth() * scale);
    }
    EXPECT_GE(checked.size(), 10u) << "nine kinds and the companions";

    wp::SceneObject* player = w.scene().FindWithTag("Player");
    ASSERT_NE(player, nullptr);
    const wp::AnimalDescription* own = nullptr;
    for (wp::SceneObject* child : player->Children())
        if (auto* r = child->GetComponent<wp::AnimalRenderer>()) own = r->Description();
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(wild.count(own), 0u) << "the player's lion is drawn like a wild one";
}

// The steepest points of the land a creature walks (mesh over them), well
// apart, with the way uphill.
struct SlopePoint {
    wp::vec3 at;
    wp::vec3 uphill;
    float degrees;
};

std::vector<SlopePoint> SteepestWalkedPoints(GameWorld& w, size_t count) {
    auto* terrain = w.scene().FindComponent<wp::Terrain>();
    auto* noise = w.scene().FindComponent<wp::TerrainNoise>();
    const wp::NavMesh& mesh = w.scene().GetSystem<wp::NavWorld>().Mesh();
    std::vector<SlopePoint> all;
    for (float x = -600; x < 600; x += 4)
        for (float z = -600; z < 600; z += 4) {
            // The land the creatures live on, inside the ring of mountains (whose cliffs have tests of their own).
            if (noise && noise->RimRise(x + 640, z + 640, 1280, 1280) > 0) continue;
            const wp::vec3 n = terrain->NormalAt(x, z);
            const float degrees = glm::degrees(std::acos(n.y));
            if (degrees < 25) continue;
            const wp::vec3 ground(x, terrain->HeightAt(x, z), z);
            wp::NavPoint p = mesh.NearestInBox(ground, wp::vec3(0.05f, 1, 0.05f));
            if (!p.found || std::hypot(p.point.x - x, p.point.z - z) > 0.1f) continue;
            all.push_back({p.point, glm::normalize(wp::vec3(-n.x, 0, -n.z)), degrees});
        }
    std::sort(all.begin(), all.end(),
              [](const SlopePoint& a, const SlopePoint& b) { return a.degrees > b.degrees; });
    std::vector<SlopePoint> picked;
    for (const SlopePoint& p : all) {
        bool apart = true;
        for (const SlopePoint& q : picked) apart = apart && glm::distance(p.at, q.at) > 30;
        if (apart) picked.push_back(p);
        if (picked.size() == count) break;
    }
    return picked;
}

// How far each leg of a drawn model standing at rest comes to the land: the
// height over the ground of its point nearest the ground (negative: in it).
std::vector<float> LegGaps(wp::AnimalRenderer& drawn, const wp::Terrain& terrain) {
    const wp::AnimalDescription& d = *drawn.Description();
    std::vector<wp::mat4> parts;
    wp::PosePartMatrices(d, wp::PoseBones(d, wp::AnimalPose{}), parts);
    const wp::mat4 toWorld = drawn.ModelToWorld();
    std::map<int, float> nearest;
    for (size_t i = 0; i < parts.size(); ++i) {
        const int bone = int(d.parts[i].bone);
        if (bone < int(wp::AnimalBone::LegFL) || bone > int(wp::AnimalBone::LegBR)) continue;
        for (int corner = 0; corner < 8; ++corner) {
            const wp::vec4 c(corner & 1 ? 0.5f : -0.5f, corner & 2 ? 0.5f : -0.5f, corner & 4 ? 0.5f : -0.5f,
                             1);
            const wp::vec3 p = wp::vec3(toWorld * parts[i] * c);
            const float gap = p.y - terrain.HeightAt(p.x, p.z);
            auto it = nearest.find(bone);
            if (it == nearest.end() || gap < it->second) nearest[bone] = gap;
        }
    }
    std::vector<float> gaps;
    for (auto& [bone, gap] : nearest) gaps.push_back(gap);
    return gaps;
}

// Every kind stands on the steepest slopes creatures walk, facing uphill and
// across: each foot within a hand of the land, neither hanging over it nor
// sunk into it.
TEST(GameScene, EveryKindStandsWithItsFeetOnTheLandOnSteepSlopes) {
    GameWorld w;
    ASSERT_TRUE(w.Loaded()) << w.Error();
    ASSERT_TRUE(w.scene().GetSystem<wp::NavWorld>().EnsureMesh());
    auto* terrain = w.scene().FindComponent<wp::Terrain>();
    wp::SceneObject* player = w.scene().FindWithTag("Player");
    ASSERT_TRUE(terrain && player);
    const std::vector<SlopePoint> slopes = SteepestWalkedPoints(w, 6);
    ASSERT_EQ(slopes.size(), 6u);
    std::set<std::string> kinds;
    for (game::Creature* c : w.All<game::Creature>()) {
        wp::SceneObject* root = c->Object();
        if (!kinds.insert(root->Name()).second) continue;
        wp::AnimalRenderer* drawn = root->GetComponentInChildren<wp::AnimalRenderer>(true);
        auto* agent = root->GetComponent<wp::NavAgent>();
        ASSERT_TRUE(drawn && agent) << root->Name();
        float hang = 0, sink = 0;
        for (const SlopePoint& s : slopes)
            for (wp::vec3 facing : {s.uphill, wp::vec3(-s.uphill.z, 0, s.uphill.x)}) {
                // The player beside it keeps it switched on.
                player->transform.SetPosition(s.at + wp::vec3(6, 1, 0));
                root->SetActive(true);
                ASSERT_TRUE(agent->Warp(s.at)) << root->Name();
                root->transform.SetRotation(wp::LookRotation(facing));
                // A few frames: a creature set down from afar lays itself on the land as its frames come.
                w.Step(3);
                const std::vector<float> gaps = LegGaps(*drawn, *terrain);
                ASSERT_EQ(gaps.size(), 4u) << root->Name();
                for (float gap : gaps) hang = std::max(hang, gap), sink = std::min(sink, gap);
            }
        std::printf("%-10s on slopes of %.0f-%.0f degrees: feet up to %.2f over the land, %.2f into it\n",
                    root->Name().c_str(), double(slopes.back().degrees), double(slopes.front().degrees),
                    double(hang), double(-sink));
        EXPECT_LT(hang, 0.15f) << root->Name() << " hangs over the land";
        EXPECT_GT(sink, -0.15f) << root->Name() << " sinks into the land";
    }
    EXPECT_GE(kinds.size(), 10u);
}

}  // namespace
}  // namespace gametest
