/*
 * Polls the named buttons each frame and passes presses to the player's controller, through the
 * same calls the on-screen buttons use. ClickOnControl filters attack presses, so that a click on
 * a widget does not also bite.
 */
#include "game/player/DesktopControls.h"

#include "game/player/CustomCharacterController.h"
#include "platform/core/Scene.h"
#include "platform/input/Input.h"
#include "platform/ui/TouchControls.h"
#include "platform/ui/UISystem.h"

namespace game {

void DesktopControls::Describe(wp::TypeBuilder<DesktopControls>& t) {
    t.Field("attackButton", &DesktopControls::attackButton).Field("walkButton", &DesktopControls::walkButton);
    t.Field("controller", &DesktopControls::controller);
    t.NoState();
}

void DesktopControls::OnFirstFrame() {
    // A controller that is already set is kept.
    if (!controller) controller = GetComponent<CustomCharacterController>();
}

bool DesktopControls::ClickOnControl() const {
    const wp::Input& input = GetScene().GetSystem<wp::Input>();
    wp::UISystem* ui = GetScene().FindSystem<wp::UISystem>();
    // Only a left press made this frame can be blocked, so a bite from a key or game controller
    // works even with the cursor over a button.
    if (!ui || !input.GetMouseButtonDown(0)) return false;
    // The interface has y up from the bottom, the mouse y down from the top.
    wp::vec2 m = input.MousePosition();
    // On a screen 1080 high, a mouse y of 100 becomes 980.
    wp::Component* widget = ui->HandlerAt({m.x, ui->ScreenSize().y - m.y});
    return widget && !dynamic_cast<wp::TouchPad*>(widget);
}

void DesktopControls::OnFrame() {
    if (!controller || !controller->IsActiveAndEnabled()) return;
    const wp::Input& input = GetScene().GetSystem<wp::Input>();
    if (input.GetButtonDown(walkButton)) controller->ChangeWalk();
    if (input.GetButtonDown(attackButton) && !ClickOnControl()) controller->Attack();
}

}  // namespace game
