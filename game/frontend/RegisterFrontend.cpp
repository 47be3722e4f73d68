/*
 * Touches the type of each front-end component once so that it is registered, then adds the loader
 * for the names table they translate through.
 */
#include "game/frontend/RegisterFrontend.h"

#include "game/frontend/CollectLocalizer.h"
#include "game/frontend/EnemyLocalize.h"
#include "game/frontend/NameTable.h"

namespace game {

void RegisterFrontendComponents() {
    wp::TypeOf<EnemyLocalize>();
    wp::TypeOf<CollectLocalizer>();
    RegisterNameTableLoader();
}

}  // namespace game
