/*
 * Keeps a creature's health points and passes their changes to its behaviour, the death manager
 * and the health bar. GetDamage lowers them, and the hit that reaches zero starts Creature::Death,
 * reports the death and schedules the bar's removal. Other creatures refill on enabling and hold a
 * bar from PlayerEnter to PlayerExit, while a companion keeps one bar, set up by
 * SetCompanionHealth when `first` is set.
 */
#include "game/creatures/CreatureHealther.h"

#include <algorithm>

#include "game/creatures/Creature.h"
#include "game/creatures/DeathManager.h"
#include "game/shared/HealthBar.h"
#include "game/shared/NumberText.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"

namespace game {

void CreatureHealther::Describe(wp::TypeBuilder<CreatureHealther>& t) {
    t.Field("creature", &CreatureHealther::creature);
    t.Field("health", &CreatureHealther::health, wp::Above(0, 1e9, "health points"));
    t.Field("currentHealth", &CreatureHealther::currentHealth, wp::Between(0, 1e9, "health points"));
    t.Field("deathManager", &CreatureHealther::deathManager).Field("energyBar", &CreatureHealther::energyBar);
    t.Field("offset", &CreatureHealther::offset, wp::Between(-10000, 10000, "units"));
    t.Field("first", &CreatureHealther::first);
    t.Op("PlayerEnter", &CreatureHealther::PlayerEnter);
    t.Op("PlayerExit", &CreatureHealther::PlayerExit);
    t.Op("DisableEneryBar", &CreatureHealther::DisableEneryBar);
    t.Op("SetCompanionLevel", &CreatureHealther::SetCompanionLevel);
    t.Op("SetCompanionName", &CreatureHealther::SetCompanionName);
    t.Op("AddHealth", &CreatureHealther::AddHealth);
    t.NoState();
}

bool CreatureHealther::IsCompanion() const { return creature && creature->type == Creature::Type::Companion; }

void CreatureHealther::FindOthers() {
    if (!deathManager) {
        if (wp::SceneObject* gc = GetScene().FindWithTag("GameController")) deathManager = gc->GetComponent<DeathManager>();
        if (!deathManager)
            wp::Log::Error(Object()->Name() + ": CreatureHealther: no DeathManager on an object tagged \"GameController\"");
    }
    if (!creature) {
        creature = GetComponent<Creature>();
        if (creature) offset = creature->GetHeight();
    }
}

void CreatureHealther::OnEnable() {
    if (!creature) FindOthers();
    if (!IsCompanion()) {
        currentHealth = health;  // full health on every enabling
    } else if (currentHealth == 0) {
        // Setting `first` sends the call below down its full-refill path, where the second
        // argument is unused. A companion above 0 keeps its health when switched off and on.
        first = true;
        SetCompanionHealth(static_cast<int>(health), 0);
    }
}

void CreatureHealther::GetDamage(wp::SceneObject* attacker, float amount) {
    wp::Log::Debug("sss");
    // Hits on a dead creature stop here, so one life gives one Death and one CreatureDead report.
    if (currentHealth <= 0) return;
    wp::Log::Debug("currentHealth" + FormatNumber(currentHealth) + "amount" + FormatNumber(amount));
    currentHealth -= amount;
    if (creature) creature->AttackedBy(attacker);
    if (currentHealth <= 0) {
        // With 10 points left, a hit of 25 gives -15, stored as 0; the companion's revival in
        // OnEnable tests for exactly 0.
        currentHealth = 0;
        if (creature) creature->Death();
        bool credited = attacker && (attacker->CompareTag("Player") || attacker->CompareTag("Companion"));
        if (deathManager) deathManager->CreatureDead(Object(), credited, health);
        Schedule("DisableEneryBar", 2);
    }
    // offset is the agent's height taken in FindOthers, so a creature 2 units tall bleeds 1 unit
    // above its position.
    if (deathManager) deathManager->SendBloodSplat(GetTransform().Position() + wp::vec3(0, offset * 0.5f, 0));
    if (energyBar) energyBar->ChangeValue(currentHealth, health);
}

void CreatureHealther::PlayerEnter() {
    if (IsCompanion() || !deathManager) return;
    // A bar still held is used again, so a repeated entry takes no second one.
    if (!energyBar) energyBar = deathManager->AddSlider();
    if (energyBar) energyBar->SetFirstValue(currentHealth, health, offset, creature ? creature->level : 0, Object());
}

void CreatureHealther::PlayerExit() {
    // After a death the bar is left to the call GetDamage scheduled, which lets it show empty for
    // two seconds.
    if (!IsCompanion() && currentHealth > 0) DisableEneryBar();
}

void CreatureHealther::DisableEneryBar() {
    if (!energyBar) return;
    energyBar->Object()->SetActive(false);
    // A companion keeps the pointer, so its revival switches the same bar on again.
    if (!IsCompanion()) energyBar = nullptr;  // back to the pool
}

void CreatureHealther::SetCompanionHealth(int value, int h) {
    health = static_cast<float>(value);
    if (first) {
        // Looks again for a death manager that was not found earlier, since the bar comes from it.
        FindOthers();
        first = false;
        currentHealth = health;
        if (energyBar) {
            energyBar->Object()->SetActive(true);
        } else if (deathManager) {
            energyBar = deathManager->AddSlider();
            // Tagged so the pool never hands it to another creature.
            if (energyBar) energyBar->Object()->SetTag("Companion");
        }
        if (energyBar) energyBar->CompanionFirstValue(currentHealth, health, offset, Object());
        return;
    }
    // A dead companion is not raised by a new maximum: it stays at 0 until it revives.
    if (currentHealth <= 0) return;
    // At 40 points, a new maximum of 120 with h = 20 gives 60; at 80, a maximum of 50 with h = 0
    // cuts it to 50.
    currentHealth = std::min(health, currentHealth + static_cast<float>(h));
    if (energyBar) energyBar->ChangeValue(currentHealth, health);
}

void CreatureHealther::SetCompanionLevel(const std::string& s) {
    if (energyBar) energyBar->CompanionLevel(s);
}

void CreatureHealther::SetCompanionName(const std::string& s) {
    if (energyBar) energyBar->CompanionName(s);
}

void CreatureHealther::AddHealth(float amount) {
    // Healing cannot raise the dead: only the refills in OnEnable and SetCompanionHealth leave 0.
    if (currentHealth <= 0) return;
    currentHealth = std::min(health, currentHealth + amount);
    if (energyBar) energyBar->ChangeValue(currentHealth, health);
}

}  // namespace game
