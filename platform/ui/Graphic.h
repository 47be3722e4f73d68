#pragma once
// A graphic: anything a canvas draws for a widget (an image, a text). It
// fills the object's UIRect. `raycastTarget` graphics catch pointer events
// (a fully transparent one too, which makes invisible touch areas).

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/ui/DrawList.h"

namespace wp {

class Graphic : public Component {
    WP_COMPONENT(Graphic)

    Color color;
    bool raycastTarget = true;

    static void Describe(TypeBuilder<Graphic>& t);

    // Appends this graphic's quads for its rectangle `rect` (own units).
    virtual void Emit(DrawContext& ctx, const Rect& rect) = 0;

    // Tint set by a selectable that uses this graphic (pressed, disabled).
    Color tint;

protected:
    void OnDisable() override;
};

}  // namespace wp
