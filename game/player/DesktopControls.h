#pragma once
// DesktopControls: the on-screen attack and walk/run buttons, on the keyboard,
// mouse and game controller. Next to CustomCharacterController on the player,
// it reads the named buttons "Attack" (F, the left mouse button, the X
// button) and "Walk" (Shift, the left stick's press) and calls Attack and
// ChangeWalk as the on-screen buttons do, so the picture of the walk/run
// button follows. The controls file rebinds them like any named input.
//
// A left click that lands on an on-screen control (a button, the joystick)
// is that control's, not a bite; one on the touch pad or the open world
// bites. Once the animal is dead (its controller disabled) it does nothing.

#include <string>

#include "platform/core/Component.h"

namespace game {

class CustomCharacterController;

class DesktopControls : public wp::Component {
    WP_COMPONENT(DesktopControls)

public:
    static void Describe(wp::TypeBuilder<DesktopControls>& t);

    std::string attackButton = "Attack";
    std::string walkButton = "Walk";
    CustomCharacterController* controller = nullptr;  // on the same object, found on the first frame

protected:
    void OnFirstFrame() override;
    void OnFrame() override;

private:
    bool ClickOnControl() const;
};

}  // namespace game
