/*
 * Each enabling schedules one delayed call; the name given to Schedule is the one registered in
 * Describe, so rename both together.
 */
#include "game/creatures/DisableTimer.h"

#include "platform/core/SceneObject.h"

namespace game {

void DisableTimer::Describe(wp::TypeBuilder<DisableTimer>& t) {
    t.Field("tm", &DisableTimer::tm, wp::Between(0, 86400, "seconds"));
    t.Op("DisableObject", &DisableTimer::DisableObject);
    t.NoState();
}

void DisableTimer::OnEnable() { Schedule("DisableObject", tm); }

void DisableTimer::DisableObject() { Object()->SetActive(false); }

}  // namespace game
