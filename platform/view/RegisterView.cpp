/*
 * Makes the view part of the platform known to the rest: component types through TypeOf, the
 * animal model loader, and a content check that parses the model files. It must run before a model
 * is fetched through the asset cache, since the loader is registered here.
 */
#include "platform/view/RegisterView.h"

#include "platform/core/Assets.h"
#include "platform/core/ContentFiles.h"
#include "platform/view/AnimalModel.h"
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
    // Animal models are read by name when first drawn; the content check reads them all.
    ContentFiles::Register({"animal model", "animal models",
                            [](std::string_view path) { return path.starts_with("models/") && path.ends_with(".json"); },
                            [](const std::string& path, std::vector<std::string>& problems) {
                                // Parsed into a local that is then dropped; the check keeps only
                                // the error text of a failure.
                                AnimalDescription d;
                                std::string error;
                                if (!LoadAnimalDescription(Assets::Resolve(path), d, error)) problems.push_back(error);
                            }});
}

}  // namespace wp
