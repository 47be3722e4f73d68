// The world hash sees everything that decides the next frame: every
// component type says what it holds beyond its fields, and a change to any of
// the state a frame leaves behind (input held, the clock, the random source,
// waiting calls and sequences, animators, velocities, the saved profile,
// private flags) gives another number, while the same run gives the same one.

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

#include "game/creatures/Creature.h"
#include "game/host/AD.h"
#include "game/player/CustomCharacterController.h"
#include "platform/anim/Animator.h"
#include "platform/core/ComponentType.h"
#include "platform/core/WorldHash.h"
#include "platform/input/Input.h"
#include "platform/input/ScriptedInput.h"
#include "platform/physics/RigidBody.h"
#include "platform/prefs/Profile.h"
#include "tests/game/support/GameWorld.h"
#include "tests/game/support/PlayerDriver.h"

using gametest::GameWorld;
using gametest::PlayerDriver;

namespace {

TEST(WorldState, EveryRegisteredComponentTypeSaysWhatItAddsToTheHash) {
    gametest::RegisterAll();
    std::vector<std::string> silent;
    for (const wp::ComponentType* type : wp::ComponentRegistry::All())
        if (!type->stateDeclared) silent.push_back(type->name);
    EXPECT_TRUE(silent.empty()) << "no State or NoState in the Describe of " << ::testing::PrintToString(silent);
    // Something from every layer is among them.
    for (const char* name : {"Animator", "NavAgent", "RigidBody", "Creature", "AD", "CustomCharacterController"})
        EXPECT_NE(wp::ComponentRegistry::Find(name), nullptr) << name;
}

wp::Sequence LongWait() { co_await wp::Wait(100); }

// A run of a content scene: `beforeLast` gives the last frame its input,
// `afterLast` changes state in place once the frame is over.
struct ScriptedRun {
    std::string scene;
    std::function<void(GameWorld&, PlayerDriver&)> beforeLast, afterLast;
};

uint64_t HashOf(const ScriptedRun& run) {
    GameWorld world(run.scene);
    if (!world.Loaded()) return 0;
    PlayerDriver& driver = PlayerDriver::Attach(world.scene());
    world.Step(39);
    if (run.beforeLast) run.beforeLast(world, driver);
    world.Step();
    if (run.afterLast) run.afterLast(world, driver);
    return wp::WorldHash(world.scene());
}

game::Creature* Rabbit(GameWorld& w) { return w.Get<game::Creature>("Rabbit"); }
game::CustomCharacterController* Player(GameWorld& w) { return w.All<game::CustomCharacterController>().front(); }
wp::ScriptedInput& Script(GameWorld& w) { return w.scene().GetSystem<wp::Input>().AddSource<wp::ScriptedInput>(); }

TEST(WorldState, EachKindOfStateChangesTheHashAndTheSameRunGivesTheSameOne) {
    gametest::RegisterAll();
    const std::string game = "scenes/game.json", effects = "scenes/effects.json", host = "scenes/host.json";
    std::map<std::string, uint64_t> plain;
    for (const std::string& scene : {game, effects, host}) {
        plain[scene] = HashOf({scene, {}, {}});
        ASSERT_NE(plain[scene], 0u) << scene << " did not load";
        EXPECT_EQ(HashOf({scene, {}, {}}), plain[scene]) << "two runs of " << scene;
    }
    using W = GameWorld&;
    using D = PlayerDriver&;
    struct Case {
        const char* what;
        ScriptedRun run;
        ScriptedRun against;  // no scene: the same scene run plainly
    };
    const Case cases[] = {
        {"Attack pressed in the last frame", {game, [](W, D d) { d.Press("Attack"); }, {}}, {}},
        {"the effects scene's slow motion key in the last frame",
         {effects, [](W w, D) { Script(w).At(0).Tap(wp::Key::LeftShift); }, {}}, {}},
        {"a key held that nothing reads yet", {game, [](W w, D) { Script(w).At(0).Key(wp::Key::K, true); }, {}}, {}},
        {"the time scale", {game, {}, [](W w, D) { w.scene().time.timeScale = 0.5f; }}, {}},
        {"the scene's time", {game, {}, [](W w, D) { w.scene().time.gameTime += 1e-9; }}, {}},
        {"one draw of the random source", {game, {}, [](W w, D) { w.scene().random.NextU32(); }}, {}},
        {"a profile value", {game, {}, [](W w, D) { w.scene().GetSystem<wp::Profile>().SetInt("Level", 2147483647); }},
         {}},
        {"a profile key of its own", {game, {}, [](W w, D) { w.scene().GetSystem<wp::Profile>().SetString("x", ""); }},
         {}},
        {"a pending scheduled call", {game, {}, [](W w, D) { Rabbit(w)->Schedule("Idle", 5); }}, {}},
        {"a scheduled call's time left", {game, {}, [](W w, D) { Rabbit(w)->Schedule("Idle", 5); }},
         {game, {}, [](W w, D) { Rabbit(w)->Schedule("Idle", 6); }}},
        {"a running sequence",
         {game, {}, [](W w, D) { EXPECT_TRUE(Player(w)->StartSequence("wait", LongWait())); }}, {}},
        {"an animator parameter", {game, {}, [](W w, D) { Rabbit(w)->anim->SetInteger("RandomIdle", 7); }}, {}},
        {"an animator state", {game, {}, [](W w, D) { Rabbit(w)->anim->Play("Attack1"); }}, {}},
        {"an animator's time", {game, {}, [](W w, D) { Rabbit(w)->anim->Advance(0.01f); }}, {}},
        {"a body's velocity",
         {game, {}, [](W w, D) { w.All<wp::RigidBody>().front()->SetVelocity(wp::vec3(0, 0.001f, 0)); }}, {}},
        {"the held reward of an advert", {host, {}, [](W w, D) { w.Get<game::AD>("AD")->CallBackAction = [] {}; }},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_NE(HashOf(c.run), c.against.scene.empty() ? plain[c.run.scene] : HashOf(c.against));
    }
}

}  // namespace
