#pragma once
// MinimapEnabler: on the minimap display (the object the tabbed panel shows
// on page 1). The map camera runs only while the display is shown, so a
// hidden map costs no drawing.

#include "platform/core/Component.h"

namespace game {

class MinimapEnabler : public wp::Component {
    WP_COMPONENT(MinimapEnabler)

public:
    static void Describe(wp::TypeBuilder<MinimapEnabler>& t);

    wp::SceneObject* cam = nullptr;  // the map camera's object

protected:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace game
