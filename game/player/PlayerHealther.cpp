/*
 * Hits, heals, ticks and changes of maximum adjust `currentHealth`, then call SetHealthDetails,
 * which rewrites the text and the target fraction; OnFrame separately slides the bar toward that
 * fraction. A hit that leaves no health runs Die, which sets `dead_` and stops the ticks. Some
 * guards test that flag and others test `currentHealth <= 0`, so a death has to change both.
 */
#include "game/player/PlayerHealther.h"

#include <algorithm>

#include "game/creatures/DeathManager.h"
#include "game/player/CustomCharacterController.h"
#include "game/shared/NumberText.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Scene.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace game {

void PlayerHealther::Describe(wp::TypeBuilder<PlayerHealther>& t) {
    using wp::Between;
    t.Field("health", &PlayerHealther::health, wp::Above(0, 1e9, "health"));
    t.Field("currentHealth", &PlayerHealther::currentHealth, Between(0, 1e9, "health"));
    t.Field("healthValue", &PlayerHealther::healthValue, Between(0, 1, "of the bar"));
    t.Field("healthSlider", &PlayerHealther::healthSlider).Field("healthText", &PlayerHealther::healthText);
    t.Field("burnSpeed", &PlayerHealther::burnSpeed, Between(0, 1e9, "fill per second"));
    t.Field("deathManager", &PlayerHealther::deathManager).Field("first", &PlayerHealther::first);
    t.Field("controller", &PlayerHealther::controller).Field("hurtSounds", &PlayerHealther::hurtSounds);
    t.Op("Regen", &PlayerHealther::Regen);
    t.Op("SetHealthDetails", &PlayerHealther::SetHealthDetails);
    t.Op("AddHealth", &PlayerHealther::AddHealth);
    t.Op("GetDamage", &PlayerHealther::GetDamage);
    t.State("dead", &PlayerHealther::dead_);
}

void PlayerHealther::OnEnable() {
    // Switched off and on again, it keeps one regeneration tick a second, not two.
    CancelScheduled("Regen");
    if (!dead_) Schedule("Regen", 1, 1);
    // Enabling refills a living player to the maximum, whatever it had lost before being disabled.
    currentHealth = dead_ ? 0 : health;
    SetHealthDetails();
}

void PlayerHealther::OnFirstFrame() {
    controller = GetComponent<CustomCharacterController>();
    wp::SceneObject* gc = GetScene().FindWithTag("GameController");
    deathManager = gc ? gc->GetComponent<DeathManager>() : nullptr;
}

void PlayerHealther::OnFrame() {
    if (!healthSlider) return;
    float step = burnSpeed * GetScene().time.frameTime;
    // At 3000 per second, a 0.016 s frame allows a step of 48, far more than the 0-to-1 bar, so
    // the fill lands on its target at once. A `burnSpeed` of 0.5 would drain a full bar in two
    // seconds.
    healthSlider->fillAmount = wp::MoveTowards(healthSlider->fillAmount, healthValue, step);
}

void PlayerHealther::SetHealth(int value, int h) {
    health = float(value);
    if (first) {
        first = false;
        if (!dead_) currentHealth = health;
    } else if (!dead_) {
        // Later calls add `h` instead of refilling: at 80 of 100, SetHealth(120, 20) gives 100 of
        // 120.
        currentHealth = std::min(health, currentHealth + float(h));
    }
    SetHealthDetails();
}

void PlayerHealther::SetHealthDetails() {
    if (healthText) healthText->SetText(FormatNumber(currentHealth) + " / " + FormatNumber(health));
    healthValue = health != 0 ? currentHealth / health : 0;
}

void PlayerHealther::AddHealth(float amount) {
    if (currentHealth <= 0) return;  // the dead are not healed
    currentHealth = std::min(health, currentHealth + amount);
    SetHealthDetails();
}

void PlayerHealther::Regen() {
    if (currentHealth <= 0 || currentHealth >= health) return;
    currentHealth = std::min(health, currentHealth + 1);
    SetHealthDetails();
}

void PlayerHealther::GetDamage(float amount) {
    if (currentHealth <= 0) return;  // the dead take no hits, and no blood is shown
    currentHealth -= amount;
    PlayHurt();
    // Die runs before the text is written, so a hit of 30 at 10 health shows 0, not -20.
    if (currentHealth <= 0) Die();
    SetHealthDetails();
    if (deathManager) deathManager->SendBloodSplat(GetTransform().Position());
}

void PlayerHealther::Die() {
    // Set before the calls below, so a SetHealth made during them already finds the player dead.
    dead_ = true;
    // Every creature and both companions forget the player; nobody is credited.
    if (deathManager) deathManager->CreatureDead(Object(), false, 0);
    currentHealth = 0;
    if (controller) controller->Death();
    CancelScheduled("Regen");
}

void PlayerHealther::PlayHurt() {
    if (hurtSounds.empty()) return;
    auto* sounder = GetComponent<wp::AudioSource>();
    const wp::Asset<wp::AudioClip>& clip = hurtSounds[GetScene().random.Index(hurtSounds.size())];
    if (sounder && clip) sounder->PlayOneShot(clip);
}

}  // namespace game
