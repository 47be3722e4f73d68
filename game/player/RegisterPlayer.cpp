/*
 * Component types are registered by a plain list of calls, while the hook is added only when its
 * name is absent, so a repeated call does not register it twice.
 */
#include "game/player/RegisterPlayer.h"

#include "game/player/BaseCharacterController.h"
#include "game/player/CustomCharacterController.h"
#include "game/player/DesktopControls.h"
#include "game/player/PlayerAttackFinisher.h"
#include "game/player/PlayerAttacker.h"
#include "game/player/PlayerDamager.h"
#include "game/player/PlayerHealther.h"
#include "game/player/RpgCamera.h"
#include "game/player/SceneReloader.h"
#include "game/player/TouchKit.h"
#include "platform/anim/StateHook.h"

namespace game {

void RegisterPlayerComponents() {
    wp::TypeOf<BaseCharacterController>();
    wp::TypeOf<CustomCharacterController>();
    wp::TypeOf<DesktopControls>();
    wp::TypeOf<PlayerAttacker>();
    wp::TypeOf<PlayerDamager>();
    wp::TypeOf<PlayerHealther>();
    wp::TypeOf<RpgCamera>();
    wp::TypeOf<SceneReloader>();
    wp::TypeOf<TouchKit>();
    // The hook is keyed by this string, not by the class itself, so both literals must stay equal
    // for the check to work.
    if (!wp::StateHooks::Has("PlayerAttackFinisher"))
        wp::RegisterStateHook<PlayerAttackFinisher>("PlayerAttackFinisher");
}

}  // namespace game
