#pragma once
// Clips everything below its object to its rectangle (screen-space canvases):
// scrolling lists, the minimap frame. Pointer events outside it miss too.

#include "platform/core/Component.h"

namespace wp {

class RectMask : public Component {
    WP_COMPONENT(RectMask)
    static void Describe(TypeBuilder<RectMask>& t) { t.NoState(); }
};

}  // namespace wp
