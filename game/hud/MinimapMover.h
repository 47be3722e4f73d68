#pragma once
// MinimapMover: on the map camera. Keeps it above the player at height 100,
// whatever the player's own height (jumps and hills do not move the map).

#include "platform/core/Component.h"

namespace game {

class MinimapMover : public wp::Component {
    WP_COMPONENT(MinimapMover)

public:
    static void Describe(wp::TypeBuilder<MinimapMover>& t);

    static constexpr float kHeight = 100;

    wp::SceneObject* player = nullptr;  // tagged "Player", found on the first frame

protected:
    void OnFirstFrame() override;
    void OnFrame() override;
};

}  // namespace game
