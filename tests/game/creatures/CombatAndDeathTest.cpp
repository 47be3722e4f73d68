// Creature combat and health, and what a death means to the world: credited
// and uncredited kills, blood, the death timeline, the distance switch and
// revival, and the companions' health.

#include <gtest/gtest.h>

#include <map>

#include "game/creatures/Creature.h"
#include "game/creatures/CreatureDamager.h"
#include "game/creatures/CreatureHealther.h"
#include "game/creatures/DeathManager.h"
#include "game/creatures/Sinking.h"
#include "game/hud/EnergyBarFollowObject.h"
#include "game/shared/BonusReceiver.h"
#include "game/shared/KillCounter.h"
#include "platform/core/Log.h"
#include "platform/nav/NavAgent.h"
#include "tests/game/support/CreatureKit.h"

namespace gametest {
namespace {

using game::Creature;
using game::CreatureHealther;
using Type = enum Creature::Type;

// Test doubles of the quests and the progression, put on the "GameController" before it comes up.
struct KillLog : game::KillCounter {
    WP_COMPONENT(KillLog)
    std::vector<std::string> kills;
    void KilledEnemy(const std::string& name) override { kills.push_back(name); }
};
struct BonusLog : game::BonusReceiver {
    WP_COMPONENT(BonusLog)
    std::vector<std::pair<float, wp::SceneObject*>> bonuses;
    void AddBonuses(float h, wp::SceneObject* t) override { bonuses.push_back({h, t}); }
};

// Holds a test world with both logs attached. Tests add their creatures first and then call
// kit.Start() themselves, so the constructor must not start the world.
struct Arena {
    CreatureKit kit;
    KillLog* kills;
    BonusLog* bonuses;
    Arena() {
        // The logs sit on the same object as the death manager.
        kills = kit.deaths->Object()->AddComponent<KillLog>();
        bonuses = kit.deaths->Object()->AddComponent<BonusLog>();
        wp::SceneObject* splat = kit.scene.CreateTemplate("Splat");
        // Switched off so that the template itself does not show; the tests count splats by
        // whether they are active.
        splat->SetActive(false);
        kit.deaths->splatTemplate = splat;
    }
    Creature* Prey(wp::vec3 at, float health = 30) {
        // A tiny detection radius and no target tags keep the prey from reacting to other
        // creatures, so its health changes through the test's own hits.
        return kit.Add({.name = "Rabbit", .tag = "Herbivore", .type = Type::Cowardly, .position = at,
                        .health = health, .detection = 0.5f, .targets = {}});
    }
};

// ---- hits and kills --------------------------------------------------------

TEST(Combat, ABiteOfTenTakesNineOrTen) {
    Arena a;
    Creature* wolf = a.kit.Add({.name = "Wolf", .position = {0, 0, 0}, .damage = 10, .detection = 0.5f});
    Creature* rabbit = a.Prey({5, 0, 0}, 100000);
    a.kit.Start();
    game::CreatureDamager* d = CreatureKit::Damager(wolf);
    d->SetTarget(CreatureKit::Health(rabbit));
    std::map<int, int> taken;
    for (int i = 0; i < 2000; ++i) {
        float before = CreatureKit::Health(rabbit)->currentHealth;
        d->NewEvent();
        ++taken[int(before - CreatureKit::Health(rabbit)->currentHealth)];
    }
    EXPECT_EQ(taken.size(), 2u);
    EXPECT_NEAR(taken[9] / 2000.0, 0.5, 0.05);
    EXPECT_NEAR(taken[10] / 2000.0, 0.5, 0.05);
    // Unarmed: nothing, not even to itself or the last one bitten.
    float wolfHealth = CreatureKit::Health(wolf)->currentHealth;
    float rabbitHealth = CreatureKit::Health(rabbit)->currentHealth;
    CreatureKit::Damager(rabbit)->NewEvent();
    EXPECT_EQ(CreatureKit::Health(wolf)->currentHealth, wolfHealth);
    EXPECT_EQ(CreatureKit::Health(rabbit)->currentHealth, rabbitHealth);
}

TEST(Combat, TheKillingHitEndsAtExactlyZeroOnceAndLaterHitsAreIgnored) {
    Arena a;
    Creature* rabbit = a.Prey({0, 0, 0}, 30);
    a.kit.Start();
    CreatureHealther* h = CreatureKit::Health(rabbit);
    // With 5 health left, a hit of 9 would reach -4 if the result were not held at zero.
    h->currentHealth = 5;
    wp::LogCapture log;
    h->GetDamage(a.kit.player, 9);
    EXPECT_EQ(h->currentHealth, 0);
    EXPECT_TRUE(rabbit->dead);
    EXPECT_EQ(a.kills->kills.size(), 1u);
    // Kept so that the hits on the dead body can be shown to add no splat.
    size_t splats = a.kit.deaths->splats.size();
    EXPECT_EQ(splats, 1u);
    // The logged health is the value before the hit, 5 and not 0.
    EXPECT_TRUE(log.Contains("currentHealth5amount9"));
    h->GetDamage(a.kit.player, 9);
    h->GetDamage(a.kit.player, 0);
    EXPECT_EQ(h->currentHealth, 0);
    EXPECT_EQ(a.kills->kills.size(), 1u);
    EXPECT_EQ(a.kit.deaths->splats.size(), splats);  // not even blood
    // Three calls were made, two of them after death, so this message is written before the dead
    // are turned away. The next check shows that the damage message comes after that point.
    EXPECT_EQ(log.Count("sss"), 3);                  // every hit is noticed
    EXPECT_EQ(log.Count("currentHealth5amount9"), 1);
}

TEST(Combat, KillsByThePlayerOrACompanionAreCreditedOthersOnlyBroadcast) {
    struct Case {
        const char* attackerTag;
        bool credited;
    } cases[] = {{"Player", true}, {"Companion", true}, {"Predator", false}, {"Untagged", false}};
    for (const Case& c : cases) {
        Arena a;
        Creature* rabbit = a.Prey({0, 0, 0}, 20);
        Creature* hunter = a.kit.Add({.name = "Wolf", .position = {30, 0, 0}, .detection = 0.5f});
        Creature* unlisted = a.kit.Add({.name = "Hyena", .position = {-30, 0, 0}, .detection = 0.5f,
                                        .registered = false});
        Creature* friendA = a.kit.Add({.name = "Companion", .tag = "Companion", .type = Type::Companion,
                                       .position = {0, 0, 30}, .detection = 0.5f});
        a.kit.Start();
        wp::SceneObject* attacker = a.kit.scene.CreateObject("Biter");
        attacker->SetTag(c.attackerTag);
        for (Creature* listener : {hunter, unlisted, friendA}) {
            listener->targets = {rabbit->Object()};
            listener->target = rabbit->Object();
            listener->state = Creature::State::Attack;
        }
        CreatureKit::Health(rabbit)->GetDamage(attacker, 25);
        ASSERT_TRUE(rabbit->dead) << c.attackerTag;
        // Every registered creature and the companion heard it; an unlisted one did not.
        EXPECT_TRUE(hunter->targets.empty()) << c.attackerTag;
        EXPECT_TRUE(friendA->targets.empty()) << c.attackerTag;
        EXPECT_EQ(unlisted->targets.size(), 1u) << c.attackerTag;
        // Those that heard let their dead target go and walk or idle; the unlisted one still attacks.
        for (Creature* listener : {hunter, friendA}) {
            EXPECT_TRUE(listener->state == Creature::State::Walk || listener->state == Creature::State::Idle)
                << c.attackerTag;
            EXPECT_FALSE(listener->attacking) << c.attackerTag;
        }
        EXPECT_EQ(unlisted->state, Creature::State::Attack) << c.attackerTag;
        if (c.credited) {
            EXPECT_EQ(a.kills->kills, std::vector<std::string>{"Rabbit"}) << c.attackerTag;
            ASSERT_EQ(a.bonuses->bonuses.size(), 1u) << c.attackerTag;
            EXPECT_EQ(a.bonuses->bonuses[0].first, 20) << "a kill is worth the maximum health";
            EXPECT_EQ(a.bonuses->bonuses[0].second, rabbit->Object());
        } else {
            EXPECT_TRUE(a.kills->kills.empty()) << c.attackerTag;
            EXPECT_TRUE(a.bonuses->bonuses.empty()) << c.attackerTag;
        }
    }
}

TEST(Combat, EveryHitSpillsBloodAtHalfTheHeightWithinHalfAUnit) {
    Arena a;
    Creature* rabbit = a.Prey({3, 0, -4}, 30);
    a.kit.Start();
    CreatureHealther* h = CreatureKit::Health(rabbit);
    EXPECT_FLOAT_EQ(h->offset, 1.2f);  // the agent's height
    // Half of the 1.2 height is 0.6 above the feet. The world is not stepped between the hits, so
    // this point stays valid for all four.
    wp::vec3 at = rabbit->GetTransform().Position() + wp::vec3(0, 0.6f, 0);
    // The three tens add up to the full 30 health. The leading zero shows that a hit which takes
    // nothing still bleeds.
    for (float amount : {0.0f, 10.0f, 10.0f, 10.0f}) {  // the last one kills
        size_t shown = 0;
        h->GetDamage(a.kit.player, amount);
        for (wp::SceneObject* s : a.kit.deaths->splats) {
            // Inactive splats are skipped, as their position says nothing about the current hit.
            if (!s->ActiveSelf()) continue;
            ++shown;
            wp::vec3 d = s->transform.Position() - at;
            EXPECT_LE(std::abs(d.x), 0.5f);
            EXPECT_LE(std::abs(d.y), 0.5f);
            EXPECT_LE(std::abs(d.z), 0.5f);
        }
        EXPECT_GE(shown, 1u);
    }
    EXPECT_TRUE(rabbit->dead);
    // No time passes in the loop, so no earlier splat could be used again.
    EXPECT_EQ(a.kit.deaths->splats.size(), 4u);  // none were free again yet: one each
}

TEST(Combat, ARollBelowOneStillCountsAsAHit) {
    Arena a;
    Creature* rabbit = a.Prey({0, 0, 0}, 30);
    Creature* wolf = a.kit.Add({.name = "Wolf", .position = {4, 0, 0}, .damage = 0.5f, .detection = 0.5f});
    a.kit.Start();
    rabbit->state = Creature::State::Chase;  // so being bitten may make it look round
    CreatureKit::Health(rabbit)->PlayerEnter();
    CreatureKit::Damager(wolf)->SetTarget(CreatureKit::Health(rabbit));
    CreatureKit::Damager(wolf)->NewEvent();
    EXPECT_EQ(CreatureKit::Health(rabbit)->currentHealth, 30);
    EXPECT_EQ(a.kit.deaths->splats.size(), 1u);
    auto* bar = dynamic_cast<game::EnergyBarFollowObject*>(CreatureKit::Health(rabbit)->energyBar);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->currentValue, 30);
    // It was noticed, but with nobody in its list there is no one to turn on.
    EXPECT_EQ(rabbit->state, Creature::State::Chase);
    EXPECT_EQ(rabbit->target, nullptr);
}

TEST(Combat, ACreatureWithoutAMapIconDiesAndRevivesAllTheSame) {
    Arena a;
    Creature* wolf = a.kit.Add({.name = "Wolf", .position = {0, 0, 0}, .detection = 0.5f, .minimapIcon = false});
    a.kit.Start();
    EXPECT_EQ(wolf->minimap, nullptr);
    CreatureKit::Health(wolf)->GetDamage(a.kit.player, 1000);
    EXPECT_TRUE(wolf->dead);
    // A creature may return 100 s after its death, but then waits for the next distance check,
    // about a second at most. 101.5 s covers both.
    a.kit.RunFor(101.5);
    EXPECT_TRUE(wolf->Object()->ActiveSelf());
    EXPECT_FALSE(wolf->dead);
}

TEST(Combat, HealingStopsAtTheMaximumAndNeverRevives) {
    Arena a;
    Creature* rabbit = a.Prey({0, 0, 0}, 30);
    a.kit.Start();
    CreatureHealther* h = CreatureKit::Health(rabbit);
    // The numbers run 30 - 10 = 20, then 20 + 4 = 24, then 124 held at 30. The hit of 50 ends at
    // 0, where a further 10 must change nothing.
    h->GetDamage(a.kit.player, 10);
    h->AddHealth(4);
    EXPECT_EQ(h->currentHealth, 24);
    h->AddHealth(100);
    EXPECT_EQ(h->currentHealth, 30);
    h->GetDamage(a.kit.player, 50);
    h->AddHealth(10);
    EXPECT_EQ(h->currentHealth, 0);
}

// ---- the death timeline ----------------------------------------------------

TEST(DeathTimeline, DiesSinksFromFiveGoneAtSixKeptOffUntilAHundredThenBackAtHome) {
    Arena a;
    Creature* rabbit = a.Prey({10, 0, 10}, 30);
    a.kit.Start();
    a.kit.deaths->range = 150;
    a.kit.PlacePlayer({12, 0, 12});  // right by its home the whole time
    rabbit->walkRange = 8;
    a.kit.RunFor(3);
    // The spot it must return to, which may differ from where it falls after three seconds of
    // walking.
    wp::vec3 home = rabbit->firstPos;
    ASSERT_NE(rabbit->minimap, nullptr);
    EXPECT_TRUE(rabbit->minimap->ActiveSelf());
    double t0 = a.kit.Time();
    CreatureKit::Health(rabbit)->GetDamage(a.kit.player, 100);
    EXPECT_FALSE(rabbit->minimap->ActiveSelf());  // off the map at once
    // Copied at the moment of death, as the reference for how far the body has sunk.
    wp::vec3 body = rabbit->GetTransform().Position();
    auto* sinking = rabbit->GetComponent<game::Sinking>();

    struct Row {
        double t;
        // alive is not the opposite of dead: it stays true until 7 s after the death, is false
        // while the creature is kept off, and is true again once it may return.
        bool active, sinking, sinkingEnabled, alive;
        // Sinking starts at 5 s at about one unit a second, so 0.5 at 5.5 s and 1.0 when it is
        // switched off at 6 s. After that the depth no longer changes.
        float below;  // how far the body is under where it fell
    } rows[] = {
        {4.9, true, false, false, true, 0},     {5.5, true, true, true, true, 0.5f},
        {6.1, false, false, true, true, 1.0f},  {6.9, false, false, true, true, 1.0f},
        {7.1, false, false, false, false, 1.0f}, {99.9, false, false, false, false, 1.0f},
    };
    for (const Row& r : rows) {
        // The wait is worked out from the death time in each row, so small overruns of earlier
        // waits do not add up.
        a.kit.RunFor(t0 + r.t - a.kit.Time());
        SCOPED_TRACE(r.t);
        EXPECT_EQ(rabbit->Object()->ActiveSelf(), r.active);
        EXPECT_EQ(sinking->Enabled(), r.sinking);
        // This flag outlasts the component's own enabled state: at 6.1 s the component is off
        // while the flag is still set.
        EXPECT_EQ(rabbit->sinkingEnabled, r.sinkingEnabled);
        EXPECT_EQ(rabbit->alive, r.alive);
        EXPECT_NEAR(body.y - rabbit->GetTransform().Position().y, r.below, 0.05f);
        EXPECT_EQ(CreatureKit::Health(rabbit)->currentHealth, 0);
    }
    // At 100 s it may come back; the next check finds the player near.
    ASSERT_TRUE(a.kit.StepUntil([&] { return rabbit->Object()->ActiveSelf(); }, t0 + 101.1 - a.kit.Time()));
    // StepUntil stops as soon as the creature is active, so the clock now shows when it came back.
    EXPECT_GE(a.kit.Time() - t0, 100.0);
    EXPECT_FALSE(rabbit->dead);
    EXPECT_TRUE(rabbit->minimap->ActiveSelf());
    EXPECT_EQ(CreatureKit::Health(rabbit)->currentHealth, 30);
    EXPECT_NEAR(glm::distance(rabbit->GetTransform().Position(), home), 0, 0.6f);
}

TEST(DeathTimeline, BarShowsZeroForTwoSecondsAfterDeathButGoesAtOnceWhenLeftAlive) {
    Arena a;
    Creature* dying = a.Prey({0, 0, 0}, 30);
    Creature* leaving = a.Prey({5, 0, 0}, 30);
    a.kit.Start();
    CreatureHealther* hd = CreatureKit::Health(dying);
    CreatureHealther* hl = CreatureKit::Health(leaving);
    hd->PlayerEnter();
    hl->PlayerEnter();
    ASSERT_NE(hd->energyBar, nullptr);
    ASSERT_NE(hl->energyBar, nullptr);
    EXPECT_NE(hd->energyBar, hl->energyBar);
    // Saved first because PlayerExit clears the pointer, and the test still has to see the bar
    // switched off.
    wp::SceneObject* leavingBar = hl->energyBar->Object();
    hl->PlayerExit();
    EXPECT_EQ(hl->energyBar, nullptr);
    EXPECT_FALSE(leavingBar->ActiveSelf());

    // Kept for the same reason: the creature's own pointer is null once the two seconds are over.
    auto* bar = dynamic_cast<game::EnergyBarFollowObject*>(hd->energyBar);
    hd->GetDamage(a.kit.player, 100);
    hd->PlayerExit();  // the dead keep theirs until the scheduled call
    // 1.9 s and then 2.1 s after the death lie on either side of the two-second limit.
    a.kit.RunFor(1.9);
    EXPECT_TRUE(bar->Object()->ActiveSelf());
    EXPECT_EQ(bar->currentValue, 0);
    a.kit.RunFor(0.2);
    EXPECT_FALSE(bar->Object()->ActiveSelf());
    EXPECT_EQ(hd->energyBar, nullptr);
}

TEST(DistanceSwitch, OnWithinOneHundredFiftyOffBeyondAndBackAtHomeWithFullHealth) {
    Arena a;
    Creature* rabbit = a.Prey({0, 0, 0}, 30);
    a.kit.Start();
    a.kit.deaths->range = 150;
    // 149 against 150 fixes the edge: a creature exactly at the range counts as out of it.
    struct Case {
        float distance;
        bool on;
    } cases[] = {{149, true}, {150, false}, {151, false}, {20, true}};
    for (const Case& c : cases) {
        // Straight up from the creature: the distance is measured in three dimensions.
        a.kit.PlacePlayer(rabbit->GetTransform().Position() + wp::vec3(0, c.distance, 0));
        // Just over one second, so that at least one distance check falls inside the wait.
        a.kit.RunFor(1.05);
        EXPECT_EQ(rabbit->Object()->ActiveSelf(), c.on) << c.distance;
        // The changes are made while the creature is off and have to last through the 151 case,
        // where it stays off. The final case at 20 switches it on again, and the checks after the
        // loop see the result.
        if (c.distance == 150) {
            // Hurt and moved while it is off: it comes back fresh.
            CreatureKit::Health(rabbit)->currentHealth = 3;
            rabbit->GetTransform().SetPosition({30, 0, 30});
        }
    }
    // The 3 set by hand was replaced by the maximum when the creature was switched on.
    EXPECT_EQ(CreatureKit::Health(rabbit)->currentHealth, 30);
    EXPECT_EQ(rabbit->state, Creature::State::Walk);
}

TEST(DistanceSwitch, ADeadCreatureOutOfRangeAtAHundredComesBackWhenThePlayerComes) {
    Arena a;
    Creature* rabbit = a.Prey({0, 0, 0}, 30);
    a.kit.Start();
    a.kit.deaths->range = 150;
    double t0 = a.kit.Time();
    CreatureKit::Health(rabbit)->GetDamage(a.kit.player, 100);
    a.kit.PlacePlayer({0, 400, 0});  // far above: out of range
    // At 130 s the waiting time is over, so alive is true again, but distance alone still holds
    // the creature off. Coming back needs both conditions.
    a.kit.RunFor(t0 + 130 - a.kit.Time());
    EXPECT_FALSE(rabbit->Object()->ActiveSelf());
    EXPECT_TRUE(rabbit->alive);
    a.kit.PlacePlayer({5, 0, 5});
    a.kit.RunFor(1.05);
    EXPECT_TRUE(rabbit->Object()->ActiveSelf());
    EXPECT_FALSE(rabbit->dead);
}

// A rabbit killed by the player at t0 with the player right by it; the player
// then leaves the range at once (the next check switches the body off).
struct KilledThenLeft {
    Arena a;
    Creature* rabbit = a.Prey({0, 0, 0}, 30);
    double t0 = 0;
    KilledThenLeft() {
        a.kit.Start();
        a.kit.deaths->range = 150;
        a.kit.PlacePlayer({4, 0, 4});
        a.kit.RunFor(2);
        t0 = a.kit.Time();
        CreatureKit::Health(rabbit)->GetDamage(a.kit.player, 100);
        a.kit.PlacePlayer({0, 300, 0});
    }
};

TEST(DistanceSwitch, SwitchedOffAndOnBeforeFiveSecondsItStandsAtHomeYetStillSinksAtFive) {
    KilledThenLeft k;
    Arena& a = k.a;
    Creature* rabbit = k.rabbit;
    const double t0 = k.t0;
    a.kit.RunFor(1.5);
    EXPECT_FALSE(rabbit->Object()->ActiveSelf());
    a.kit.PlacePlayer({4, 0, 4});
    ASSERT_TRUE(a.kit.StepUntil([&] { return rabbit->Object()->ActiveSelf(); }, 1.1));
    EXPECT_LT(a.kit.Time() - t0, 5.0);
    EXPECT_FALSE(rabbit->dead);
    EXPECT_EQ(CreatureKit::Health(rabbit)->currentHealth, 30);
    EXPECT_LT(glm::distance(rabbit->GetTransform().Position(), rabbit->firstPos), 1.0f);
    // Its calls were never cancelled: it sinks at 5 and is gone at 6, then kept off until 100.
    a.kit.RunFor(t0 + 5.5 - a.kit.Time());
    EXPECT_TRUE(rabbit->sinkingEnabled);
    a.kit.RunFor(t0 + 6.2 - a.kit.Time());
    EXPECT_FALSE(rabbit->Object()->ActiveSelf());
    a.kit.RunFor(t0 + 50 - a.kit.Time());
    EXPECT_FALSE(rabbit->Object()->ActiveSelf());
}

// A wolf inside the player's range bites a zebra standing at the range's
// edge: once the switch turns the zebra off, no bite reaches it and the wolf
// lets it go; at 149 it stays on and keeps being bitten.
TEST(DistanceSwitch, ASwitchedOffCreatureTakesNoBitesAndIsNoLongerATarget) {
    struct Case {
        float zebraX;
        bool on;
    } cases[] = {{149, true}, {150.5f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.zebraX);
        Arena a;
        Creature* zebra = a.kit.Add({.name = "Zebra", .tag = "Herbivore", .type = Type::Cowardly,
                                     .position = {c.zebraX - 75, 0, 0}, .health = 100000, .detection = 0.5f,
                                     .targets = {}});
        Creature* wolf = a.kit.Add({.name = "Wolf", .position = {c.zebraX - 76.6f, 0, 0}, .damage = 10,
                                    .attackRange = 2, .detection = 0.5f});
        a.kit.Start();
        // The player stands near the left edge of the kit's ground, the two near the right.
        a.kit.PlacePlayer({-75, 0, 0});
        zebra->SetEnabled(false);  // stands still
        zebra->agent->SetEnabled(false);
        wolf->targets = {zebra->Object()};
        wolf->SetNewTarget(zebra->Object());
        a.kit.RunFor(4);
        CreatureHealther* h = CreatureKit::Health(zebra);
        ASSERT_LT(h->currentHealth, 100000) << "bitten while both are on";
        a.kit.deaths->range = 150;
        a.kit.RunFor(1.05);
        ASSERT_TRUE(wolf->Object()->ActiveSelf());
        EXPECT_EQ(zebra->Object()->ActiveSelf(), c.on);
        float before = h->currentHealth;
        a.kit.RunFor(6);
        if (c.on) {
            EXPECT_LT(h->currentHealth, before);
            EXPECT_EQ(wolf->target, zebra->Object());
        } else {
            EXPECT_EQ(h->currentHealth, before);
            EXPECT_NE(wolf->target, zebra->Object());
            EXPECT_NE(wolf->state, Creature::State::Attack);
            // Not even a bite armed before it went off, nor a direct one.
            CreatureKit::Damager(wolf)->SetTarget(h);
            CreatureKit::Damager(wolf)->NewEvent();
            h->GetDamage(a.kit.player, 50);
            EXPECT_EQ(h->currentHealth, before);
            // Nor is it chosen again while off.
            wolf->targets = {zebra->Object(), zebra->Object()};
            wolf->state = Creature::State::Chase;
            wolf->AttackedBy(a.kit.player);
            wolf->TargetExit(a.kit.player);
            EXPECT_NE(wolf->target, zebra->Object());
        }
    }
}

TEST(DistanceSwitch, KilledAndSwitchedOffBeforeFiveItNeverSinksWhenItComesBack) {
    KilledThenLeft k;  // and kept away until past the revival
    Arena& a = k.a;
    Creature* rabbit = k.rabbit;
    a.kit.RunFor(k.t0 + 110 - a.kit.Time());
    EXPECT_FALSE(rabbit->Object()->ActiveSelf());
    EXPECT_FALSE(rabbit->GetComponent<game::Sinking>()->Enabled());
    a.kit.PlacePlayer({4, 0, 4});
    ASSERT_TRUE(a.kit.StepUntil([&] { return rabbit->Object()->ActiveSelf(); }, 1.1));
    // It stands at home, on the ground (the mesh lies a little above it), and stays up.
    for (int second = 0; second < 3; ++second) {
        a.kit.RunFor(1);
        EXPECT_TRUE(rabbit->Object()->ActiveSelf()) << second;
        EXPECT_FALSE(rabbit->dead);
        EXPECT_NEAR(rabbit->GetTransform().Position().y, 0, 0.3f) << second;
    }
}

// ---- companions --------------------------------------------------------------

struct Pride {
    Arena a;
    Creature* lion;
    CreatureHealther* h;
    Pride() {
        lion = a.kit.Add({.name = "Companion", .tag = "Companion", .type = Type::Companion, .position = {0, 0, 0},
                          .health = 100, .detection = 0.5f});
        // The player is placed before the start so that the companion comes up with it close by,
        // about 4.2 units away.
        a.kit.PlacePlayer({3, 0, 3});
        a.kit.Start();
        h = CreatureKit::Health(lion);
    }
};

TEST(Companion, SetUpWithFullHealthAndABarThePoolNeverHandsOut) {
    Pride p;
    EXPECT_EQ(p.h->currentHealth, 100);
    EXPECT_FALSE(p.h->first);
    ASSERT_NE(p.h->energyBar, nullptr);
    // The tag marks this bar as the companion's own, apart from those lent to other creatures.
    EXPECT_TRUE(p.h->energyBar->Object()->CompareTag("Companion"));
    EXPECT_TRUE(p.h->energyBar->Object()->ActiveSelf());
    // Player proximity gives a companion no bar of its own.
    game::HealthBar* own = p.h->energyBar;
    p.h->PlayerEnter();
    p.h->PlayerExit();
    EXPECT_EQ(p.h->energyBar, own);
}

TEST(Companion, AVitalityStepRaisesHealthByTheStepUpToTheNewMaximum) {
    struct Case {
        float before;
        float after;
    } cases[] = {{50, 56}, {100, 106}, {103, 106}};
    for (const Case& c : cases) {
        Pride p;
        p.h->currentHealth = c.before;
        // The first argument is the new maximum and the second the step: 50 + 6 = 56, 100 + 6 =
        // 106, and 103 + 6 = 109 held at 106.
        p.h->SetCompanionHealth(106, 6);
        EXPECT_EQ(p.h->health, 106);
        EXPECT_EQ(p.h->currentHealth, c.after) << c.before;
        auto* bar = dynamic_cast<game::EnergyBarFollowObject*>(p.h->energyBar);
        EXPECT_EQ(bar->currentValue, c.after);
        // On the bar, value is the maximum and currentValue the health shown.
        EXPECT_EQ(bar->value, 106);
    }
}

TEST(Companion, StaysDeadThroughALevelUpAndRevivesWhereItFellAtAHundredWithFullHealth) {
    Pride p;
    p.a.kit.RunFor(1);
    p.lion->GetTransform().SetPosition({20, 0, -10});
    // The agent keeps a position of its own, so moving the transform alone could leave the two
    // apart.
    p.lion->agent->Warp({20, 0, -10});
    double t0 = p.a.kit.Time();
    p.h->GetDamage(p.a.kit.player, 1000);
    ASSERT_TRUE(p.lion->dead);
    // Taken before the bar is hidden, to prove later that the same object comes back.
    wp::SceneObject* bar = p.h->energyBar->Object();
    p.a.kit.RunFor(3);
    EXPECT_FALSE(bar->ActiveSelf());  // hidden 2 s after death, still its own
    // A level-up while it lies dead: the new maximum, but no health.
    p.h->SetCompanionHealth(130, 10);
    EXPECT_EQ(p.h->health, 130);
    EXPECT_EQ(p.h->currentHealth, 0);
    p.a.kit.RunFor(t0 + 99 - p.a.kit.Time());
    EXPECT_FALSE(p.lion->Object()->ActiveSelf());
    ASSERT_TRUE(p.a.kit.StepUntil([&] { return p.lion->Object()->ActiveSelf(); }, 1.1));
    // A companion returns almost exactly at 100 s, without the extra wait of up to a second that
    // the wild creatures are allowed above.
    EXPECT_NEAR(p.a.kit.Time() - t0, 100, 0.03);
    EXPECT_FALSE(p.lion->dead);
    // The level-up gave the dead companion no health, but its new maximum of 130 is what it wakes
    // with.
    EXPECT_EQ(p.h->currentHealth, 130);
    EXPECT_EQ(p.h->energyBar->Object(), bar);
    EXPECT_TRUE(bar->ActiveSelf());
    EXPECT_LT(glm::distance(p.lion->GetTransform().Position(), wp::vec3(20, 0, -10)), 0.6f);
}

}  // namespace
}  // namespace gametest
