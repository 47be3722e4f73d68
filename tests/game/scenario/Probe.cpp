/*
 * Runs the game scene for 120 s in twelve rounds of 10 s and prints a line of creature counts
 * after each, to be read by eye. The counts are not asserted: only a scene that does not load or
 * an error in the log fails the test.
 */
#include <gtest/gtest.h>
#include <map>
#include <cstdio>
#include "game/creatures/Creature.h"
#include "game/creatures/CreatureHealther.h"
#include "game/creatures/DeathManager.h"
#include "platform/core/Log.h"
#include "platform/nav/NavAgent.h"
#include "platform/physics/Terrain.h"
#include "tests/game/support/GameWorld.h"
namespace gametest {
TEST(Probe, Run) {
    wp::LogCapture log;
    GameWorld world;
    ASSERT_TRUE(world.Loaded()) << world.Error();
    auto* terrain = world.scene().FindComponent<wp::Terrain>();
    for (int s = 0; s < 12; ++s) {
        world.RunFor(10);
        // Creatures per state number; a state nobody is in prints as 0, because the map makes
        // missing entries zero.
        std::map<int,int> st; int on=0, dead=0, below=0, offmesh=0, attacking=0;
        for (game::Creature* c : world.All<game::Creature>()) {
            if (!c->Object()->ActiveInHierarchy()) continue;
            ++on; st[int(c->state)]++; dead += c->dead; attacking += c->attacking;
            auto p = c->GetTransform().Position();
            // Half a unit of depth is tolerated before a living creature counts as below ground.
            if (!c->dead && p.y < terrain->HeightAt(p.x,p.z) - 0.5f) ++below;
            if (!c->dead && !c->agent->IsOnNavMesh()) ++offmesh;
        }
        std::printf("t=%.0f on=%d dead=%d attacking=%d below=%d offmesh=%d idle=%d walk=%d run=%d chase=%d attack=%d splats=%zu pool=%zu\n",
            world.Time(), on, dead, attacking, below, offmesh, st[0], st[1], st[2], st[3], st[4],
            world.Get<game::DeathManager>("GameController")->splats.size(), world.Get<game::DeathManager>("GameController")->pool.size());
    }
    // Reports the first ten errors at most, so a repeated one does not flood the output.
    int n=0; for (auto& e : log.Errors()) if (n++ < 10) ADD_FAILURE() << e;
    std::printf("debug lines: %zu\n", log.Lines().size());
}
}
