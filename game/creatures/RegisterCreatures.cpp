/*
 * One function gives the component types of the creature code to the type registry through TypeOf,
 * then adds two animator state hooks in a separate call for each. A component type is named only
 * as a template argument, while a hook is passed with its kName string.
 */
#include "game/creatures/RegisterCreatures.h"

#include "game/creatures/Creature.h"
#include "game/creatures/CreatureAttackFinisher.h"
#include "game/creatures/CreatureDamager.h"
#include "game/creatures/CreatureDetection.h"
#include "game/creatures/CreatureHealther.h"
#include "game/creatures/DeathManager.h"
#include "game/creatures/DisableTimer.h"
#include "game/creatures/EnemySpawner.h"
#include "game/creatures/Disabler.h"
#include "game/creatures/Level.h"
#include "game/creatures/LionCreate.h"
#include "game/creatures/MainMover.h"
#include "game/creatures/RandomHitSound.h"
#include "game/creatures/RandomNumber.h"
#include "game/creatures/RandomSpawner.h"
#include "game/creatures/Sinking.h"

namespace game {

void RegisterCreatureComponents() {
    wp::TypeOf<Creature>();
    wp::TypeOf<CreatureDetection>();
    wp::TypeOf<CreatureDamager>();
    wp::TypeOf<CreatureHealther>();
    wp::TypeOf<Level>();
    wp::TypeOf<RandomHitSound>();
    wp::TypeOf<DeathManager>();
    wp::TypeOf<Sinking>();
    wp::TypeOf<DisableTimer>();
    wp::TypeOf<Disabler>();
    wp::TypeOf<EnemySpawner>();
    wp::TypeOf<RandomSpawner>();
    wp::TypeOf<LionCreate>();
    wp::TypeOf<MainMover>();
    // RandomNumber is a StateHook without a Describe, so its name has to be passed here. Changing
    // kName changes the name an animator controller must use.
    wp::RegisterStateHook<CreatureAttackFinisher>(CreatureAttackFinisher::kName);
    wp::RegisterStateHook<RandomNumber>(RandomNumber::kName);
}

}  // namespace game
