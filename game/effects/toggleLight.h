#pragma once
// toggleLight: Return switches a light (any scene object) on and off. A demo
// helper for trying a scene with and without its lamp; nothing calls it.

#include "platform/core/Component.h"

namespace game {

class toggleLight : public wp::Component {
    WP_COMPONENT(toggleLight)

public:
    wp::SceneObject* playerLight = nullptr;
    bool lightOn = false;

    static void Describe(wp::TypeBuilder<toggleLight>& t);

protected:
    void OnFrame() override;
};

}  // namespace game
