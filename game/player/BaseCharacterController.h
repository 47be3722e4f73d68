#pragma once
// BaseCharacterController: the controller base of the player's animal, on the
// object tagged "Player" next to its rigid body, capsule and CharacterMovement.
// Each frame it asks the derived controller for input (HandleInput), turns the
// animal towards `moveDirection` and lets it animate (Animate); each physics
// step it hands the derived controller's wished velocity (CalcDesiredVelocity)
// to the movement component with the tuning below, then runs the jump rule
// and the extra lift of a held jump.
//
// It owns the jump's timing and the audio source every player sound plays on;
// the jump sound is its own. It never reads input itself and never decides
// speeds: both are the derived controller's. Disabling it stops input,
// turning, animation parameters and movement (the body then brakes).

#include "platform/audio/AudioClip.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace wp {
class Animator;
class AudioSource;
class CharacterMovement;
}  // namespace wp

namespace game {

class BaseCharacterController : public wp::Component {
    WP_COMPONENT(BaseCharacterController)

public:
    static void Describe(wp::TypeBuilder<BaseCharacterController>& t);

    wp::AudioSource* sounder = nullptr;  // the player's own audio source, taken when created
    wp::Asset<wp::AudioClip> jumpSound;  // played once as a jump starts

    // Tuning; each setter keeps the value at 0 or above.
    float speed = 4;                 // m/s, the current step's target speed (the derived controller sets it)
    float angularSpeed = 540;        // degrees per second towards the move direction
    float acceleration = 20;         // m/s²
    float deceleration = 20;         // m/s²
    float groundFriction = 4;        // 1/s
    bool useBrakingFriction = true;  // brake with brakingFriction instead of groundFriction
    float brakingFriction = 8;       // 1/s
    float baseJumpHeight = 1.5f;     // m before extra lift
    float extraJumpTime = 0.5f;      // s a held jump keeps lifting
    float extraJumpPower = 25;       // m/s² at the start of the extra lift, down to 0 at its end
    float jumpToleranceTime = 0.15f; // s the jump input may already be held when a jump starts
    bool allowVerticalMovement = false;

    // The wished move, kept within length 1 on every assignment.
    wp::vec3 MoveDirection() const { return moveDirection_; }
    void SetMoveDirection(wp::vec3 v);
    bool jump = false;  // the jump input's held state

    wp::CharacterMovement* Movement() const { return movement_; }
    wp::Animator* GetAnimator() const { return animator_; }
    bool IsJumping() const { return isJumping_; }

    void SetSpeed(float v);
    void SetAngularSpeed(float v);
    void SetAcceleration(float v);
    void SetDeceleration(float v);
    void SetGroundFriction(float v);
    void SetBrakingFriction(float v);
    void SetBaseJumpHeight(float v);
    void SetExtraJumpTime(float v);
    void SetExtraJumpPower(float v);
    void SetJumpToleranceTime(float v);

protected:
    // The derived controller's three steps, in slot order.
    virtual wp::vec3 CalcDesiredVelocity();
    virtual void Animate() {}
    virtual void HandleInput() {}
    // Re-applies every tuning value through its setter.
    virtual void OnValidate();

    void OnCreate() override;
    void OnPhysicsStep() override;
    void OnFrame() override;

private:
    void UpdateJumpTimers(float dt);
    void Jump();
    void ExtraJump(float dt);

    wp::vec3 moveDirection_{0};
    wp::CharacterMovement* movement_ = nullptr;
    wp::Animator* animator_ = nullptr;
    bool isJumping_ = false;
    bool jumpReleased_ = true;  // let go since the last jump started
    float jumpHeldTime_ = 0;    // s the jump input has been held
    bool extraLift_ = false;    // the current jump may still lift
    float extraJumpTimer_ = 0;  // s of extra lift used
};

}  // namespace game
