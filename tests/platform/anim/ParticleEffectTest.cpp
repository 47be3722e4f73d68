/*
 * Steps a scene by fixed amounts and checks how many particles an effect holds, how they change
 * with age and when it counts as playing. The fixture gives the effect settings without random
 * spread, so the expected counts and positions can be worked out by hand; single tests then change
 * what they need. Play emits the burst at once, while the rate and the ageing advance only through
 * scene steps.
 */
#include <gtest/gtest.h>

#include "platform/anim/AnimatorSystem.h"
#include "platform/anim/ParticleEffect.h"
#include "platform/core/Scene.h"

namespace {

using namespace wp;

// Members are initialised in the order they are declared, so scene has to come before object, and
// object before fx.
struct ParticleFixture : ::testing::Test {
    Scene scene;
    SceneObject* object = scene.CreateObject("LevelUp");
    ParticleEffect* fx = object->AddComponent<ParticleEffect>();

    // Equal ends of a range and a cone of 0 take the randomness out. A run then gives the burst of
    // 5 plus 0.5 s at 20 per second, 15 particles in all.
    void SetUp() override {
        fx->duration = 0.5f;
        fx->rate = 20;
        fx->burst = 5;
        fx->lifetime = {1, 1};
        fx->startSpeed = {2, 2};
        fx->coneAngle = 0;
        fx->startSize = 1;
        fx->endSize = 0;
        fx->startColor = {1, 0, 0, 1};
        fx->endColor = {0, 0, 1, 0};
    }
    // At the default step of 0.05 s and a rate of 20, each frame adds one particle.
    void Frames(int n, float dt = 0.05f) {
        for (int i = 0; i < n; ++i) scene.Step(dt);
    }
};

TEST_F(ParticleFixture, PlayEmitsAndEndsWhenTheLastParticleDies) {
    EXPECT_FALSE(fx->IsPlaying());
    object->transform.SetPosition({3, 0, 0});
    fx->Play();
    EXPECT_TRUE(fx->IsPlaying());
    EXPECT_EQ(fx->Particles().size(), 5u) << "the burst";
    Frames(10);  // the 0.5 s duration at 20 per second adds 10
    EXPECT_EQ(fx->Particles().size(), 15u);
    EXPECT_FALSE(fx->IsEmitting());
    EXPECT_TRUE(fx->IsPlaying()) << "particles are still alive";
    // The last particles appear at about 0.5 s and live for 1 s, so they are gone by 1.5 s. These
    // frames reach 1.55 s, one frame to spare for rounding.
    Frames(21);
    EXPECT_TRUE(fx->Particles().empty());
    EXPECT_FALSE(fx->IsPlaying());
}

TEST_F(ParticleFixture, ParticlesMoveAgeAndFadeOverTheirLife) {
    object->transform.SetPosition({3, 0, 0});
    // Only the burst remains, so the particles share one age and the first stands for the rest.
    fx->rate = 0;
    fx->Play();
    Frames(10);  // half the one-second lifetime
    ASSERT_EQ(fx->Particles().size(), 5u);
    const Particle& p = fx->Particles()[0];
    EXPECT_NEAR(p.position.x, 3, 1e-4f);
    EXPECT_NEAR(p.position.y, 1, 1e-4f) << "2 units/s straight up for 0.5 s";
    EXPECT_NEAR(p.size, 0.5f, 1e-4f);
    EXPECT_NEAR(p.color.r, 0.5f, 1e-4f);
    EXPECT_NEAR(p.color.a, 0.5f, 1e-4f);
}

TEST_F(ParticleFixture, ClearRemovesParticlesAndPlayRestarts) {
    fx->Play();
    Frames(4);
    fx->Clear();
    EXPECT_TRUE(fx->Particles().empty());
    EXPECT_TRUE(fx->IsPlaying()) << "still emitting";
    // Restarts the duration as well as the burst. Had the clock run on from 0.2 s, only 0.3 s
    // would be left and the count below would be 5 + 6 = 11.
    fx->Play();
    EXPECT_EQ(fx->Particles().size(), 5u) << "a new burst";
    Frames(10);
    EXPECT_EQ(fx->Particles().size(), 15u) << "a full duration after the restart";
    fx->Stop();
    // Clear alone leaves the effect playing, as seen above; it takes Stop as well to end it.
    fx->Clear();
    EXPECT_FALSE(fx->IsPlaying());
}

TEST_F(ParticleFixture, CapAndLoop) {
    fx->loop = true;
    fx->maxParticles = 12;
    // Longer than the 2 s simulated, so no particle dies and the cap alone holds the count at 12.
    // Those 2 s span four durations, so only looping can keep the effect emitting.
    fx->lifetime = {10, 10};
    fx->Play();
    Frames(40);
    EXPECT_EQ(fx->Particles().size(), 12u);
    EXPECT_TRUE(fx->IsEmitting());
}

// A rate set by code far beyond what a file may hold fills the cap, and the
// count it asks for never passes through an int it does not fit.
TEST_F(ParticleFixture, ARateBeyondAnyIntFillsTheCap) {
    fx->maxParticles = 30;
    // One frame asks for 1e30 * 0.05 = 5e28 particles, far above the largest int.
    fx->rate = 1e30f;
    fx->Play();
    Frames(2);
    EXPECT_EQ(fx->Particles().size(), 30u);
    fx->Clear();
    fx->rate = -1e30f;
    fx->Play();
    Frames(2);
    EXPECT_EQ(fx->Particles().size(), 5u) << "the burst alone";
}

TEST_F(ParticleFixture, SameSeedSameParticles) {
    fx->coneAngle = 90;
    fx->startSpeed = {1, 3};
    // No frame is stepped in this test, so just the burst is compared, with velocities as they
    // were at birth.
    fx->Play();
    auto first = fx->Particles();
    fx->Clear();
    ParticleEffect* other = scene.CreateObject("Other")->AddComponent<ParticleEffect>();
    other->coneAngle = 90;
    other->startSpeed = {1, 3};
    other->burst = 5;
    other->Play();
    ASSERT_EQ(other->Particles().size(), first.size());
    for (size_t i = 0; i < first.size(); ++i) EXPECT_EQ(other->Particles()[i].velocity, first[i].velocity);
    for (const Particle& p : first) EXPECT_GE(p.velocity.y, -1e-5f) << "within 90 degrees of up";
}

TEST_F(ParticleFixture, InactiveObjectsDoNotSimulateAndPlayOnEnableStarts) {
    // The object is already active, so setting the flag starts nothing; it takes effect when the
    // object is switched off and on again.
    fx->playOnEnable = true;
    object->SetActive(false);
    EXPECT_TRUE(scene.GetSystem<AnimatorSystem>().Effects().empty());
    object->SetActive(true);
    EXPECT_TRUE(fx->IsPlaying());
    EXPECT_EQ(scene.GetSystem<AnimatorSystem>().Effects().size(), 1u);
}

}  // namespace
