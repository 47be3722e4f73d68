#pragma once
// CustomCharacterController: the player's animal, on the object tagged
// "Player". It turns the joystick ("Horizontal", "Vertical") into movement
// relative to the main camera's heading, walks at `walkSpeed` or runs at
// `runSpeed` (ChangeWalk, the walk/run button, swaps the button's picture),
// starts bites (Attack, the attack button) and the death sequence (Death,
// from PlayerHealther), picks up items tagged "Collect" that it touches, and
// 2 s after death shows the death panel with the loss advertisement.
//
// It plays every player sound on the base controller's audio source. A pick-up
// is credited to the active quest through the quest manager on the
// "GameController" object; without one the item is still taken. After death it
// stays disabled for the rest of the scene: a second Death does nothing.
//
// With `aimHelp` (the desktop's, never on a touch screen) a bite first turns
// the animal toward the nearest living creature tagged one of `aimTags`
// within `aimReach` and `aimCone` degrees either side of its heading.

#include <string>
#include <vector>

#include "game/player/BaseCharacterController.h"
#include "platform/ui/Picture.h"

namespace wp {
class Image;
class ParticleEffect;
}  // namespace wp

namespace game {

class KillCounter;

class CustomCharacterController : public BaseCharacterController {
    WP_COMPONENT(CustomCharacterController)

public:
    static void Describe(wp::TypeBuilder<CustomCharacterController>& t);

    int attack = 1;  // attack variants are 1 .. attack - 1
    std::vector<wp::Asset<wp::AudioClip>> attackSounds = std::vector<wp::Asset<wp::AudioClip>>(4);
    std::vector<wp::Asset<wp::AudioClip>> deathSounds;
    wp::Asset<wp::AudioClip> looseSound;
    wp::Asset<wp::AudioClip> collectSound;
    wp::SceneObject* deathPanel = nullptr;
    KillCounter* quester = nullptr;           // found on the first frame
    wp::SceneObject* collectTemplate = nullptr;
    wp::ParticleEffect* collect = nullptr;    // the one copy of collectTemplate
    wp::Image* runWalkImage = nullptr;
    wp::Asset<wp::Picture> walkSprite;
    wp::Asset<wp::Picture> runSprite;
    wp::SceneObject* playerCamera = nullptr;  // the main camera, taken on the first frame
    float walkSpeed = 4;   // m/s
    float runSpeed = 10;   // m/s; also where "Forward" reaches 1
    float damage = 0;      // mean damage of one bite
    bool canShowHelp = true;
    bool walk = true;      // walking (true) or running
    bool aimHelp = false;
    float aimReach = 5;    // units
    float aimCone = 60;    // degrees either side of the heading
    std::vector<std::string> aimTags{"Predator", "Herbivore"};

    float WalkSpeed() const { return walkSpeed; }
    void SetWalkSpeed(float v);
    float RunSpeed() const { return runSpeed; }
    void SetRunSpeed(float v);
    bool Walk() const { return walk; }
    bool IsDead() const { return dead_; }

    void ChangeWalk();
    void Attack();
    int RandomDamage();
    void Death();
    void EnableDeathPanel();
    void HelpUs() {}
    void EnableHelpAd() {}

protected:
    wp::vec3 CalcDesiredVelocity() override;
    void Animate() override;
    void HandleInput() override;
    void OnValidate() override;
    void OnFirstFrame() override;
    void OnTriggerEnter(wp::Component& other) override;

private:
    float GetTargetSpeed() const;
    void PlayOnce(const wp::Asset<wp::AudioClip>& clip);
    void PlayOneOf(const std::vector<wp::Asset<wp::AudioClip>>& clips);
    void Collect(wp::SceneObject* item);
    void AimBite();

    bool dead_ = false;
};

}  // namespace game
