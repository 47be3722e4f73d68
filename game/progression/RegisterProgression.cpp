/*
 * Calls wp::TypeOf for each progression component; run it before loading a scene file that names
 * one of them.
 */
#include "game/progression/RegisterProgression.h"

#include "game/progression/CustomizeManager.h"
#include "game/progression/InterfaceKeys.h"
#include "game/progression/PrefsManager.h"
#include "game/progression/QuestManager.h"

namespace game {

void RegisterProgressionComponents() {
    wp::TypeOf<PrefsManager>();
    wp::TypeOf<QuestManager>();
    wp::TypeOf<CustomizeManager>();
    wp::TypeOf<InterfaceKeys>();
}

}  // namespace game
