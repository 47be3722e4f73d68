// World-space health bars: what a bar shows and how it follows, the pool
// behind them, and the player's proximity trigger with its fight music.

#include <gtest/gtest.h>

#include <cmath>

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
#include "platform/ui/UIRect.h"
#include "platform/view/Camera.h"
#include "tests/game/support/CreatureKit.h"

namespace gametest {
namespace {

using game::Creature;
using game::EnergyBarFollowObject;
using Type = enum Creature::Type;

// Switches off the Creature and its NavAgent but not the health component, so a frozen creature
// keeps its place while PlayerEnter, damage and its bar still work. Call it after kit.Start().
void Freeze(Creature* c) {
    c->SetEnabled(false);
    c->agent->SetEnabled(false);
}

// Null both when the creature holds no bar and when energyBar is another kind of HealthBar, since
// dynamic_cast passes null through. The music tests use the null to see that a bar was given back.
EnergyBarFollowObject* BarOf(Creature* c) {
    return dynamic_cast<EnergyBarFollowObject*>(CreatureKit::Health(c)->energyBar);
}

// ---- the bar -----------------------------------------------------------------

TEST(EnergyBar, ShowsNameLevelAndHealthFromItsCreature) {
    CreatureKit kit;
    Creature* wolf = kit.Add({.name = "Wolf", .position = {4, 0, 4}, .health = 40, .level = 7, .detection = 0.5f});
    kit.Start();
    // Lowered before PlayerEnter, so that the first values shown differ from a full bar: 30 of 40
    // gives a fill of 0.75.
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

// Off the view's middle, a bar turned toward the lens would lean on screen.
TEST(EnergyBar, FollowsItsCreatureAndLiesFlatOnTheScreenOffTheViewsMiddle) {
    CreatureKit kit;
    Creature* wolf = kit.Add({.name = "Wolf", .position = {4, 0, 4}, .detection = 0.5f});
    kit.Start();
    CreatureKit::Health(wolf)->PlayerEnter();
    EnergyBarFollowObject* bar = BarOf(wolf);
    ASSERT_NE(bar->cameraReference, nullptr);
    wp::Transform& cam = bar->cameraReference->GetTransform();
    // With the wolf near its start, camera to bar is about (10, -3.3, 12). Normalised, its dot
    // product with the view direction is about 0.88, some 28 degrees off the middle and under the
    // 0.95 asked for below.
    cam.SetPositionAndRotation({-6, 5, -8}, wp::LookRotation(wp::vec3(0.2f, -0.3f, 1)));
    kit.Step(10);
    wp::vec3 at = bar->GetTransform().Position();
    wp::vec3 expected = wolf->GetTransform().Position() + bar->offset;
    EXPECT_LT(glm::distance(at, expected), 1e-3f);
    wp::vec3 away = glm::normalize(at - cam.Position());
    // Guards the test itself: with the wolf in the middle, facing the lens and copying the
    // camera's rotation look the same, and the two checks below would pass for either.
    ASSERT_LT(glm::dot(cam.Forward(), away), 0.95f) << "the wolf must stand well off the view's middle";
    EXPECT_GT(glm::dot(bar->GetTransform().Forward(), cam.Forward()), 0.9999f);
    EXPECT_GT(glm::dot(bar->GetTransform().Right(), cam.Right()), 0.9999f) << "level on screen";
}

TEST(EnergyBar, TheFillSlidesAtTheBurnSpeed) {
    // burnSpeed is in whole fills a second. At 1, half a fill takes 0.5 s; at 3000 it would take
    // under 0.2 ms, so the change lands in one step, which counts as 0.02 s.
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
        EXPECT_NEAR(kit.Time() - t0, c.seconds, 0.021) << c.burnSpeed;
        // The last step has to stop at the target: at 3000, one step of 0.02 s could move the fill
        // by 60.
        EXPECT_FLOAT_EQ(bar->slider->fillAmount, 0.5f);  // no overshoot
    }
}

// A bar's height on screen as a share of the view's, for a camera looking along +z.
float ScreenShare(const EnergyBarFollowObject* bar) {
    // The view is 2 * depth * tan(angle / 2) high at a given depth. At depth 9 and 60 degrees that
    // is 10.39, so a bar 14 * 0.02 = 0.28 high takes 0.0269 of it. Depth is read from z alone,
    // which is why the camera has to look along +z.
    const wp::Camera* cam = bar->cameraReference;
    float depth = bar->GetTransform().Position().z - cam->GetTransform().Position().z;
    float view = 2 * depth * std::tan(glm::radians(cam->fieldOfView) / 2);
    return bar->GetComponent<wp::UIRect>()->sizeDelta.y * bar->GetTransform().LocalScale().y / view;
}

// Bars 120 x 14 at 2 cm a unit, held between 2 % and 4 % of the view's height.
void MakeScreenSized(EnergyBarFollowObject* bar) {
    bar->GetComponent<wp::UIRect>()->sizeDelta = {120, 14};
    bar->_baseScale = wp::vec3(0.02f);
    bar->minScreenHeight = 0.02f;
    bar->maxScreenHeight = 0.04f;
}

// The factor 1.1547 is 2 * tan(30°), the view's height per unit of depth. At depth 3 the bar would
// take 0.081 of the view, so it is cut to 0.04 with scale 0.495; at 60 it would take 0.004, so it
// is raised to 0.02 with scale 4.95. From about 6.1 to 12.1 it keeps its own size.
TEST(EnergyBar, NearOrFarItsHeightOnScreenStaysBetweenItsLimits) {
    struct Case {
        float depth;  // from the camera
        float share;  // of the view's height
        float scale;  // on its own size
    } cases[] = {{3, 0.04f, 0.04f * 3 * 1.1547f / 0.28f},  // would cover the controls: shrunk
                 {9, 0.28f / (9 * 1.1547f), 1},            // between the limits: as made
                 {60, 0.02f, 0.02f * 60 * 1.1547f / 0.28f}};  // would be a few pixels: grown
    for (const Case& c : cases) {
        CreatureKit kit;
        Creature* wolf = kit.Add({.name = "Wolf", .position = {0, 0, -60 + c.depth}, .detection = 0.5f});
        kit.Start();
        Freeze(wolf);
        CreatureKit::Health(wolf)->PlayerEnter();
        EnergyBarFollowObject* bar = BarOf(wolf);
        MakeScreenSized(bar);
        kit.Step(2);
        EXPECT_NEAR(ScreenShare(bar), c.share, 1e-4f) << c.depth;
        EXPECT_NEAR(bar->GetTransform().LocalScale().y / 0.02f, c.scale, 1e-3f * c.scale) << c.depth;
    }
}

TEST(EnergyBar, AFartherBarClimbsAboveANearerOneItWouldCover) {
    // The run without keepApart is the control: it proves that the bars really would overlap here,
    // so the other run cannot pass by luck of the layout.
    for (bool keepApart : {false, true}) {
        CreatureKit kit;
        Creature* nearer = kit.Add({.name = "Wolf", .position = {0, 0, -50}, .detection = 0.5f});
        Creature* farther = kit.Add({.name = "Boar", .position = {0, 0, -49}, .detection = 0.5f});
        kit.Start();
        EnergyBarFollowObject* bars[2];
        Creature* both[2] = {nearer, farther};
        for (int i = 0; i < 2; ++i) {
            Freeze(both[i]);
            CreatureKit::Health(both[i])->PlayerEnter();
            bars[i] = BarOf(both[i]);
            MakeScreenSized(bars[i]);
            bars[i]->keepApart = keepApart;
        }
        // The eye at the bars' height, so the two stand at one spot on screen.
        wp::vec3 anchor = nearer->GetTransform().Position() + bars[0]->offset;
        bars[0]->cameraReference->GetTransform().SetPosition({0, anchor.y, -60});
        kit.Step(2);
        EXPECT_LT(glm::distance(bars[0]->GetTransform().Position(), anchor), 1e-4f) << "the nearer one stays put";
        // Heights on screen, in shares of the view, about the camera's eye line.
        wp::vec3 eye = bars[0]->cameraReference->GetTransform().Position();
        auto screenY = [&](const EnergyBarFollowObject* b) {
            wp::vec3 p = b->GetTransform().Position();
            // Height above the eye is divided by the view's height at that depth, so bars at
            // different depths can be compared; 30 degrees is half the camera's angle.
            return (p.y - eye.y) / (2 * (p.z - eye.z) * std::tan(glm::radians(30.0f)));
        };
        float nameAbove = bars[0]->nameText->Object()->GetComponent<wp::UIRect>()->sizeDelta.y;
        // Positions are bar centres, so the top is half a bar up plus the name. Dividing the
        // name's height by the bar's 14 units turns it into bar heights: 7 units would add another
        // half.
        float nearTop = screenY(bars[0]) + ScreenShare(bars[0]) * (0.5f + nameAbove / 14);
        float farBottom = screenY(bars[1]) - ScreenShare(bars[1]) * 0.5f;
        if (keepApart) EXPECT_GE(farBottom, nearTop - 1e-4f) << "clear of the nearer bar and its name";
        else EXPECT_LT(farBottom, nearTop) << "left alone, the two overlap";
    }
}

TEST(EnergyBar, ACompanionBarKeepsItsNameWhenItsHealthIsSetUpAgain) {
    CreatureKit kit;
    Creature* lion = kit.Add({.name = "Companion", .tag = "Companion", .type = Type::Companion, .position = {0, 0, 0},
                              .detection = 0.5f});
    kit.Start();
    EnergyBarFollowObject* bar = BarOf(lion);
    ASSERT_NE(bar, nullptr);
    // The order matters: name and level are set first, and the first-value call that follows must
    // write the health text and leave these two alone.
    CreatureKit::Health(lion)->SetCompanionName("Nala");
    CreatureKit::Health(lion)->SetCompanionLevel("12");
    bar->CompanionFirstValue(80, 120, 1.5f, lion->Object());
    EXPECT_EQ(bar->nameText->GetText(), "Nala");
    EXPECT_EQ(bar->levelText->GetText(), "12");
    EXPECT_EQ(bar->healthText->GetText(), "80 / 120");
}

// ---- the pool ----------------------------------------------------------------

TEST(BarPool, GrowsByOneWhenAllAreInUseAndNeverHandsOutACompanionsBar) {
    CreatureKit kit;
    Creature* lion = kit.Add({.name = "Companion", .tag = "Companion", .type = Type::Companion, .position = {0, 0, 0},
                              .detection = 0.5f});
    std::vector<Creature*> wolves;
    for (int i = 0; i < 3; ++i)
        wolves.push_back(kit.Add({.name = "Wolf", .position = {float(5 + 3 * i), 0, 5}, .detection = 0.5f}));
    kit.Start();
    // The companion came first and holds the scene's own bar for good.
    ASSERT_EQ(CreatureKit::Health(lion)->energyBar->Object(), kit.bar);
    // The scene's bar counts as part of the pool even while the companion holds it. With no free
    // bar, each wolf below adds one, taking the size from 1 to 2, 3 and 4.
    EXPECT_EQ(kit.deaths->pool.size(), 1u);
    for (size_t i = 0; i < wolves.size(); ++i) {
        CreatureKit::Health(wolves[i])->PlayerEnter();
        EXPECT_EQ(kit.deaths->pool.size(), 2 + i);
        EXPECT_NE(BarOf(wolves[i])->Object(), kit.bar);
        // New bars are the pool's, not the companion's, though copied from its bar.
        EXPECT_FALSE(BarOf(wolves[i])->Object()->CompareTag("Companion"));
    }
    // A second enter takes nothing more; one leaving frees its bar for the next.
    CreatureKit::Health(wolves[0])->PlayerEnter();
    EXPECT_EQ(kit.deaths->pool.size(), 4u);
    // Remembered before PlayerExit, because the wolf no longer holds the bar afterwards. All other
    // bars are in use, so the next enter must get this one.
    wp::SceneObject* freed = BarOf(wolves[1])->Object();
    CreatureKit::Health(wolves[1])->PlayerExit();
    Creature* late = wolves[1];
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
    // Shared start for the music tests: the player at the origin, both wolves and the companion 30
    // or more units away and so outside the trigger. Tests then move a creature to about 5 units
    // to bring it in. The raw pointers lead into the kit's scene and are good only as long as kit
    // lives.
    CreatureKit kit;
    std::vector<Creature*> wolves;
    Creature* lion;
    wp::AudioSource* music;
    Surroundings() {
        for (int i = 0; i < 2; ++i)
            wolves.push_back(kit.Add({.name = "Wolf", .position = {30, 0, float(10 * i)}, .detection = 0.5f}));
        lion = kit.Add({.name = "Companion", .tag = "Companion", .type = Type::Companion, .position = {-30, 0, 0},
                        .detection = 0.5f});
        auto clip = std::make_shared<wp::AudioClip>();
        clip->samples.assign(44100, 1000);
        kit.slider->fightMusics = {wp::MakeClipAsset(clip)};
        kit.Start();
        for (Creature* w : wolves) Freeze(w);
        Freeze(lion);
        kit.PlacePlayer({0, 0, 0});
        kit.Step(2);
        music = kit.slider->sounder;
    }
    // Sets the position directly; the trigger takes notice in a later step, so each Move is
    // followed by Step or RunFor.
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
    EXPECT_NEAR(s.music->volume, 0.5f, 0.06f);  // half a volume a second
    // A full fade-out at 0.5 a second lasts 2 s. The two waits together pass that, so the volume
    // must be down and the sequence over.
    s.kit.RunFor(1.2);
    EXPECT_LE(s.music->volume, 0.0f);
    EXPECT_EQ(s.kit.slider->RunningSequences("FadeOut"), 0);
}

TEST(FightMusic, ADeathInTheVolumeCountsAsLeaving) {
    Surroundings s;
    s.Move(s.wolves[0], {5, 0, 0});
    s.kit.Step(2);
    ASSERT_EQ(s.kit.slider->detecteds.size(), 1u);
    // No step runs between the blow and the checks, so the death has to reach the slider within
    // GetDamage itself and not wait for the trigger.
    CreatureKit::Health(s.wolves[0])->GetDamage(s.kit.player, 1000);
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
    s.kit.RunFor(0.5);
    // About 0.5 s at half a volume a second takes off 0.25, so mid is near 0.75, inside the bounds
    // below.
    float mid = s.music->volume;
    EXPECT_LT(mid, 1.0f);
    EXPECT_GT(mid, 0.5f);
    s.Move(s.wolves[1], {0, 0, 5});
    s.kit.Step(2);
    // The old fade must be gone: two together would pull the volume both ways.
    EXPECT_EQ(s.kit.slider->RunningSequences("FadeOut"), 0);
    EXPECT_EQ(s.kit.slider->RunningSequences("FadeIn"), 1);
    EXPECT_GT(s.music->volume, mid - 0.05f);  // not from silence
    EXPECT_TRUE(s.music->IsPlaying());
}

TEST(FightMusic, ThePlayerAndTheCompanionsNeitherStartMusicNorGetBars) {
    Surroundings s;
    game::CreatureHealther* h = CreatureKit::Health(s.lion);
    // Kept to check that coming near neither swaps nor drops the bar the companion has held since
    // the start. The player stands inside the volume from set-up on, so the empty detecteds covers
    // it as well.
    game::HealthBar* own = h->energyBar;
    s.Move(s.lion, {3, 0, 3});
    s.kit.Step(3);
    EXPECT_TRUE(s.kit.slider->detecteds.empty());
    EXPECT_EQ(s.kit.slider->RunningSequences("FadeIn"), 0);
    EXPECT_EQ(h->energyBar, own);
    EXPECT_FALSE(s.music->IsPlaying());
}

}  // namespace
}  // namespace gametest
