#include "game/shared/DamageRoll.h"

namespace game {

int RollDamage(wp::Random& random, float damage) {
    // The ends in double first: 0.9f x 10 in float is a hair below 9, and a
    // draw at the very bottom would then truncate to 8.
    float low = static_cast<float>(0.9 * static_cast<double>(damage));
    float high = static_cast<float>(1.1 * static_cast<double>(damage));
    return static_cast<int>(random.Range(low, high));
}

}  // namespace game
