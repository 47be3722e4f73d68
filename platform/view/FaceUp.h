#pragma once
// Lays its object flat, facing the sky, after the frame's updates, so a
// world-space canvas on it (a map icon) is read square-on by a camera looking
// straight down, whatever its parent does. The canvas' top points to the
// world's +z (north on the map) or, with `followYaw`, where its parent heads.

#include "platform/core/Component.h"

namespace wp {

class FaceUp : public Component {
    WP_COMPONENT(FaceUp)

    static void Describe(TypeBuilder<FaceUp>& t);

    // Turn with the parent's heading (a creature's icon showing where it goes).
    // Without a parent the yaw is `yaw` alone.
    bool followYaw = false;
    float yaw = 0;  // degrees about the vertical, added to the followed heading

    // Applies the rotation now (OnLateFrame does it every frame).
    void Face();

protected:
    void OnLateFrame() override;
};

}  // namespace wp
