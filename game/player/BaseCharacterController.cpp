/*
 * Moves an animal by its input direction and gives it a jump that rises higher while the input is
 * held. OnFrame reads input, turns the body and animates; OnPhysicsStep moves it and then runs the
 * jump in three parts. They share moveDirection_ and jump, while the flags and timers carry a jump
 * from one physics step to the next. Without a movement component neither moving nor jumping
 * happens.
 */
#include "game/player/BaseCharacterController.h"

#include <algorithm>

#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Scene.h"
#include "platform/physics/CharacterMovement.h"

namespace game {

namespace {
// Below this upward speed the animal is falling and may find the ground again.
constexpr float kFallingSpeed = 0.0001f;
}  // namespace

void BaseCharacterController::Describe(wp::TypeBuilder<BaseCharacterController>& t) {
    // Tuning below 0 is taken as 0 by the setters, as an edit would, so scene files may hold any number.
    using wp::AnyValue;
    t.Field("sounder", &BaseCharacterController::sounder).Field("jumpSound", &BaseCharacterController::jumpSound);
    t.Field("speed", &BaseCharacterController::speed, AnyValue("m/s"));
    t.Field("angularSpeed", &BaseCharacterController::angularSpeed, AnyValue("degrees per second"));
    t.Field("acceleration", &BaseCharacterController::acceleration, AnyValue("m/s²"));
    t.Field("deceleration", &BaseCharacterController::deceleration, AnyValue("m/s²"));
    t.Field("groundFriction", &BaseCharacterController::groundFriction, AnyValue("1/s"));
    t.Field("useBrakingFriction", &BaseCharacterController::useBrakingFriction);
    t.Field("brakingFriction", &BaseCharacterController::brakingFriction, AnyValue("1/s"));
    t.Field("baseJumpHeight", &BaseCharacterController::baseJumpHeight, AnyValue("m"));
    t.Field("extraJumpTime", &BaseCharacterController::extraJumpTime, AnyValue("s"));
    t.Field("extraJumpPower", &BaseCharacterController::extraJumpPower, AnyValue("m/s²"));
    t.Field("jumpToleranceTime", &BaseCharacterController::jumpToleranceTime, AnyValue("s"));
    t.Field("allowVerticalMovement", &BaseCharacterController::allowVerticalMovement);
    t.Field("moveDirection", &BaseCharacterController::moveDirection_, AnyValue("kept within length 1"));
    t.Field("jump", &BaseCharacterController::jump);
    t.State("isJumping", &BaseCharacterController::isJumping_);
    t.State("jumpReleased", &BaseCharacterController::jumpReleased_);
    t.State("jumpHeldTime", &BaseCharacterController::jumpHeldTime_);
    t.State("extraLift", &BaseCharacterController::extraLift_);
    t.State("extraJumpTimer", &BaseCharacterController::extraJumpTimer_);
}

// A diagonal input of (1, 0, 1) is cut to length 1, so it is no faster than a straight one;
// shorter inputs keep their length and give slower movement.
void BaseCharacterController::SetMoveDirection(wp::vec3 v) { moveDirection_ = wp::ClampLength(v, 1.0f); }

void BaseCharacterController::SetSpeed(float v) { speed = std::max(0.0f, v); }
void BaseCharacterController::SetAngularSpeed(float v) { angularSpeed = std::max(0.0f, v); }
void BaseCharacterController::SetAcceleration(float v) { acceleration = std::max(0.0f, v); }
void BaseCharacterController::SetDeceleration(float v) { deceleration = std::max(0.0f, v); }
void BaseCharacterController::SetGroundFriction(float v) { groundFriction = std::max(0.0f, v); }
void BaseCharacterController::SetBrakingFriction(float v) { brakingFriction = std::max(0.0f, v); }
void BaseCharacterController::SetBaseJumpHeight(float v) { baseJumpHeight = std::max(0.0f, v); }
void BaseCharacterController::SetExtraJumpTime(float v) { extraJumpTime = std::max(0.0f, v); }
void BaseCharacterController::SetExtraJumpPower(float v) { extraJumpPower = std::max(0.0f, v); }
void BaseCharacterController::SetJumpToleranceTime(float v) { jumpToleranceTime = std::max(0.0f, v); }

// Each value is passed through its own setter, so the limits are written in one place and running
// this again changes nothing.
void BaseCharacterController::OnValidate() {
    SetSpeed(speed);
    SetAngularSpeed(angularSpeed);
    SetAcceleration(acceleration);
    SetDeceleration(deceleration);
    SetGroundFriction(groundFriction);
    SetBrakingFriction(brakingFriction);
    SetBaseJumpHeight(baseJumpHeight);
    SetExtraJumpTime(extraJumpTime);
    SetExtraJumpPower(extraJumpPower);
    SetJumpToleranceTime(jumpToleranceTime);
    SetMoveDirection(moveDirection_);
}

void BaseCharacterController::OnCreate() {
    // Values from the scene file go through the setters once, as an edit would.
    OnValidate();
    sounder = GetComponent<wp::AudioSource>();
    movement_ = GetComponent<wp::CharacterMovement>();
    // The animator is looked for among the children as well, unlike the audio source and the
    // movement, which must be on this object.
    animator_ = GetComponentInChildren<wp::Animator>(true);
}

// As the direction is at most 1 long, the result does not exceed speed.
wp::vec3 BaseCharacterController::CalcDesiredVelocity() { return moveDirection_ * speed; }

void BaseCharacterController::OnFrame() {
    HandleInput();
    if (movement_) movement_->RotateTowards(moveDirection_, angularSpeed, !allowVerticalMovement);
    Animate();
}

// The order matters: the timers are brought up to date before Jump tests them, and ExtraJump
// follows so that the extra lift begins in the very step of take-off. The early return also lets
// Jump and ExtraJump use movement_ unchecked.
void BaseCharacterController::OnPhysicsStep() {
    if (!movement_) return;
    const float dt = GetScene().time.fixedStep;
    wp::vec3 desired = CalcDesiredVelocity();
    // Without useBrakingFriction the ground friction serves for braking too.
    movement_->Move(desired, acceleration, deceleration, groundFriction,
                    useBrakingFriction ? brakingFriction : groundFriction, !allowVerticalMovement);
    UpdateJumpTimers(dt);
    Jump();
    ExtraJump(dt);
}

void BaseCharacterController::UpdateJumpTimers(float dt) {
    if (jump) {
        // The first step of a press already counts dt, so a jumpToleranceTime shorter than one
        // fixed step lets no jump start.
        jumpHeldTime_ += dt;
    } else {
        jumpHeldTime_ = 0;
        jumpReleased_ = true;
        extraLift_ = false;  // letting go ends the extra lift of this jump
    }
}

void BaseCharacterController::Jump() {
    if (isJumping_) {
        // Ground detection comes back once the animal falls; the jump ends on landing.
        if (!movement_->GroundDetection() && movement_->Velocity().y < kFallingSpeed)
            movement_->EnableGroundDetection(true);
        // Grounding counts only with detection switched on, so the ground just left cannot end the
        // jump during the rise.
        if (movement_->GroundDetection() && movement_->IsGrounded()) isJumping_ = false;
        return;
    }
    // The jump's moment: the held input is fresh enough, the animal stands, and it let go since the last.
    if (!jump || !jumpReleased_ || jumpHeldTime_ > jumpToleranceTime || !movement_->IsGrounded()) return;
    if (sounder && jumpSound) sounder->PlayOneShot(jumpSound);
    isJumping_ = true;
    // Cleared until UpdateJumpTimers sees the input let go, so holding it through a landing does
    // not start another jump.
    jumpReleased_ = false;
    extraLift_ = true;
    extraJumpTimer_ = 0;
    // The vertical speed is derived from the wanted height, so baseJumpHeight can be tuned in
    // metres.
    movement_->SetVerticalSpeed(movement_->JumpSpeed(baseJumpHeight));
    // Detection is off during the rise, or the ground still close below could hold the animal
    // down.
    movement_->EnableGroundDetection(false);
}

// Adds upward acceleration that fades out while the input stays held. Pressing again in mid-air
// does not bring it back, because only a take-off sets extraLift_.
void BaseCharacterController::ExtraJump(float dt) {
    if (!isJumping_ || !extraLift_ || !jump) return;
    // With extraJumpTime at 0 this is true in the first step, so the jump gets no extra lift.
    if (extraJumpTimer_ >= extraJumpTime) {
        extraLift_ = false;
        return;
    }
    // The push falls linearly: with extraJumpTime 0.5 and 0.1 s used, the share is 0.8 of
    // extraJumpPower.
    float share = extraJumpTime > 0 ? 1.0f - extraJumpTimer_ / extraJumpTime : 0.0f;
    movement_->AddUpwardAcceleration(extraJumpPower * share);
    // Advanced after use, so the first step gets the full power.
    extraJumpTimer_ += dt;
}

}  // namespace game
