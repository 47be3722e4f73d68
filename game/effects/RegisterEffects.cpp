/*
 * Makes the four effect and demo components known by name, which has to happen before a scene
 * using them is loaded.
 */
#include "game/effects/RegisterEffects.h"

#include "game/effects/effectPlayVolume.h"
#include "game/effects/effectSpawnVolume.h"
#include "game/effects/simpleFPSCamera.h"
#include "game/effects/toggleLight.h"

namespace game {

void RegisterEffectsComponents() {
    wp::TypeOf<effectPlayVolume>();
    wp::TypeOf<effectSpawnVolume>();
    wp::TypeOf<toggleLight>();
    wp::TypeOf<simpleFPSCamera>();
}

}  // namespace game
