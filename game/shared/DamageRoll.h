#pragma once
// One hit's damage: a draw from [0.9, 1.1] x the attacker's damage figure,
// both ends included, truncated towards zero. Creatures and the player roll
// the same way, so both sides of a fight read alike.

#include "platform/core/Random.h"

namespace game {

int RollDamage(wp::Random& random, float damage);

}  // namespace game
