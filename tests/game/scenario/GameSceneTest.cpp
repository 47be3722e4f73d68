// The game scene as shipped: loaded from content/, stepped at the physics rate.

#include <gtest/gtest.h>

#include "game/creatures/Creature.h"
#include "game/creatures/CreatureHealther.h"
#include "platform/core/Log.h"
#include "tests/game/support/GameWorld.h"

namespace gametest {
namespace {

TEST(GameScene, LoadsAndRuns) {
    wp::LogCapture log;
    GameWorld world;
    ASSERT_TRUE(world.Loaded()) << world.Error();
    world.RunFor(20);
    for (auto& e : log.Errors()) ADD_FAILURE() << e;
    int on = 0;
    for (game::Creature* c : world.All<game::Creature>()) on += c->Object()->ActiveInHierarchy();
    EXPECT_GT(on, 0);
}

}  // namespace
}  // namespace gametest
