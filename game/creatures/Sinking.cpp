/*
 * Shifts its object a little each frame until a scheduled call, set up on enabling, ends the
 * movement and hides the object.
 */
#include "game/creatures/Sinking.h"

#include "platform/core/Scene.h"

namespace game {

void Sinking::Describe(wp::TypeBuilder<Sinking>& t) {
    t.Field("speed", &Sinking::speed, wp::Between(-1000, 1000, "units per second"));
    t.Op("DisableObject", &Sinking::DisableObject);
    t.NoState();
}

void Sinking::OnEnable() { Schedule("DisableObject", 1); }

void Sinking::OnFrame() { GetTransform().Translate(speed * GetScene().time.frameTime, true); }

void Sinking::DisableObject() {
    // The component is left disabled as well, so reactivating the object alone does not resume the
    // sinking.
    SetEnabled(false);
    Object()->SetActive(false);
}

}  // namespace game
