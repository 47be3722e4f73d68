/*
 * Registers one operation, callable by name, that deactivates the owning object; it keeps no
 * state.
 */
#include "game/creatures/Disabler.h"

#include "platform/core/SceneObject.h"

namespace game {

void Disabler::Describe(wp::TypeBuilder<Disabler>& t) {
    t.Op("DisableObject", &Disabler::DisableObject);
    t.NoState();
}

void Disabler::DisableObject() { Object()->SetActive(false); }

}  // namespace game
