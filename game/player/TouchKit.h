#pragma once
// TouchKit: which controls the screen shows. On a touch screen (or when the
// player asks for the touch kit) the on-screen joystick and buttons in
// `touchOnly` show and the `keyHints` hide; on the desktop it is the other
// way round, and there `padHints` take the keys' place while the game
// controller is what the player used last. It follows the screen and the
// input every frame, so a setting that changes mid-game, or a hand moving
// from the keyboard to the pad, takes effect at once.

#include <vector>

#include "platform/core/Component.h"

namespace game {

class TouchKit : public wp::Component {
    WP_COMPONENT(TouchKit)

public:
    static void Describe(wp::TypeBuilder<TouchKit>& t);

    std::vector<wp::SceneObject*> touchOnly;  // shown only for touch
    wp::SceneObject* keyHints = nullptr;      // shown only on the desktop
    wp::SceneObject* padHints = nullptr;      // shown instead of the keys while the pad is in hand
    bool touch = false;                       // what is shown now
    bool pad = false;

    void Show(bool forTouch);
    void ShowPad(bool forPad);

protected:
    void OnFirstFrame() override;
    void OnFrame() override;
};

// Whether the scene's player plays by touch (see wp::Screen::TouchScreen).
bool PlaysByTouch(const wp::Scene& scene);

}  // namespace game
