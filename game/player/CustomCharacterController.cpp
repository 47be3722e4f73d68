/*
 * Drives the player's animal through the base controller's hooks: HandleInput turns the stick into
 * a direction relative to the camera, CalcDesiredVelocity scales it by the chosen gait's speed,
 * and Animate reports the resulting motion to the animator. Bites, death and pick-ups are separate
 * entry points that set animator integers, play sounds and schedule later calls. OnFirstFrame
 * finds the scene objects they use, and most uses tolerate a missing one. Death is final: it sets
 * dead_ and disables the component, which stops the hooks.
 */
#include "game/player/CustomCharacterController.h"

#include <algorithm>

#include "game/host/AD.h"
#include "game/player/AimHelp.h"
#include "game/player/TouchKit.h"
#include "game/shared/DamageRoll.h"
#include "game/shared/KillCounter.h"
#include "platform/anim/Animator.h"
#include "platform/anim/ParticleEffect.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Scene.h"
#include "platform/input/Input.h"
#include "platform/physics/CharacterMovement.h"
#include "platform/ui/Image.h"

namespace game {

namespace {
constexpr float kForwardDamping = 0.1f;  // s
constexpr float kDeathPanelDelay = 2;    // s
constexpr float kHelpDelay = 3;          // s
constexpr float kHelpAdDelay = 180;      // s
}  // namespace

void CustomCharacterController::Describe(wp::TypeBuilder<CustomCharacterController>& t) {
    t.Base<BaseCharacterController>();
    t.Field("attack", &CustomCharacterController::attack, wp::Between(0, 1000, "variants + 1"));
    t.Field("attackSounds", &CustomCharacterController::attackSounds);
    t.Field("deathSounds", &CustomCharacterController::deathSounds);
    t.Field("looseSound", &CustomCharacterController::looseSound);
    t.Field("collectSound", &CustomCharacterController::collectSound);
    t.Field("deathPanel", &CustomCharacterController::deathPanel);
    t.Field("quester", &CustomCharacterController::quester);
    t.Field("collectTemplate", &CustomCharacterController::collectTemplate);
    t.Field("collect", &CustomCharacterController::collect);
    t.Field("runWalkImage", &CustomCharacterController::runWalkImage);
    t.Field("walkSprite", &CustomCharacterController::walkSprite);
    t.Field("runSprite", &CustomCharacterController::runSprite);
    t.Field("playerCamera", &CustomCharacterController::playerCamera);
    // Below 0 reads as 0 on the first frame.
    t.Field("walkSpeed", &CustomCharacterController::walkSpeed, wp::AnyValue("m/s"));
    t.Field("runSpeed", &CustomCharacterController::runSpeed, wp::AnyValue("m/s"));
    t.Field("damage", &CustomCharacterController::damage, wp::Between(0, 1000000, "health per bite"));
    t.Field("canShowHelp", &CustomCharacterController::canShowHelp);
    t.Field("walk", &CustomCharacterController::walk);
    t.Field("aimHelp", &CustomCharacterController::aimHelp);
    t.Field("aimReach", &CustomCharacterController::aimReach, wp::Between(0, 1000, "units"));
    t.Field("aimCone", &CustomCharacterController::aimCone, wp::Between(0, 180, "degrees"));
    t.Field("aimTags", &CustomCharacterController::aimTags);
    t.Op("ChangeWalk", &CustomCharacterController::ChangeWalk);
    t.Op("Attack", &CustomCharacterController::Attack);
    t.Op("Death", &CustomCharacterController::Death);
    t.Op("EnableDeathPanel", &CustomCharacterController::EnableDeathPanel);
    t.Op("HelpUs", &CustomCharacterController::HelpUs);
    t.Op("EnableHelpAd", &CustomCharacterController::EnableHelpAd);
    t.State("dead", &CustomCharacterController::dead_);
}

// Negative speeds become 0, so -3 is stored as 0. Writing the field directly bypasses this, which
// is why OnValidate and OnFirstFrame pass the fields through the setters again.
void CustomCharacterController::SetWalkSpeed(float v) { walkSpeed = std::max(0.0f, v); }
void CustomCharacterController::SetRunSpeed(float v) { runSpeed = std::max(0.0f, v); }

void CustomCharacterController::OnValidate() {
    BaseCharacterController::OnValidate();
    SetWalkSpeed(walkSpeed);
    SetRunSpeed(runSpeed);
}

void CustomCharacterController::OnFirstFrame() {
    SetWalkSpeed(walkSpeed);
    SetRunSpeed(runSpeed);
    wp::Scene& scene = GetScene();
    // Replaces whatever the field held; without a tagged camera, HandleInput falls back to the
    // world's axes.
    playerCamera = scene.FindWithTag("MainCamera");
    walk = true;
    if (collectTemplate) {
        // One copy is made up front, and Collect moves and replays it for each pick-up.
        wp::SceneObject* effect = scene.Instantiate(*collectTemplate);
        collect = effect->GetComponentInChildren<wp::ParticleEffect>();
    }
    wp::SceneObject* controller = scene.FindWithTag("GameController");
    quester = controller ? controller->GetComponent<KillCounter>() : nullptr;
}

void CustomCharacterController::HandleInput() {
    const wp::Input& input = GetScene().GetSystem<wp::Input>();
    // The setter caps the length at 1, so a full diagonal is no faster than a straight push. The
    // turn below keeps that length.
    SetMoveDirection({input.GetAxis("Horizontal"), 0, input.GetAxis("Vertical")});
    jump = input.GetButton("Jump");
    if (!playerCamera) return;
    // Up on the stick is away from the camera along its heading, whatever its pitch.
    wp::vec3 heading = playerCamera->transform.Forward();
    // Flattened so that a camera looking down does not tilt the move into the ground. With the
    // camera facing +x, stick input (0, 0, 1) becomes (1, 0, 0).
    heading.y = 0;
    SetMoveDirection(wp::LookRotation(heading, wp::kUp) * MoveDirection());
}

float CustomCharacterController::GetTargetSpeed() const { return walk ? walkSpeed : runSpeed; }

// The speed is chosen anew on each call, so ChangeWalk takes effect at the next one. A half-pushed
// stick at a walk speed of 4 gives 2 m/s.
wp::vec3 CustomCharacterController::CalcDesiredVelocity() {
    SetSpeed(GetTargetSpeed());
    return MoveDirection() * speed;
}

void CustomCharacterController::Animate() {
    wp::Animator* animator = GetAnimator();
    if (!animator || !Movement()) return;
    // Measured against the run speed in both gaits, so that walking and running share one scale:
    // at the default speeds a walk reads 0.4 and a full run 1.
    float forward = wp::InverseLerp(0, runSpeed, Movement()->ForwardSpeed());
    animator->SetFloat("Forward", forward, kForwardDamping, GetScene().time.frameTime);
    animator->SetBool("Grounded", Movement()->IsGrounded());
}

void CustomCharacterController::ChangeWalk() {
    walk = !walk;
    // The picture shows the gait now in use, not the one a press would switch to.
    if (runWalkImage) runWalkImage->SetPicture(walk ? walkSprite : runSprite);
}

// The animator's "Attack" integer doubles as the lock: until it is back at 0, further calls do
// nothing, neither turning the animal nor playing a sound.
void CustomCharacterController::Attack() {
    wp::Animator* animator = GetAnimator();
    if (!animator || animator->GetInteger("Attack") != 0) return;  // a bite is still playing
    AimBite();
    // The upper bound is left out, so attack = 4 picks variant 1, 2 or 3.
    animator->SetInteger("Attack", GetScene().random.Range(1, attack));
    PlayOneOf(attackSounds);
}

int CustomCharacterController::RandomDamage() { return RollDamage(GetScene().random, damage); }

// Turns the animal at once rather than at its angular speed. With no prey in reach and cone, the
// heading stays as it was and the bite goes ahead.
void CustomCharacterController::AimBite() {
    if (!aimHelp || PlaysByTouch(GetScene())) return;
    wp::Transform& own = GetTransform();
    wp::SceneObject* prey = AimTarget(GetScene(), own.Position(), own.Forward(), {aimReach, aimCone}, aimTags);
    if (prey) own.SetRotation(HeadingToward(own.Position(), prey->transform.Position(), own.Rotation()));
}

// Sets dead_ before anything else, so a repeated call returns at the top. The scheduled strings
// must match the operation names registered in Describe.
void CustomCharacterController::Death() {
    if (dead_) return;  // one death per scene: no second panel, advert or broadcast
    dead_ = true;
    // Picks death variant 1 or 2, as 3 is left out.
    if (wp::Animator* animator = GetAnimator()) animator->SetInteger("Death", GetScene().random.Range(1, 3));
    PlayOneOf(deathSounds);
    Schedule("EnableDeathPanel", kDeathPanelDelay);
    if (canShowHelp) {
        canShowHelp = false;
        Schedule("HelpUs", kHelpDelay);
        Schedule("EnableHelpAd", kHelpAdDelay);
    }
    // Ends input, turning and movement; the panel follows through the scheduled call, not through
    // this component's frame steps.
    SetEnabled(false);
}

// The advert call and the loss sound do not depend on a panel being set.
void CustomCharacterController::EnableDeathPanel() {
    AD::ins().WinLoseAD();
    if (deathPanel) deathPanel->SetActive(true);
    PlayOnce(looseSound);
}

void CustomCharacterController::OnTriggerEnter(wp::Component& other) {
    if (other.Object()->CompareTag("Collect")) Collect(other.Object());
}

// The item is switched off last, after its name and position have been read. It is deactivated,
// not destroyed.
void CustomCharacterController::Collect(wp::SceneObject* item) {
    PlayOnce(collectSound);
    // The item's name is what tells the counter which thing was collected.
    if (quester) quester->KilledEnemy(item->Name());
    if (collect) {
        // On the visible model, which may float above the item's own origin.
        wp::Animator* model = item->GetComponentInChildren<wp::Animator>();
        collect->GetTransform().SetPosition(model ? model->GetTransform().Position() : item->transform.Position());
        collect->Play();
    }
    item->SetActive(false);
}

// A missing audio source or an unset clip means silence, so callers need not check either.
void CustomCharacterController::PlayOnce(const wp::Asset<wp::AudioClip>& clip) {
    if (sounder && clip) sounder->PlayOneShot(clip);
}

// Leaves early on an empty list, which has no index to draw. Unset slots still count: attackSounds
// starts with four, and drawing one that was never filled plays nothing.
void CustomCharacterController::PlayOneOf(const std::vector<wp::Asset<wp::AudioClip>>& clips) {
    if (clips.empty()) return;
    PlayOnce(clips[GetScene().random.Index(clips.size())]);
}

}  // namespace game
