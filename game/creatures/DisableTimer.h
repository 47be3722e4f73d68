#pragma once
// DisableTimer: switches its object off `tm` seconds after each time it is
// shown ("DisableObject"), so pooled things (blood splats) free themselves.

#include "platform/core/Component.h"

namespace game {

class DisableTimer : public wp::Component {
    WP_COMPONENT(DisableTimer)

public:
    static void Describe(wp::TypeBuilder<DisableTimer>& t);

    float tm = 0;  // seconds

    void DisableObject();

protected:
    void OnEnable() override;
};

}  // namespace game
