/*
 * Registers the health bar and the proximity trigger by touching their types once.
 */
#include "game/hud/RegisterHud.h"

#include "game/hud/EnergyBarFollowObject.h"
#include "game/hud/SliderEnabler.h"

namespace game {

void RegisterHudComponents() {
    wp::TypeOf<EnergyBarFollowObject>();
    wp::TypeOf<SliderEnabler>();
}

}  // namespace game
