// The animals as the game scene places them: each drawn model stands on the
// ground and fills the body the bites hit, and the player's animal is drawn
// by a model no wild creature uses.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "game/creatures/Creature.h"
#include "platform/physics/CapsuleCollider.h"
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

}  // namespace
}  // namespace gametest
