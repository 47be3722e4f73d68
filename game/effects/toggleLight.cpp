/*
 * Flips a flag on each press of Return and makes the light object's active state follow it.
 */
#include "game/effects/toggleLight.h"

#include "platform/core/Scene.h"
#include "platform/input/Input.h"

namespace game {

void toggleLight::Describe(wp::TypeBuilder<toggleLight>& t) {
    t.Field("playerLight", &toggleLight::playerLight);
    t.Field("lightOn", &toggleLight::lightOn);
    t.NoState();
}

void toggleLight::OnFrame() {
    if (!GetScene().GetSystem<wp::Input>().GetKeyDown(wp::Key::Return)) return;
    // The flag starts from its own field, not from the light's real state, so both must agree for
    // the first press to show.
    lightOn = !lightOn;
    if (playerLight) playerLight->SetActive(lightOn);
}

}  // namespace game
