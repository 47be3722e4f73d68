/*
 * Touches the type of each HUD component listed here through wp::TypeOf, so that scene files can
 * name them.
 */
#include "game/hud/RegisterHud.h"

#include "game/hud/Countdown.h"
#include "game/hud/DamageFollow.h"
#include "game/hud/DamageManager.h"
#include "game/hud/EnergyBarFollowObject.h"
#include "game/hud/HudTween.h"
#include "game/hud/MinimapEnabler.h"
#include "game/hud/MinimapMover.h"
#include "game/hud/MinimapRotater.h"
#include "game/hud/Notification.h"
#include "game/hud/PanelManager.h"
#include "game/hud/SliderEnabler.h"

namespace game {

// Nothing is created here; it has to run before a scene that uses these components is loaded, and
// a new HUD component needs its own line.
void RegisterHudComponents() {
    wp::TypeOf<EnergyBarFollowObject>();
    wp::TypeOf<SliderEnabler>();
    wp::TypeOf<DamageManager>();
    wp::TypeOf<DamageFollow>();
    wp::TypeOf<PanelManager>();
    wp::TypeOf<HudTween>();
    wp::TypeOf<Notification>();
    wp::TypeOf<Countdown>();
    wp::TypeOf<MinimapEnabler>();
    wp::TypeOf<MinimapMover>();
    wp::TypeOf<MinimapRotater>();
}

}  // namespace game
