// World-space health bars: what a bar shows and how it follows, the pool
// behind them, and the player's proximity trigger with its fight music.

#include <gtest/gtest.h>

#include "game/creatures/Creature.h"
#include "game/creatures/CreatureHealther.h"
#include "game/creatures/DeathManager.h"
#include "game/hud/EnergyBarFollowObject.h"
#include "game/hud/SliderEnabler.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/nav/NavAgent.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/view/Camera.h"
#include "tests/game/support/CreatureKit.h"

namespace gametest {
namespace {

using game::Creature;
using game::EnergyBarFollowObject;
using Type = enum Creature::Type;

// Drives the health bars and the fight music through a small creature scene. A creature the player
// comes near takes a bar from the shared pool and gives it back on leaving or dying, while a
// companion keeps its bar for good. The trigger keeps a list of the creatures in range: the first
// entry fades the music in, the last departure fades it out. The kit must be started before bars
// are read, and after moving a creature a test has to step before the trigger notices.
void Freeze(Creature* c) {
    c->SetEnabled(false);
    c->agent->SetEnabled(false);
}

// Gives null when the creature holds no bar, which the tests use to see that one was returned.
EnergyBarFollowObject* BarOf(Creature* c) {
    return dynamic_cast<EnergyBarFollowObject*>(CreatureKit::Health(c)->energyBar);
}

// ---- the bar -----------------------------------------------------------------

TEST(EnergyBar, ShowsNameLevelAndHealthFromItsCreature) {
    CreatureKit kit;
    Creature* wolf = kit.Add({.name = "Wolf", .position = {4, 0, 4}, .health = 40, .level = 7, .detection = 0.5f});
    kit.Start();
    // Set before the bar is taken, so its very first display must use 30 of 40, a fill of 0.75.
    CreatureKit::Health(wolf)->currentHealth = 30;
    CreatureKit::Health(wolf)->PlayerEnter();
    EnergyBarFollowObject* bar = BarOf(wolf);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->healthText->GetText(), "30 / 40");
    EXPECT_FLOAT_EQ(bar->slider->fillAmount, 0.75f);  // at once, no slide
    EXPECT_EQ(bar->nameText->GetText(), "Wolf");
    EXPECT_EQ(bar->levelText->GetText(), "7");
    EXPECT_FLOAT_EQ(bar->offset.y, 1.2f + 0.5f);  // the agent's height and half a unit
    EXPECT_EQ(bar->followObject, wolf->Object());
    EXPECT_EQ(bar->Object()->Parent(), kit.scene.Find("World Canvas"));
}

TEST(EnergyBar, FollowsItsCreatureAndFacesAwayFromTheCamera) {
    CreatureKit kit;
    Creature* wolf = kit.Add({.name = "Wolf", .position = {4, 0, 4}, .detection = 0.5f});
    kit.Start();
    CreatureKit::Health(wolf)->PlayerEnter();
    EnergyBarFollowObject* bar = BarOf(wolf);
    ASSERT_NE(bar->cameraReference, nullptr);
    kit.Step(10);
    wp::vec3 at = bar->GetTransform().Position();
    // The offset is added in world space to the creature's position, so it does not turn with the
    // creature.
    wp::vec3 expected = wolf->GetTransform().Position() + bar->offset;
    EXPECT_LT(glm::distance(at, expected), 1e-3f);
    wp::vec3 away = glm::normalize(at - bar->cameraReference->GetTransform().Position());
    // The bar's forward points from the camera through the bar and on. A dot product above 0.9999
    // allows less than one degree of error.
    EXPECT_GT(glm::dot(bar->GetTransform().Forward(), away), 0.9999f);
}

// The speed is in fill per second. At 1, the half from 1.0 to 0.5 takes 0.5 s; at 3000 it would
// take under 0.2 ms, so it ends in the first frame, 0.02 s later.
TEST(EnergyBar, TheFillSlidesAtTheBurnSpeed) {
    struct Case {
        float burnSpeed;
        double seconds;  // from full to half
    } cases[] = {{3000, 0.02}, {1, 0.5}};
    for (const Case& c : cases) {
        CreatureKit kit;
        Creature* wolf = kit.Add({.name = "Wolf", .position = {4, 0, 4}, .health = 100, .detection = 0.5f});
        kit.Start();
        CreatureKit::Health(wolf)->PlayerEnter();
        EnergyBarFollowObject* bar = BarOf(wolf);
        bar->burnSpeed = c.burnSpeed;
        bar->ChangeValue(50, 100);
        EXPECT_EQ(bar->healthText->GetText(), "50 / 100");
        EXPECT_FLOAT_EQ(bar->slider->fillAmount, 1.0f);  // the text at once, the fill later
        double t0 = kit.Time();
        ASSERT_TRUE(kit.StepUntil([&] { return bar->slider->fillAmount <= 0.5f; }, 2)) << c.burnSpeed;
        // One frame plus a little slack, since the end can only be seen at a frame boundary.
        EXPECT_NEAR(kit.Time() - t0, c.seconds, 0.021) << c.burnSpeed;
        EXPECT_FLOAT_EQ(bar->slider->fillAmount, 0.5f);  // no overshoot
    }
}

TEST(EnergyBar, ACompanionBarKeepsItsNameWhenItsHealthIsSetUpAgain) {
    CreatureKit kit;
    Creature* lion = kit.Add({.name = "Companion", .tag = "Companion", .type = Type::Companion, .position = {0, 0, 0},
                              .detection = 0.5f});
    kit.Start();
    // No PlayerEnter is needed: a companion has its bar from the start.
    EnergyBarFollowObject* bar = BarOf(lion);
    ASSERT_NE(bar, nullptr);
    CreatureKit::Health(lion)->SetCompanionName("Nala");
    CreatureKit::Health(lion)->SetCompanionLevel("12");
    // Sets the health up again with the companion's object, which is itself named "Companion"; the
    // name given before must win over it.
    bar->CompanionFirstValue(80, 120, 1.5f, lion->Object());
    EXPECT_EQ(bar->nameText->GetText(), "Nala");
    EXPECT_EQ(bar->levelText->GetText(), "12");
    EXPECT_EQ(bar->healthText->GetText(), "80 / 120");
}

// ---- the pool ----------------------------------------------------------------

TEST(BarPool, GrowsByOneWhenAllAreInUseAndNeverHandsOutACompanionsBar) {
    CreatureKit kit;
    // Added before the wolves so that it takes the scene's only bar, leaving the pool with nothing
    // to hand out.
    Creature* lion = kit.Add({.name = "Companion", .tag = "Companion", .type = Type::Companion, .position = {0, 0, 0},
                              .detection = 0.5f});
    std::vector<Creature*> wolves;
    for (int i = 0; i < 3; ++i)
        wolves.push_back(kit.Add({.name = "Wolf", .position = {float(5 + 3 * i), 0, 5}, .detection = 0.5f}));
    kit.Start();
    // The companion came first and holds the scene's own bar for good.
    ASSERT_EQ(CreatureKit::Health(lion)->energyBar->Object(), kit.bar);
    EXPECT_EQ(kit.deaths->pool.size(), 1u);
    for (size_t i = 0; i < wolves.size(); ++i) {
        CreatureKit::Health(wolves[i])->PlayerEnter();
        // One bar is the companion's, and each wolf adds one more: 2, 3, then 4.
        EXPECT_EQ(kit.deaths->pool.size(), 2 + i);
        EXPECT_NE(BarOf(wolves[i])->Object(), kit.bar);
        // New bars are the pool's, not the companion's, though copied from its bar.
        EXPECT_FALSE(BarOf(wolves[i])->Object()->CompareTag("Companion"));
    }
    // A second enter takes nothing more; one leaving frees its bar for the next.
    CreatureKit::Health(wolves[0])->PlayerEnter();
    EXPECT_EQ(kit.deaths->pool.size(), 4u);
    wp::SceneObject* freed = BarOf(wolves[1])->Object();
    CreatureKit::Health(wolves[1])->PlayerExit();
    Creature* late = wolves[1];
    // The same wolf comes back and must get the bar it has just freed, with the pool still at 4.
    CreatureKit::Health(late)->PlayerEnter();
    EXPECT_EQ(BarOf(late)->Object(), freed);
    EXPECT_EQ(kit.deaths->pool.size(), 4u);
    // The companion's bar, hidden at its death, is still never handed out.
    CreatureKit::Health(lion)->DisableEneryBar();
    EXPECT_FALSE(kit.bar->ActiveSelf());
    CreatureKit::Health(wolves[2])->PlayerExit();
    CreatureKit::Health(wolves[2])->PlayerEnter();
    EXPECT_NE(BarOf(wolves[2])->Object(), kit.bar);
}

// ---- the proximity trigger and its music ---------------------------------------

struct Surroundings {
    CreatureKit kit;
    std::vector<Creature*> wolves;
    Creature* lion;
    wp::AudioSource* music;
    Surroundings() {
        // Wolves and companion start 30 units from the player, outside the trigger, so each test
        // decides who enters and when.
        for (int i = 0; i < 2; ++i)
            wolves.push_back(kit.Add({.name = "Wolf", .position = {30, 0, float(10 * i)}, .detection = 0.5f}));
        lion = kit.Add({.name = "Companion", .tag = "Companion", .type = Type::Companion, .position = {-30, 0, 0},
                        .detection = 0.5f});
        auto clip = std::make_shared<wp::AudioClip>();
        clip->samples.assign(44100, 1000);
        // The music must be in place before the kit starts.
        kit.slider->fightMusics = {wp::MakeClipAsset(clip)};
        kit.Start();
        // Frozen creatures neither act nor walk, so they stay exactly where Move puts them.
        for (Creature* w : wolves) Freeze(w);
        Freeze(lion);
        kit.PlacePlayer({0, 0, 0});
        kit.Step(2);
        // Read at the end, once the kit has started and run.
        music = kit.slider->sounder;
    }
    // Sets the position directly. The trigger reacts only in the following steps, which is why the
    // tests step after each move.
    void Move(Creature* c, wp::vec3 p) { c->GetTransform().SetPosition(p); }
};

TEST(FightMusic, FadesInWithTheFirstAndOutWhenTheLastHasLeft) {
    Surroundings s;
    ASSERT_NE(s.music, nullptr);
    EXPECT_FALSE(s.music->IsPlaying());
    s.Move(s.wolves[0], {5, 0, 0});
    s.kit.Step(2);
    ASSERT_EQ(s.kit.slider->detecteds.size(), 1u);
    EXPECT_NE(BarOf(s.wolves[0]), nullptr);
    EXPECT_EQ(s.kit.slider->RunningSequences("FadeIn"), 1);
    s.kit.RunFor(1.1);
    // Tested with at least, as the last step of the fade may go past full volume.
    EXPECT_GE(s.music->volume, 1.0f);
    s.Move(s.wolves[1], {0, 0, 5});
    s.kit.Step(2);
    EXPECT_EQ(s.kit.slider->detecteds.size(), 2u);
    s.Move(s.wolves[0], {40, 0, 0});
    s.kit.Step(2);
    EXPECT_EQ(BarOf(s.wolves[0]), nullptr);
    EXPECT_EQ(s.kit.slider->RunningSequences("FadeOut"), 0);  // one is still near: the music plays on
    EXPECT_GE(s.music->volume, 1.0f);
    s.Move(s.wolves[1], {40, 0, 10});
    s.kit.Step(2);
    EXPECT_TRUE(s.kit.slider->detecteds.empty());
    EXPECT_EQ(s.kit.slider->RunningSequences("FadeOut"), 1);
    s.kit.RunFor(1.0);
    // The fade has run for 1 s plus up to two frames, so the volume is at or slightly below 0.5.
    EXPECT_NEAR(s.music->volume, 0.5f, 0.06f);  // half a volume a second
    // Brings the total to about 2.2 s, more than the 2 s a fade from full volume needs.
    s.kit.RunFor(1.2);
    EXPECT_LE(s.music->volume, 0.0f);
    EXPECT_EQ(s.kit.slider->RunningSequences("FadeOut"), 0);
}

TEST(FightMusic, ADeathInTheVolumeCountsAsLeaving) {
    Surroundings s;
    s.Move(s.wolves[0], {5, 0, 0});
    s.kit.Step(2);
    ASSERT_EQ(s.kit.slider->detecteds.size(), 1u);
    CreatureKit::Health(s.wolves[0])->GetDamage(s.kit.player, 1000);
    // Checked without a step in between: the death itself takes the creature off the list, not a
    // later look at positions.
    EXPECT_TRUE(s.kit.slider->detecteds.empty());
    EXPECT_EQ(s.kit.slider->RunningSequences("FadeOut"), 1);
    // A death outside changes nothing.
    s.kit.slider->EnemyDead(s.wolves[1]->Object());
    EXPECT_EQ(s.kit.slider->RunningSequences("FadeOut"), 1);
}

TEST(FightMusic, ANewStartCutsAFadeOutShortAndGoesOnFromThatVolume) {
    Surroundings s;
    s.Move(s.wolves[0], {5, 0, 0});
    s.kit.RunFor(1.2);
    s.Move(s.wolves[0], {40, 0, 0});
    // Half a second at half a volume per second brings full volume down to about 0.75, well inside
    // the two bounds.
    s.kit.RunFor(0.5);
    float mid = s.music->volume;
    EXPECT_LT(mid, 1.0f);
    EXPECT_GT(mid, 0.5f);
    s.Move(s.wolves[1], {0, 0, 5});
    s.kit.Step(2);
    EXPECT_EQ(s.kit.slider->RunningSequences("FadeOut"), 0);
    EXPECT_EQ(s.kit.slider->RunningSequences("FadeIn"), 1);
    // The margin allows for the old fade running on for the two frames before the wolf is noticed,
    // about 0.02 of volume.
    EXPECT_GT(s.music->volume, mid - 0.05f);  // not from silence
    EXPECT_TRUE(s.music->IsPlaying());
}

TEST(FightMusic, ThePlayerAndTheCompanionsNeitherStartMusicNorGetBars) {
    Surroundings s;
    game::CreatureHealther* h = CreatureKit::Health(s.lion);
    game::HealthBar* own = h->energyBar;
    // About 4.2 units away, closer than the 5 at which a wolf is detected, so distance cannot be
    // the reason it is ignored.
    s.Move(s.lion, {3, 0, 3});
    s.kit.Step(3);
    EXPECT_TRUE(s.kit.slider->detecteds.empty());
    EXPECT_EQ(s.kit.slider->RunningSequences("FadeIn"), 0);
    // The pointer is compared because the companion already had a bar; the trigger must neither
    // replace it nor take it away.
    EXPECT_EQ(h->energyBar, own);
    EXPECT_FALSE(s.music->IsPlaying());
}

}  // namespace
}  // namespace gametest
