/*
 * One call makes the front end's component types known by asking for each type's description, then
 * adds the two JSON table kinds. The results of TypeOf are discarded, as the calls are made for
 * their effect. A new front end component needs its own line here.
 */
#include "game/frontend/RegisterFrontend.h"

#include "game/frontend/CollectLocalizer.h"
#include "game/frontend/EnemyLocalize.h"
#include "game/frontend/HostLocalizer.h"
#include "game/frontend/Localizer.h"
#include "game/frontend/MainMenu.h"
#include "game/frontend/MenuKeys.h"
#include "game/frontend/NameTable.h"
#include "game/frontend/PauseMenu.h"
#include "game/frontend/RandomName.h"
#include "game/frontend/ResolutionSetter.h"
#include "game/frontend/StrtGameBtn.h"
#include "game/frontend/TextTable.h"

namespace game {

void RegisterFrontendComponents() {
    wp::TypeOf<EnemyLocalize>();
    wp::TypeOf<CollectLocalizer>();
    wp::TypeOf<Localizer>();
    wp::TypeOf<MainMenu>();
    wp::TypeOf<MenuKeys>();
    wp::TypeOf<StrtGameBtn>();
    wp::TypeOf<ResolutionSetter>();
    wp::TypeOf<PauseMenu>();
    wp::TypeOf<RandomName>();
    wp::TypeOf<HostLocalizer>();
    RegisterNameTableLoader();
    RegisterTextTables();
}

}  // namespace game
