// The player controller: camera-relative movement, walking and running,
// attacks, the damage roll, jumping and the death sequence.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "game/player/CustomCharacterController.h"
#include "platform/anim/Animator.h"
#include "platform/physics/CharacterMovement.h"
#include "platform/ui/Image.h"
#include "tests/game/player/PlayerKit.h"

using namespace wp;
using playertest::PlayerKit;

namespace {

// Plays a player controller through PlayerKit and checks what comes out: speed, animator
// parameters, sounds, the button's picture and the death panel. A test sets axes, buttons or
// presses, or calls the controller directly, then reads the result, in most cases after stepping
// the kit. Axes and held buttons stay set until the test changes them, while a queued press counts
// once. Sounds are read as a list of names in which Count looks for exact matches, so a sound
// playing twice would show as 2.
int Count(const std::vector<std::string>& v, const std::string& s) { return int(std::count(v.begin(), v.end(), s)); }

TEST(PlayerController, WalksAtFourAndTheButtonSwitchesToRunningAtTen) {
    PlayerKit k;
    EXPECT_TRUE(k.controller->Walk()) << "walking when the scene starts";
    k.input.axes["Vertical"] = 1;
    // Gives the speed time to settle before it is read.
    k.RunFor(1.5);
    EXPECT_NEAR(k.HorizontalSpeed(), 4, 0.01f);
    EXPECT_EQ(k.runWalkImage->GetPicture(), k.walkPicture.get()) << "the scene's picture until the first toggle";

    k.controller->ChangeWalk();
    k.RunFor(1.5);
    EXPECT_FALSE(k.controller->Walk());
    EXPECT_NEAR(k.HorizontalSpeed(), 10, 0.01f);
    EXPECT_EQ(k.runWalkImage->GetPicture(), k.runPicture.get());
    // Forward is the speed as a share of the run speed: 10 / 10 = 1 here and 4 / 10 = 0.4 when
    // walking.
    EXPECT_NEAR(k.animator->GetFloat("Forward"), 1, 0.01f) << "running speed is full forward";

    k.controller->ChangeWalk();
    k.RunFor(1.5);
    EXPECT_NEAR(k.HorizontalSpeed(), 4, 0.01f);
    EXPECT_EQ(k.runWalkImage->GetPicture(), k.walkPicture.get());
    EXPECT_NEAR(k.animator->GetFloat("Forward"), 0.4f, 0.01f) << "walking reads about 0.4";
}

TEST(PlayerController, ShiftAndTheStickPressToggleLikeTheButton) {
    PlayerKit k;
    k.input.presses.push_back("Walk");
    k.Step();
    EXPECT_FALSE(k.controller->Walk());
    EXPECT_EQ(k.runWalkImage->GetPicture(), k.runPicture.get());
    // Three is an odd number: a toggle on every frame would end on walking again and be caught.
    k.Step(3);
    EXPECT_FALSE(k.controller->Walk()) << "a press toggles once, not every frame";
}

TEST(PlayerController, NegativeSpeedsBecomeZero) {
    PlayerKit k;
    k.controller->SetWalkSpeed(-3);
    k.controller->SetRunSpeed(-1);
    EXPECT_EQ(k.controller->WalkSpeed(), 0);
    EXPECT_EQ(k.controller->RunSpeed(), 0);
    // With the stick fully up, standing still has to come from the speeds being 0, not from
    // missing input.
    k.input.axes["Vertical"] = 1;
    k.RunFor(0.5);
    EXPECT_NEAR(k.HorizontalSpeed(), 0, 1e-3f);
    EXPECT_EQ(k.animator->GetFloat("Forward"), 0) << "a run speed of 0 reads 0, not a division by zero";
}

TEST(PlayerController, DiagonalInputHasLengthOne) {
    PlayerKit k;
    k.input.axes["Horizontal"] = 1;
    k.input.axes["Vertical"] = 1;
    k.Step();
    // Read after a single frame: the raw input (1, 1) has length 1.41 and must already be scaled
    // down here.
    EXPECT_NEAR(glm::length(k.controller->MoveDirection()), 1, 1e-5f);
    k.RunFor(1.5);
    EXPECT_NEAR(k.HorizontalSpeed(), 4, 0.01f) << "not 4 x 1.41";
}

TEST(PlayerController, StickUpMovesAlongTheCameraHeadingAtAnyPitch) {
    struct Case {
        float pitch, yaw;
        vec3 heading;
    };
    // Yaw 0 is +z and 90 is +x, so -135 gives (sin, cos) = (-0.707, -0.707). At pitch 80 the level
    // part of the camera's forward is just cos 80 = 0.17; used as it is, it would cut the speed
    // from 4 to about 0.7.
    const Case cases[] = {
        {0, 0, {0, 0, 1}}, {80, 0, {0, 0, 1}}, {0, 90, {1, 0, 0}}, {80, -135, {-0.7071068f, 0, -0.7071068f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "pitch " << c.pitch << ", yaw " << c.yaw);
        PlayerKit k;
        k.AimCamera(c.pitch, c.yaw);
        k.input.axes["Vertical"] = 1;
        k.RunFor(1.5);
        vec3 v = k.Velocity();
        v.y = 0;
        EXPECT_NEAR(glm::length(v), 4, 0.01f) << "full speed";
        EXPECT_GT(glm::dot(glm::normalize(v), c.heading), 0.9999f);
        EXPECT_GT(glm::dot(k.player->transform.Forward(), c.heading), 0.999f) << "the animal turned to face it";
    }
}

TEST(PlayerController, OneAttackPerAnimationHoweverOftenPressed) {
    PlayerKit k;
    k.controller->Attack();
    int variant = k.animator->GetInteger("Attack");
    EXPECT_GE(variant, 1);
    k.Step();
    k.controller->Attack();
    k.Step();
    k.controller->Attack();
    EXPECT_EQ(k.animator->GetInteger("Attack"), variant);
    std::vector<std::string> sounds = k.Sounding();
    EXPECT_EQ(sounds.size(), 1u) << "one bite sound";
    ASSERT_FALSE(sounds.empty());
    EXPECT_EQ(sounds[0].rfind("bite", 0), 0u) << sounds[0];
    EXPECT_TRUE(k.animator->CurrentState().starts_with("Attack")) << k.animator->CurrentState();

    // Back in the state with the finisher hook, "Attack" is 0 and the next press bites.
    k.RunFor(1.2);
    EXPECT_EQ(k.animator->CurrentState(), "Idle");
    EXPECT_EQ(k.animator->GetInteger("Attack"), 0);
    k.controller->Attack();
    EXPECT_NE(k.animator->GetInteger("Attack"), 0);
}

TEST(PlayerController, AttackVariantsRunFromOneToOneBelowTheBound) {
    struct Case {
        int attack;
        std::set<int> expected;
    };
    // The bound is exclusive, so 4 gives 1 to 3; bounds of 2, 1 and 0 all leave just 1.
    const Case cases[] = {{4, {1, 2, 3}}, {2, {1}}, {1, {1}}, {0, {1}}};
    for (const Case& c : cases) {
        PlayerKit k;
        k.controller->attack = c.attack;
        std::set<int> seen;
        for (int i = 0; i < 200; ++i) {
            k.controller->Attack();
            seen.insert(k.animator->GetInteger("Attack"));
            // No frame runs in this loop, so the animator does not get back to the state that
            // resets Attack, and while the value is not 0 the next call starts no new attack.
            k.animator->SetInteger("Attack", 0);
        }
        EXPECT_EQ(seen, c.expected) << "attack " << c.attack;
    }
}

TEST(PlayerController, BiteDamageStaysWithinTenPercent) {
    struct Case {
        float damage;
        int low, high;
    };
    // The roll spans 90 to 110 percent and is cut to a whole number: 13 gives 11.7 to 14.3, so 11
    // to 14.
    const Case cases[] = {{0, 0, 0}, {13, 11, 14}, {10, 9, 10}};
    for (const Case& c : cases) {
        PlayerKit k;
        k.controller->damage = c.damage;
        std::set<int> seen;
        // Enough draws to meet both ends; the sorted set then has the lowest roll first and the
        // highest last.
        for (int i = 0; i < 4000; ++i) seen.insert(k.controller->RandomDamage());
        EXPECT_EQ(*seen.begin(), c.low) << "damage " << c.damage;
        EXPECT_EQ(*seen.rbegin(), c.high) << "damage " << c.damage << " (11 only on a draw of exactly 11)";
    }
}

TEST(PlayerController, JumpSoundOnlyWhenAJumpStarts) {
    PlayerKit k;
    k.RunFor(0.3);
    ASSERT_TRUE(k.controller->Movement()->IsGrounded());
    // The input is read in the frame's update; the jump starts in the next physics step.
    k.input.buttons["Jump"] = true;
    k.Step(2);
    EXPECT_EQ(Count(k.Sounding(), "jump.wav"), 1);
    EXPECT_TRUE(k.controller->IsJumping());
    float top = 0;
    // The button stays held through the flight and the landing, so a controller that took this for
    // a new press would jump again here.
    for (int i = 0; i < 150; ++i) {
        k.Step();
        top = std::max(top, k.Position().y);
    }
    EXPECT_GT(top, 1.5f) << "the held jump lifts past the base height";
    EXPECT_TRUE(k.controller->Movement()->IsGrounded()) << "landed";
    EXPECT_FALSE(k.controller->IsJumping());
    EXPECT_EQ(Count(k.Sounding(), "jump.wav"), 0) << "held since take-off: landing does not jump again";
    EXPECT_LT(k.Position().y, 0.1f);

    k.input.buttons["Jump"] = false;
    // The release needs frames of its own: changed back without a step between, the button would
    // look held throughout.
    k.Step(2);
    k.input.buttons["Jump"] = true;
    k.Step(2);
    EXPECT_EQ(Count(k.Sounding(), "jump.wav"), 1) << "released and pressed again: a new jump";
}

TEST(PlayerController, AShortTapJumpsLowerThanAHeldOne) {
    auto peak = [](bool hold) {
        PlayerKit k;
        k.RunFor(0.3);
        k.input.buttons["Jump"] = true;
        k.Step();  // a tap: held for one frame's input only
        // Released after the first step, so the next one reads the release, while the other run
        // keeps the button down.
        if (!hold) k.input.buttons["Jump"] = false;
        float top = 0;
        for (int i = 0; i < 100; ++i) {
            k.Step();
            top = std::max(top, k.Position().y);
        }
        return top;
    };
    float tapped = peak(false), held = peak(true);
    EXPECT_GT(tapped, 1.5f) << "at least the base jump height";
    EXPECT_LT(tapped, 2.0f) << "with the lift of the one step before the release was read";
    EXPECT_GT(held, tapped + 0.5f) << "extra lift while held";
}

TEST(PlayerController, DeathStopsTheAnimalAndShowsThePanelTwoSecondsLater) {
    PlayerKit k;
    // Stays up for the whole test, so the stop after death cannot come from a released stick.
    k.input.axes["Vertical"] = 1;
    k.RunFor(1);
    k.controller->Death();
    int death = k.animator->GetInteger("Death");
    EXPECT_TRUE(death == 1 || death == 2) << death;
    EXPECT_EQ(Count(k.Sounding(), "death.wav"), 1);
    EXPECT_FALSE(k.controller->Enabled());
    EXPECT_FALSE(k.controller->canShowHelp);

    k.RunFor(1.9);
    EXPECT_FALSE(k.deathPanel->ActiveSelf());
    EXPECT_EQ(k.host->CountOf("ShowWinLoseAD"), 0);
    EXPECT_LT(k.HorizontalSpeed(), 0.01f) << "the joystick no longer moves it";
    vec3 at = k.Position();
    // 1.9 + 0.2 = 2.1 s after death, just past the two seconds at which the panel and the advert
    // come.
    k.RunFor(0.2);
    EXPECT_TRUE(k.deathPanel->ActiveSelf());
    EXPECT_EQ(k.host->CountOf("ShowWinLoseAD"), 1);
    EXPECT_EQ(Count(k.Sounding(), "loss.wav"), 1);
    EXPECT_LT(glm::distance(at, k.Position()), 1e-3f);
    EXPECT_TRUE(k.animator->CurrentState().starts_with("Death")) << k.animator->CurrentState();

    // The dead stay dead: a second call starts nothing.
    k.controller->Death();
    // Longer than the two-second wait, so a second death sequence would have shown its advert by
    // now.
    k.RunFor(3);
    EXPECT_EQ(k.host->CountOf("ShowWinLoseAD"), 1);
    EXPECT_EQ(k.animator->GetInteger("Death"), death);
}

}  // namespace
