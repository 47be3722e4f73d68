// A new player survives its start: on the shipped game scene, and on the
// same scene spawned with other seeds, a level-1 player that stands still at
// the start is alive after two minutes, and the meadow round it holds the
// first quests' prey and no meat-eater.

#include <gtest/gtest.h>

#include <sstream>

#include "app/Author.h"
#include "game/creatures/Creature.h"
#include "game/creatures/DeathManager.h"
#include "game/player/PlayerHealther.h"
#include "platform/core/Files.h"
#include "platform/scene/SceneFiles.h"
#include "tests/game/support/GameWorld.h"

namespace gametest {
namespace {

using game::Creature;

constexpr const char* kScene = "scenes/game.json";

// The shipped scene's text with its creatures placed anew from `spawnSeed`
// (the shipped one when it is 0).
std::string SceneText(uint64_t spawnSeed) {
    std::string text, problem;
    EXPECT_TRUE(wp::ReadWholeFile(std::string("content/") + kScene, wp::kMaxContentFileBytes, text, problem)) << problem;
    if (spawnSeed == 0) return text;
    std::string error, out;
    std::stringstream progress;
    EXPECT_TRUE(app::SetUpAuthoring("content", error)) << error;
    app::SpawnRequest request;
    request.seed = spawnSeed;
    EXPECT_TRUE(app::SpawnIntoSceneText(request, text, out, error, progress)) << error;
    return out;
}

struct Start {
    std::unique_ptr<wp::Scene> scene;
    wp::SceneObject* player = nullptr;

    Start(const std::string& text, uint64_t seed) : scene(std::make_unique<wp::Scene>(seed)) {
        RegisterAll();
        auto job = wp::SceneFileJob::FromText(kScene, text);
        EXPECT_TRUE(job->PrepareAll()) << job->Error();
        job->Build(*scene);
        player = scene->FindWithTag("Player");
    }
    void RunFor(double seconds) {
        double end = scene->time.gameTime + seconds - 1e-6;
        while (scene->time.gameTime < end) scene->Step(GameWorld::kFrame);
    }
};

TEST(StartArea, AnIdleNewPlayerIsAliveAfterTwoMinutes) {
    struct Case {
        uint64_t spawnSeed;  // 0: the shipped placement
        uint64_t seed;       // the run's random source
    } cases[] = {{0, 1}, {1, 2}, {2, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE("spawn seed " + std::to_string(c.spawnSeed) + ", seed " + std::to_string(c.seed));
        Start s(SceneText(c.spawnSeed), c.seed);
        ASSERT_NE(s.player, nullptr);
        auto* health = s.player->GetComponent<game::PlayerHealther>();
        wp::vec3 start = s.player->transform.Position();
        // Round the start: prey for the first quests, nothing that hunts.
        int rabbits = 0;
        for (wp::SceneObject* o : s.scene->AllObjects()) {
            Creature* cr = o->GetComponent<Creature>();
            if (!cr || cr->type == Creature::Type::Companion) continue;
            float d = glm::distance(o->transform.Position(), start);
            if (d < 80) {
                EXPECT_EQ(cr->type, Creature::Type::Cowardly) << o->Name() << " " << d << " units from the start";
            }
            rabbits += d < 80 && o->Name() == "Rabbit";
        }
        EXPECT_GE(rabbits, 10);
        s.RunFor(120);
        EXPECT_GT(health->currentHealth, 0);
        // A stray bite may come; a fight the player could not win may not.
        EXPECT_GE(health->currentHealth, health->health / 2);
    }
}

TEST(StartArea, EveryCreatureButTheCompanionsIsRegistered) {
    GameWorld w;
    ASSERT_TRUE(w.Loaded()) << w.Error();
    auto* deaths = w.All<game::DeathManager>().at(0);
    size_t wild = 0;
    for (Creature* c : w.All<Creature>()) {
        if (c->type == Creature::Type::Companion) continue;
        ++wild;
        EXPECT_NE(std::find(deaths->creatures.begin(), deaths->creatures.end(), c), deaths->creatures.end())
            << c->Object()->Name();
    }
    EXPECT_EQ(deaths->creatures.size(), wild);  // each once
    EXPECT_GT(wild, 300u);
}

}  // namespace
}  // namespace gametest
