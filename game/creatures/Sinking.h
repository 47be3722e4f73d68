#pragma once
// Sinking: lets a dead body sink into the ground, on the creature root and
// switched off until a death (the creature switches it on 5 s after dying).
// While on it moves its object by `speed` per second in the object's own
// axes; 1 s after being switched on it switches itself off and the creature
// with it ("DisableObject").

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace game {

class Sinking : public wp::Component {
    WP_COMPONENT(Sinking)

public:
    static void Describe(wp::TypeBuilder<Sinking>& t);

    wp::vec3 speed{0, -1, 0};  // units per second, own axes

    void DisableObject();

protected:
    void OnEnable() override;
    void OnFrame() override;
};

}  // namespace game
