#include "platform/view/RegisterView.h"

#include "platform/view/AnimalRenderer.h"
#include "platform/view/Camera.h"
#include "platform/view/FaceCamera.h"
#include "platform/view/FaceUp.h"
#include "platform/view/Light.h"
#include "platform/view/PropRenderer.h"
#include "platform/view/WorldSprite.h"

namespace wp {

void RegisterViewComponents() {
    TypeOf<Camera>();
    TypeOf<Light>();
    TypeOf<PropRenderer>();
    TypeOf<WaterPlane>();
    TypeOf<AnimalRenderer>();
    TypeOf<FaceCamera>();
    TypeOf<FaceUp>();
    TypeOf<WorldSprite>();
    RegisterModelLoader();
}

}  // namespace wp
