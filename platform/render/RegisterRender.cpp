#include "platform/render/RegisterRender.h"

#include "platform/render/AnimalRenderer.h"
#include "platform/render/Camera.h"
#include "platform/render/DemoWorld.h"
#include "platform/render/FaceCamera.h"
#include "platform/render/FaceUp.h"
#include "platform/render/Light.h"
#include "platform/render/PropRenderer.h"

namespace wp {

void RegisterRenderComponents() {
    TypeOf<Camera>();
    TypeOf<Light>();
    TypeOf<PropRenderer>();
    TypeOf<WaterPlane>();
    TypeOf<AnimalRenderer>();
    TypeOf<DemoWanderer>();
    TypeOf<DemoPlayer>();
    TypeOf<FollowCamera>();
    TypeOf<DemoHealthBar>();
    TypeOf<FaceCamera>();
    TypeOf<FaceUp>();
}

}  // namespace wp
