/*
 * Registers the fields shared by graphics and has the scene's UISystem, if there is one, forget a
 * graphic being disabled.
 */
#include "platform/ui/Graphic.h"

#include "platform/core/Scene.h"
#include "platform/ui/UISystem.h"

namespace wp {

void Graphic::Describe(TypeBuilder<Graphic>& t) {
    t.Field("color", &Graphic::color);
    t.Field("raycastTarget", &Graphic::raycastTarget);
    t.State("tint", &Graphic::tint);
}

void Graphic::OnDisable() {
    if (UISystem* ui = GetScene().FindSystem<UISystem>()) ui->Forget(this);
}

}  // namespace wp
