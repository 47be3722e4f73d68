#pragma once
// HudTween: a panel that slides between a closed and an open anchored
// position at a constant speed when ChangePos toggles it, and hides itself
// once it has arrived closed (within 0.1). A toggle during a slide reverses
// it from where it is. In the game scene it asks the tabbed panel to show
// the minimap as it opens and to hide it as it closes; the menu's instance
// (`mainmenu`) works alone. Every toggle is reported to the host as a
// button click first. It never touches the game's time scale.

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Sequence.h"

namespace wp {
class UIRect;
}

namespace game {

class PanelManager;

class HudTween : public wp::Component {
    WP_COMPONENT(HudTween)

public:
    static void Describe(wp::TypeBuilder<HudTween>& t);

    static constexpr float kArrived = 0.1f;  // canvas units from the target that count as there

    float speed = 2500;  // canvas units per second
    wp::vec2 closePos{0, 0};
    wp::vec2 openPos{0, 0};
    wp::UIRect* rect = nullptr;  // its own rectangle
    wp::vec2 newPos{0, 0};       // the current target; closePos when created
    bool open = false;
    PanelManager* panel = nullptr;  // on "GameController", unless mainmenu
    bool mainmenu = false;

    void ChangePos();
    // Shows (true) or hides (false) the panel's object, only while it is closed.
    void CheckDisable(bool b);
    wp::Sequence GoToPos();

protected:
    void OnCreate() override;
    void OnFrame() override;
};

}  // namespace game
