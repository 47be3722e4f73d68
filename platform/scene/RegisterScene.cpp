#include "platform/scene/RegisterScene.h"

#include "platform/scene/SceneFiles.h"

namespace wp {

void RegisterSceneComponents() { TypeOf<TemplateSource>(); }

}  // namespace wp
