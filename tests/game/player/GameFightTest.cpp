// A fight on the shipped game scene, played through the player's input: the
// lion runs down the nearest plant-eater and bites it to death, walks up to
// a meat-eater that then attacks it, and both companions join the fight.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/Options.h"
#include "app/StartScene.h"
#include "game/creatures/Creature.h"
#include "game/creatures/CreatureDamager.h"
#include "game/creatures/CreatureDetection.h"
#include "game/creatures/CreatureHealther.h"
#include "game/creatures/DeathManager.h"
#include "game/player/CustomCharacterController.h"
#include "game/player/PlayerHealther.h"
#include "platform/core/Scene.h"
#include "platform/prefs/Profile.h"
#include "platform/scene/SceneFiles.h"
#include "platform/input/Input.h"
#include "platform/input/ScriptedInput.h"
#include "platform/ui/UIRect.h"
#include "platform/ui/UISystem.h"
#include "platform/physics/Collider.h"
#include "tests/game/player/PlayerKit.h"
#include "tests/game/support/GameWorld.h"
#include "tests/game/support/PlayerDriver.h"

namespace {

using game::Creature;
using gametest::GameWorld;
using gametest::PlayerDriver;

struct Fight {
    GameWorld world{"scenes/game.json", 2};
    PlayerDriver& driver = PlayerDriver::Attach(world.scene());
    wp::SceneObject* player = world.scene().FindWithTag("Player");
    game::PlayerHealther* health = player->GetComponent<game::PlayerHealther>();
    game::DeathManager* deaths = world.Get<game::DeathManager>("GameController");

    // The living, switched-on creature of that tag nearest the player (of one of `kinds`, if given).
    Creature* Nearest(const char* tag, std::vector<std::string> kinds = {}) {
        Creature* best = nullptr;
        float bestDistance = 1e9f;
        for (Creature* c : deaths->creatures) {
            if (!c->Object()->ActiveInHierarchy() || c->dead || !c->Object()->CompareTag(tag)) continue;
            if (!kinds.empty() && std::find(kinds.begin(), kinds.end(), c->Object()->Name()) == kinds.end()) continue;
            float d = Distance(c);
            if (d < bestDistance) best = c, bestDistance = d;
        }
        return best;
    }
    float Distance(const Creature* c) const {
        wp::vec3 d = c->GetTransform().Position() - player->transform.Position();
        return std::sqrt(d.x * d.x + d.z * d.z);
    }
    // Runs after `c` and bites whenever it is in reach, until `done` or `seconds` pass.
    template <class Done>
    bool Hunt(Creature* c, double seconds, Done done) {
        driver.Follow(c->Object(), 1.2f);
        double end = world.Time() + seconds;
        while (world.Time() < end && !done()) {
            if (Distance(c) < 2.6f && !c->dead) driver.Press("Attack");
            world.Step();
        }
        return done();
    }
};

TEST(GameFight, ThePlayerBitesAPlantEaterToDeathAndAMeatEaterAndTheCompanionsFight) {
    Fight f;
    ASSERT_TRUE(f.world.Loaded()) << f.world.Error();
    f.world.RunFor(1);
    ASSERT_EQ(f.health->currentHealth, 100);
    f.driver.Press("Walk");  // run
    f.world.Step();
    ASSERT_FALSE(f.player->GetComponent<game::CustomCharacterController>()->Walk());

    // The nearest plant-eater, run down and bitten until it lies dead.
    Creature* prey = f.Nearest("Herbivore");
    ASSERT_NE(prey, nullptr);
    auto* preyHealth = prey->GetComponent<game::CreatureHealther>();
    float preyFull = preyHealth->currentHealth, before = preyFull;
    wp::Collider* volume = f.player->FindChild("Attack")->GetComponent<wp::Collider>();
    int bites = 0;  // drops of its health while the player's bite volume was open
    ASSERT_TRUE(f.Hunt(prey, 60, [&] {
        if (preyHealth->currentHealth < before && volume->Enabled()) ++bites;
        before = preyHealth->currentHealth;
        return prey->dead;
    })) << prey->Object()->Name() << " got away";
    EXPECT_EQ(preyHealth->currentHealth, 0);
    EXPECT_GT(preyFull, 0);
    EXPECT_GE(bites, 1) << "the player's bites took its health";

    // Back to walking, and the companions gather round again.
    f.driver.Press("Walk");
    f.driver.Stop();
    auto gathered = [&] {
        for (Creature* c : f.deaths->companions)
            if (!c || c->dead || f.Distance(c) > 15) return false;
        return true;
    };
    double until = f.world.Time() + 30;
    while (f.world.Time() < until && !gathered()) f.world.Step();
    ASSERT_TRUE(gathered()) << "the companions did not come back to the player";

    // Towards the nearest small meat-eater, which turns on the player and
    // bites; both companions go for it, or for another of its pack. The
    // lion's aimed bites may kill one before both have joined: then on to
    // the next of the pack. The start's meadows are full of rabbits, so on
    // the way there the companions sense only meat-eaters: a rabbit crossing
    // the path must not draw one off.
    for (Creature* c : f.deaths->companions)
        if (auto* senses = c->Object()->GetComponentInChildren<game::CreatureDetection>()) senses->targets = {"Predator"};
    bool joined[2] = {false, false};
    auto watchCompanions = [&] {
        for (int i = 0; i < 2; ++i) {
            Creature* c = f.deaths->companions[size_t(i)];
            // In the fight round the player: after a meat-eater there, not one across the plain.
            if (c && !c->dead && c->target && c->target->CompareTag("Predator") &&
                glm::distance(c->target->transform.Position(), f.player->transform.Position()) < 15 &&
                (c->state == Creature::State::Chase || c->state == Creature::State::Attack))
                joined[i] = true;
        }
    };
    bool bitten = false;
    const double end = f.world.Time() + 90;
    Creature* hunter = nullptr;
    while (f.world.Time() < end && !(bitten && joined[0] && joined[1])) {
        hunter = f.Nearest("Predator", {"Hyena", "Wolf"});
        ASSERT_NE(hunter, nullptr);
        f.Hunt(hunter, end - f.world.Time(), [&] {
            watchCompanions();
            bitten |= hunter->damager->targetPlayer && hunter->damager->pTarget == f.health &&
                      f.health->currentHealth < f.health->health;
            return hunter->dead || (bitten && joined[0] && joined[1]);
        });
    }
    EXPECT_TRUE(bitten) << "no meat-eater bit the player";
    EXPECT_TRUE(joined[0]) << "the first companion stayed out of it";
    EXPECT_TRUE(joined[1]) << "the second companion stayed out of it";
}

}  // namespace

namespace {

// In Chinese (language 5) the items carry their Chinese names, and a pick-up
// is credited to the quests under that name.
TEST(GameItems, ACollectedItemIsCreditedUnderItsNameInTheChosenLanguage) {
    gametest::RegisterAll();
    wp::Scene scene(1);
    scene.GetSystem<wp::Profile>().SetInt("Language", 5);
    std::string error;
    ASSERT_TRUE(wp::LoadSceneFile(scene, "scenes/game.json", error)) << error;
    wp::SceneObject* gc = scene.FindWithTag("GameController");
    // The recorder stands in for the scene's quest manager, so it alone hears the pick-up.
    if (auto* real = gc->GetComponent<game::KillCounter>()) scene.DestroyImmediate(real);
    auto* quests = gc->AddComponent<playertest::QuestRecorder>();
    scene.Step(0.02f);
    wp::SceneObject* diamond = scene.FindPath("/Items/钻石");
    ASSERT_NE(diamond, nullptr) << "renamed into the chosen language";
    wp::SceneObject* player = scene.FindWithTag("Player");
    player->transform.SetPosition(diamond->transform.Position() + wp::vec3(0, 0.05f, 0));
    for (int i = 0; i < 3; ++i) scene.Step(0.02f);
    EXPECT_FALSE(diamond->ActiveSelf());
    EXPECT_EQ(quests->credited, std::vector<std::string>{"钻石"});
}

}  // namespace

namespace {

// Dead on the game scene as a run opens it: the panel's button loads it afresh.
TEST(GameDeath, ThePanelsButtonLoadsTheGameSceneAgain) {
    gametest::RegisterAll();
    app::Options options;
    options.scene = "game";
    wp::Scene scene(1);
    auto& script = scene.GetSystem<wp::Input>().AddSource<wp::ScriptedInput>();
    std::string error;
    ASSERT_TRUE(app::OpenStartScene(scene, options, error)) << error;
    auto step = [&](double seconds) {
        for (double t = 0; t < seconds; t += 0.02) scene.Step(0.02f);
    };
    step(0.5);
    scene.FindWithTag("Player")->GetComponent<game::PlayerHealther>()->GetDamage(1000);
    step(2.1);
    wp::SceneObject* panel = scene.FindPath("/Touch Controls/Death Panel");
    ASSERT_TRUE(panel->ActiveSelf());
    // A click as the mouse gives it, inside a frame: the load waits for the frame's end.
    wp::vec2 at = panel->FindChild("Restart")->GetComponent<wp::UIRect>()->ScreenRect().Center();
    at.y = scene.GetSystem<wp::UISystem>().ScreenSize().y - at.y;
    script.At(float(script.Clock() + 0.02)).MouseMove(at).At(float(script.Clock() + 0.04)).MouseButton(0, true);
    script.At(float(script.Clock() + 0.08)).MouseButton(0, false);
    step(0.2);
    wp::SceneObject* player = scene.FindWithTag("Player");
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->GetComponent<game::PlayerHealther>()->currentHealth, 100) << "a fresh lion";
    EXPECT_TRUE(player->GetComponent<game::CustomCharacterController>()->Enabled());
    EXPECT_FALSE(scene.FindPath("/Touch Controls/Death Panel")->ActiveSelf());
}

}  // namespace
