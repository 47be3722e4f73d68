#include "platform/render/RegisterRender.h"

#include "platform/render/DemoWorld.h"
#include "platform/view/RegisterView.h"

namespace wp {

void RegisterRenderComponents() {
    RegisterViewComponents();
    TypeOf<DemoWanderer>();
    TypeOf<DemoPlayer>();
    TypeOf<FollowCamera>();
    TypeOf<DemoHealthBar>();
}

}  // namespace wp
