#pragma once
// MinimapRotater: holds its object at one world rotation every frame,
// whatever its parent does: face-up for a flat icon, straight down for the
// map camera. The default is a quarter turn about x written as 0.7 / 0.7;
// the transform normalises it.

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace game {

class MinimapRotater : public wp::Component {
    WP_COMPONENT(MinimapRotater)

public:
    static void Describe(wp::TypeBuilder<MinimapRotater>& t);

    wp::quat rot{0.7f, 0.7f, 0, 0};  // w, x, y, z

protected:
    void OnFrame() override;
};

}  // namespace game
