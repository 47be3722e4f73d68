#pragma once
// SceneReloader: what the death panel's buttons call for now. ReloadScene
// loads the scene that is running again, which is the only way out of the
// dead player's state; the progression's GoScene takes its place once the
// panel's buttons lead to the menu or the next round.

#include "platform/core/Component.h"

namespace game {

class SceneReloader : public wp::Component {
    WP_COMPONENT(SceneReloader)

public:
    static void Describe(wp::TypeBuilder<SceneReloader>& t);
    // Replaces the scene at the end of this frame.
    void ReloadScene();
};

}  // namespace game
