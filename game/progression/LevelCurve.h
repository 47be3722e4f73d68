#pragma once
// The rules of levelling and training, apart from any scene: the experience
// needed to leave a level, the multipliers that step up at fixed levels and
// the skill locks each step hides, the stat figures, the stored form of
// experience and the points label in each language.

#include <cstdint>
#include <span>
#include <string>

namespace game {

inline constexpr float kVideoExperience = 10000;  // the rewarded video's experience
inline constexpr float kVideoHealth = 100;        // and its heal for a living player

// level x level x expForLevel, in 64 bits: the product passes 32 bits from level 2902.
int64_t ExperienceToLeave(int level, int expForLevel);

// Experience as the 32-bit "CurrentExp" key holds it: truncated towards zero
// and clamped into the key's range rather than wrapped.
int StoredExperience(float experience);

// 5 below level 10, 6 from 10, 7 from 30, 8 from 50.
int HealthMultiplierFor(int level);
// 1.0 below level 20, 1.1 from 20, 1.2 from 40.
float AttackMultiplierFor(int level);
// The skill locks hidden when a multiplier reaches its step (none for the first step).
std::span<const int> HealthLocksHidden(int healthMultiplier);
std::span<const int> AttackLocksHidden(float attackMultiplier);

// healthMultiplier x (vitality + 20), kept inside 32 bits.
int MaximumHealth(int healthMultiplier, int vitality);
// "9-11" for a bite of 10: the roll's lowest and highest hit.
std::string DamageRangeText(float damage);

// "Upgrade points: " and its eleven translations; English outside 1-11.
std::string PointsLabel(int language);

}  // namespace game
