#pragma once
// PlayerHealther: the player's health, next to CustomCharacterController on
// the object tagged "Player". It holds the maximum (`health`, which the
// progression sets through SetHealth) and the current health, shows both on
// the HUD bar and text, regenerates one point a second ("Regen"), takes the
// creatures' bites (GetDamage, through the PlayerHealth interface they arm
// their damagers with), spills blood on every hit and, at 0, tells the death
// manager that the player is gone and starts the controller's death.
//
// The dead stay dead for the rest of the scene: at 0 health no hit, heal,
// regeneration tick or later SetHealth (a level-up paid after the lethal
// bite) brings health back above 0, so no second death can start.

#include <vector>

#include "game/shared/PlayerHealth.h"
#include "platform/audio/AudioClip.h"

namespace wp {
class Image;
class Text;
}  // namespace wp

namespace game {

class CustomCharacterController;
class DeathManager;

class PlayerHealther : public PlayerHealth {
    WP_COMPONENT(PlayerHealther)

public:
    static void Describe(wp::TypeBuilder<PlayerHealther>& t);

    float health = 100;        // maximum
    float currentHealth = 0;   // 0 is dead
    float healthValue = 0;     // currentHealth / health, the bar's target fill
    wp::Image* healthSlider = nullptr;
    wp::Text* healthText = nullptr;
    float burnSpeed = 3000;    // fill units per second the bar moves at
    DeathManager* deathManager = nullptr;   // found on the first frame
    bool first = true;                      // true until the first SetHealth
    CustomCharacterController* controller = nullptr;  // found on the first frame
    // Played on the player's audio source for every hit it takes.
    std::vector<wp::Asset<wp::AudioClip>> hurtSounds;

    void SetHealth(int value, int h);
    void SetHealthDetails();
    void AddHealth(float amount);
    void GetDamage(float amount) override;
    void Regen();
    bool IsDead() const { return dead_; }

protected:
    void OnEnable() override;
    void OnFirstFrame() override;
    void OnFrame() override;

private:
    void Die();
    void PlayHurt();

    bool dead_ = false;
};

}  // namespace game
