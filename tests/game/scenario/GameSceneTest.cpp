// The game scene as shipped: loaded from content/ the way the game loads it,
// stepped at the physics rate, read by object name.

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "game/creatures/Creature.h"
#include "game/creatures/CreatureHealther.h"
#include "game/creatures/DeathManager.h"
#include "game/hud/SliderEnabler.h"
#include "game/shared/HealthBar.h"
#include "game/player/PlayerHealther.h"
#include "platform/core/Log.h"
#include "platform/nav/NavAgent.h"
#include "platform/physics/Terrain.h"
#include "platform/view/Camera.h"
#include "platform/scene/ContentCheck.h"
#include "tests/game/support/GameWorld.h"
#include "tests/game/support/PlayerDriver.h"

namespace gametest {
namespace {

using game::Creature;

// The player's lion walks from random point to random point within 120 of
// its start, as the roaming creatures' tests want it, and outlasts the bites
// of the meat-eaters it meets on the way.
void RoamTheSturdyPlayer(GameWorld& w) {
    wp::SceneObject* player = w.scene().FindWithTag("Player");
    // The progression has set the player's health by now: heal to the new maximum as well.
    player->GetComponent<game::PlayerHealther>()->SetHealth(1000000, 1000000);
    PlayerDriver::Attach(w.scene()).Roam(player->transform.Position(), 120);
}

std::vector<Creature*> Herbivores(GameWorld& w) {
    std::vector<Creature*> out;
    for (Creature* c : w.All<Creature>())
        if (c->Object()->CompareTag("Herbivore")) out.push_back(c);
    return out;
}

TEST(GameScene, IsGoodContentAndComesUpWithItsManagers) {
    RegisterAll();
    std::ostringstream report;
    EXPECT_EQ(wp::CheckContent("content", report), 0) << report.str();

    wp::LogCapture log;
    GameWorld world;
    ASSERT_TRUE(world.Loaded()) << world.Error();
    world.RunFor(2);
    for (const std::string& e : log.Errors()) ADD_FAILURE() << e;
    auto* deaths = world.Get<game::DeathManager>("GameController");
    ASSERT_NE(deaths, nullptr);
    EXPECT_GE(deaths->creatures.size(), 200u);
    for (Creature* c : deaths->creatures) {
        ASSERT_NE(c, nullptr);
        EXPECT_NE(c->type, Creature::Type::Companion);
    }
    ASSERT_NE(deaths->companions[0], nullptr);
    ASSERT_NE(deaths->companions[1], nullptr);
    EXPECT_EQ(deaths->player, world.scene().FindWithTag("Player"));
    EXPECT_EQ(deaths->canvas, world.Object("World Canvas"));
    EXPECT_NE(deaths->sliderEnabler, nullptr);
    EXPECT_NE(world.scene().FindWithTag("MainCamera"), nullptr);
    EXPECT_NE(world.Object("Directional Light"), nullptr);
    // Both companions hold bars of their own from the start.
    for (Creature* c : deaths->companions) {
        auto* h = c->GetComponent<game::CreatureHealther>();
        ASSERT_NE(h->energyBar, nullptr);
        EXPECT_TRUE(h->energyBar->Object()->CompareTag("Companion"));
        EXPECT_GT(h->currentHealth, 0);
    }
    // The distance switch leaves a few of them on around the player.
    int on = 0;
    for (Creature* c : deaths->creatures) on += c->Object()->ActiveSelf();
    EXPECT_GT(on, 5);
    EXPECT_LT(on, int(deaths->creatures.size()) / 3);
}

// Ten minutes with the player roaming and the companions away, so every
// plant-eater that dies was killed by a meat-eater. Nobody sinks through the
// ground or leaves the mesh, and the pools stay bounded.
TEST(GameScene, TenMinutesOfHuntingWithNobodyFallingThroughTheGround) {
    GameWorld world(/*scenePath=*/"scenes/game.json", /*seed=*/3);
    ASSERT_TRUE(world.Loaded()) << world.Error();
    auto* deaths = world.Get<game::DeathManager>("GameController");
    for (Creature* c : deaths->companions) c->Object()->SetActive(false);
    RoamTheSturdyPlayer(world);
    auto* terrain = world.scene().FindComponent<wp::Terrain>();
    std::vector<Creature*> prey = Herbivores(world);
    std::vector<bool> wasDead(prey.size(), false);
    int kills = 0, frames = 0, worstOffMesh = 0;
    float worstBelow = 0;
    std::string worst;
    while (world.Time() < 600) {
        world.Step();
        ++frames;
        for (size_t i = 0; i < prey.size(); ++i) {
            bool dead = prey[i]->dead;
            kills += dead && !wasDead[i];
            wasDead[i] = dead;
        }
        if (frames % 25) continue;
        int offMesh = 0;
        for (Creature* c : deaths->creatures) {
            if (!c->Object()->ActiveInHierarchy() || c->dead) continue;
            wp::vec3 p = c->GetTransform().Position();
            float below = terrain->HeightAt(p.x, p.z) - p.y;
            if (below > worstBelow) worstBelow = below, worst = c->Object()->Name();
            offMesh += !c->agent->IsOnNavMesh();
        }
        worstOffMesh = std::max(worstOffMesh, offMesh);
    }
    EXPECT_LT(worstBelow, 0.5f) << worst;
    EXPECT_EQ(worstOffMesh, 0);
    EXPECT_GE(kills, 3) << "meat-eaters hunted no plant-eaters down";
    // Splats free themselves after 3 s and bars when creatures leave: both pools stay small.
    EXPECT_LT(deaths->splats.size(), 150u);
    EXPECT_LT(deaths->pool.size(), 40u);
}

// A plant-eater killed near the player sinks at 5 s, is gone at 6 s and,
// with the player at its home, is back there at 100 s with full health.
TEST(GameScene, ABodySinksAndTheCreatureComesBackHomeAfterAHundredSeconds) {
    GameWorld world;
    ASSERT_TRUE(world.Loaded()) << world.Error();
    std::vector<Creature*> prey = Herbivores(world);
    Creature* victim = nullptr;
    while (!victim && world.Time() < 400) {
        world.Step();
        for (Creature* c : prey)
            if (c->dead) victim = c;
    }
    ASSERT_NE(victim, nullptr) << "no plant-eater died in 400 s";
    double t0 = world.Time();
    wp::vec3 home = victim->firstPos;
    wp::SceneObject* player = world.scene().FindWithTag("Player");
    auto* terrain = world.scene().FindComponent<wp::Terrain>();
    wp::vec3 near(home.x + 15, 0, home.z);
    near.y = terrain->HeightAt(near.x, near.z);
    player->transform.SetPosition(near);

    float fell = victim->GetTransform().Position().y;
    world.RunFor(t0 + 5.6 - world.Time());
    EXPECT_TRUE(victim->sinkingEnabled);
    EXPECT_LT(victim->GetTransform().Position().y, fell - 0.3f);
    world.RunFor(t0 + 6.2 - world.Time());
    EXPECT_FALSE(victim->Object()->ActiveSelf());
    world.RunFor(t0 + 99.8 - world.Time());
    EXPECT_FALSE(victim->Object()->ActiveSelf());
    while (!victim->Object()->ActiveSelf() && world.Time() < t0 + 101.5) world.Step();
    ASSERT_TRUE(victim->Object()->ActiveSelf());
    EXPECT_FALSE(victim->dead);
    auto* h = victim->GetComponent<game::CreatureHealther>();
    EXPECT_EQ(h->currentHealth, h->health);
    wp::vec3 at = victim->GetTransform().Position();
    EXPECT_LT(glm::distance(wp::vec2(at.x, at.z), wp::vec2(home.x, home.z)), 1.0f);
}

// The companions keep to the roaming player. (Within the first 100 s: one
// that dies revives where it fell, possibly far behind, and runs back.)
TEST(GameScene, CompanionsFollowTheRoamingPlayer) {
    GameWorld world;
    ASSERT_TRUE(world.Loaded()) << world.Error();
    auto* deaths = world.Get<game::DeathManager>("GameController");
    wp::SceneObject* player = world.scene().FindWithTag("Player");
    RoamTheSturdyPlayer(world);
    wp::vec3 start = player->transform.Position();
    float farthest = 0, roamed = 0;
    while (world.Time() < 95) {
        roamed = std::max(roamed, glm::distance(player->transform.Position(), start));
        world.Step();
        for (Creature* c : deaths->companions)
            if (!c->dead)
                farthest = std::max(farthest, glm::distance(c->GetTransform().Position(), player->transform.Position()));
    }
    // A companion starts back once farther than its range (30) and runs at a third of the distance a second.
    EXPECT_GT(roamed, 40.0f);
    EXPECT_LT(farthest, 45.0f);
}

// The first frame of a new game: both lionesses stand whole on the screen and
// farther from the lens than the lion, so neither is cut by the screen's edge
// with its bar drawn huge beside the camera.
TEST(GameScene, TheLionessesStandWholeInTheFirstFrameAndNoNearerTheLensThanTheLion) {
    GameWorld world;
    ASSERT_TRUE(world.Loaded()) << world.Error();
    world.Step(2);
    auto* camera = world.Get<wp::Camera>("Main Camera");
    auto* deaths = world.Get<game::DeathManager>("GameController");
    ASSERT_TRUE(camera && deaths);
    ASSERT_EQ(deaths->companions.size(), 2u);
    const wp::vec3 lens = camera->GetTransform().Position();
    const float lion = glm::distance(lens, world.scene().FindWithTag("Player")->transform.Position());
    for (Creature* c : deaths->companions) {
        const wp::vec3 at = c->GetTransform().Position();
        EXPECT_GT(glm::distance(lens, at), lion);
        // Its feet and the top of its bar, on a 16:9 screen.
        for (wp::vec3 p : {at, at + wp::vec3(0, c->GetHeight() + 1, 0)}) {
            wp::vec4 clip = camera->Projection(16.0f / 9.0f) * camera->View() * wp::vec4(p, 1);
            ASSERT_GT(clip.w, 0) << "in front of the camera";
            EXPECT_LT(std::abs(clip.x / clip.w), 0.9f);
            EXPECT_LT(std::abs(clip.y / clip.w), 0.9f);
        }
    }
}

}  // namespace
}  // namespace gametest
