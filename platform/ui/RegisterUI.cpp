/*
 * Makes the interface component types, the picture loader and the Font record kind known to the
 * platform.
 */
#include "platform/ui/RegisterUI.h"

#include "platform/core/Assets.h"
#include "platform/ui/Button.h"
#include "platform/ui/FontLibrary.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/TouchControls.h"
#include "platform/ui/UIRect.h"

namespace wp {

void RegisterUIComponents() {
    // TypeOf is called for its effect alone, as the result is dropped; a new component type needs
    // its own line in this list.
    TypeOf<Canvas>();
    TypeOf<UIRect>();
    TypeOf<RectMask>();
    TypeOf<Graphic>();
    TypeOf<Image>();
    TypeOf<Text>();
    TypeOf<Selectable>();
    TypeOf<Button>();
    TypeOf<Slider>();
    TypeOf<InputField>();
    TypeOf<Joystick>();
    TypeOf<TouchPad>();
    TypeOf<TouchButton>();
    RegisterPictureLoader();
    Assets::RegisterRecordKind<Font>();
}

}  // namespace wp
