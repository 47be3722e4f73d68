// The player's health and bite: the health rules as one table, death at 0
// and what the dead ignore, and the bite volume's hits.

#include <gtest/gtest.h>

#include <functional>

#include "game/creatures/Creature.h"
#include "game/creatures/CreatureHealther.h"
#include "game/creatures/DeathManager.h"
#include "game/player/CustomCharacterController.h"
#include "game/player/PlayerHealther.h"
#include "platform/core/Scene.h"
#include "platform/nav/NavAgent.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "tests/game/player/PlayerKit.h"

using namespace wp;
using game::PlayerHealther;
using playertest::PlayerKit;

namespace {

// The HUD bar and text the health drives.
struct Hud {
    Image* bar;
    Text* text;
    explicit Hud(PlayerKit& k) {
        SceneObject* o = k.scene.CreateObject("Health");
        bar = o->AddComponent<Image>();
        text = k.scene.CreateObject("Health Text")->AddComponent<Text>();
        k.health->healthSlider = bar;
        k.health->healthText = text;
        k.health->SetHealthDetails();
    }
};

TEST(PlayerHealth, RulesOfHitsHealsAndRegeneration) {
    using Step = std::function<void(PlayerKit&)>;
    // Each factory captures its numbers by value, because the step runs later, once the factory's
    // arguments are gone.
    auto bite = [](float n) { return Step([n](PlayerKit& k) { k.health->GetDamage(n); }); };
    auto heal = [](float n) { return Step([n](PlayerKit& k) { k.health->AddHealth(n); }); };
    auto ticks = [](double seconds) { return Step([seconds](PlayerKit& k) { k.RunFor(seconds); }); };
    auto setHealth = [](int v, int h) { return Step([v, h](PlayerKit& k) { k.health->SetHealth(v, h); }); };
    struct Case {
        const char* name;
        std::vector<Step> steps;
        const char* text;
        float fill;
    };
    // The text reads current / maximum. The first SetHealth fills up whatever was lost, so 60 of
    // 100 becomes 120 / 120; a later one adds just its second argument, so 60 becomes 60 + 6 = 66
    // of 106. Health below zero is cut off: 100 - 90 - 15 ends at 0, not -5.
    const Case cases[] = {
        {"a fresh profile's maximum", {setHealth(100, 5)}, "100 / 100", 1},
        {"a bite of 30", {bite(30)}, "70 / 100", 0.7f},
        {"five ticks later, one point each", {bite(30), ticks(5)}, "75 / 100", 0.75f},
        {"regeneration stops at the maximum", {bite(1), ticks(1), ticks(3)}, "100 / 100", 1},
        {"a heal is capped at the maximum", {bite(20), heal(50)}, "100 / 100", 1},
        {"a new maximum heals by the step", {setHealth(100, 5), bite(40), setHealth(106, 6)}, "66 / 106", 66 / 106.0f},
        {"the first maximum fills up", {bite(40), setHealth(120, 6)}, "120 / 120", 1},
        {"a bite to below 0 ends at 0", {bite(90), bite(15)}, "0 / 100", 0},
        {"the dead are not healed", {bite(200), heal(50), ticks(3)}, "0 / 100", 0},
        {"a level-up after the lethal bite leaves the dead at 0", {bite(200), setHealth(130, 6)}, "0 / 130", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new kit per row, so damage or a death in one row cannot reach the next, and the next
        // SetHealth counts as the first again.
        PlayerKit k(1, false, true);
        Hud hud(k);
        for (const Step& s : c.steps) s(k);
        k.Step();
        EXPECT_EQ(hud.text->text, c.text);
        EXPECT_NEAR(k.health->healthValue, c.fill, 1e-5f);
        EXPECT_NEAR(hud.bar->fillAmount, c.fill, 1e-5f) << "the default burn speed reaches it within a frame";
        EXPECT_GE(k.health->currentHealth, 0);
        EXPECT_LE(k.health->currentHealth, k.health->health);
    }
}

TEST(PlayerHealth, SwitchedOffAndOnItStillRegeneratesOnePointASecond) {
    PlayerKit k(1, false, true);
    k.health->SetEnabled(false);
    k.health->SetEnabled(true);
    k.health->GetDamage(10);
    // The extra 0.05 s gets past the third tick: 100 - 10 + 3 = 93. A timer lost by the switching
    // would leave 90, and a doubled one would give 96.
    k.RunFor(3.05);
    EXPECT_EQ(k.health->currentHealth, 93);
}

TEST(PlayerHealth, DeathAtZeroHappensOnceAndTheDeadTakeNoMoreHits) {
    PlayerKit k(1, false, true);
    k.health->GetDamage(90);
    size_t splats = k.deaths->splats.size();
    EXPECT_EQ(splats, 1u) << "blood on every hit";
    k.health->GetDamage(15);  // from 10 to -5
    EXPECT_EQ(k.health->currentHealth, 0);
    EXPECT_TRUE(k.controller->IsDead());
    EXPECT_FALSE(k.controller->Enabled());
    EXPECT_FALSE(k.health->IsScheduled("Regen")) << "regeneration cancelled";
    EXPECT_EQ(k.deaths->splats.size(), 2u) << "the lethal hit bleeds too";
    EXPECT_TRUE(k.quests->credited.empty()) << "nobody is credited with the player";

    k.health->GetDamage(10);
    // Raises the maximum after death, which must not refill the player the way a first call does
    // for the living.
    k.health->SetHealth(200, 10);
    // Three seconds would cover three regeneration ticks and outlast the two-second wait before
    // the death panel, so a second advert would be counted by now.
    k.RunFor(3);
    EXPECT_EQ(k.health->currentHealth, 0);
    EXPECT_EQ(k.deaths->splats.size(), 2u) << "no blood for the dead";
    EXPECT_EQ(k.host->CountOf("ShowWinLoseAD"), 1) << "one loss advert, one panel";
}

TEST(PlayerHealth, TheLethalBiteMakesEveryCreatureForgetThePlayer) {
    PlayerKit k(1, false, true);
    SceneObject* wolf = k.AddCreature("Wolf", {0, 0, 6});
    k.RunFor(3);
    auto* creature = wolf->GetComponent<game::Creature>();
    // Without a target beforehand the Walk check below would prove nothing.
    ASSERT_EQ(creature->target, k.player) << "the wolf went for the player";
    k.health->GetDamage(1000);
    // No frame runs between the bite and this check, so the chase must end inside the GetDamage
    // call itself.
    EXPECT_EQ(creature->state, game::Creature::State::Walk) << "the chase ends";
    k.RunFor(3);
    EXPECT_EQ(k.health->currentHealth, 0);
    EXPECT_EQ(k.host->CountOf("ShowWinLoseAD"), 1);
}

// Creatures that stand still where they are put: only the bite is under test.
void HoldStill(SceneObject* creature) {
    // Only these two components are switched off here; the health component is left alone, so the
    // creature can still be bitten.
    creature->GetComponent<game::Creature>()->SetEnabled(false);
    creature->GetComponent<NavAgent>()->SetEnabled(false);
}

TEST(PlayerBite, OneHitPerOpeningOnWhatIsInside) {
    PlayerKit k(1, false, true);
    SceneObject* rabbit = k.AddCreature("Rabbit", {0, 0, 1.6f});
    // About 1.44 from the player against the rabbit's 1.6, so distance alone does not explain why
    // it stays unhurt.
    SceneObject* companion = k.AddCreature("Companion", {0.8f, 0, 1.2f});
    k.Step(2);
    HoldStill(rabbit);
    HoldStill(companion);
    auto* rabbitHealth = PlayerKit::HealthOf(rabbit);
    auto* companionHealth = PlayerKit::HealthOf(companion);
    float full = rabbitHealth->currentHealth, companionFull = companionHealth->currentHealth;

    k.Bite();
    k.RunFor(0.3);
    float bitten = full - rabbitHealth->currentHealth;
    // The two values expected of a roll around a damage of 10: it reaches from 9 up to 11, and 11
    // needs a draw of exactly 11.
    EXPECT_TRUE(bitten == 9 || bitten == 10) << bitten;
    EXPECT_EQ(companionHealth->currentHealth, companionFull) << "companions are never bitten";
    EXPECT_EQ(k.player->GetComponent<PlayerHealther>()->currentHealth, 100) << "nor the player itself";

    k.RunFor(0.5);
    EXPECT_EQ(full - rabbitHealth->currentHealth, bitten) << "staying inside is no second hit";
    k.Bite();
    k.RunFor(0.3);
    // A second roll adds at least 9: after a first bite of 10 the total is 19 or more.
    EXPECT_GE(full - rabbitHealth->currentHealth, bitten + 9) << "the next opening hits again";
}

TEST(PlayerBite, AKillIsThePlayers) {
    PlayerKit k(1, false, true);
    SceneObject* rabbit = k.AddCreature("Rabbit", {0, 0, 1.6f});
    k.Step(2);
    HoldStill(rabbit);
    // At most eight bites, so a rabbit that does not die fails the check below instead of looping
    // for ever.
    for (int i = 0; i < 8 && PlayerKit::HealthOf(rabbit)->currentHealth > 0; ++i) {
        k.Bite();
        k.RunFor(0.2);
    }
    EXPECT_EQ(PlayerKit::HealthOf(rabbit)->currentHealth, 0);
    // The whole list is compared, so a kill credited twice fails too.
    EXPECT_EQ(k.quests->credited, std::vector<std::string>{"Rabbit"}) << "reported by name to the quests";
}

}  // namespace
