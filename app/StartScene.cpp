#include "app/StartScene.h"

#include <filesystem>
#include <system_error>

#include "app/Options.h"
#include "app/demo/DemoWorld.h"
#include "platform/core/Assets.h"
#include "platform/core/Scene.h"
#include "platform/scene/SceneFiles.h"

namespace app {

bool OpenStartScene(wp::Scene& scene, const Options& o, std::string& error) {
    if (o.scene.empty()) {
        if (wp::BuildDemoWorld(scene)) return true;
        error = "the demo world could not be built (see the error above)";
        return false;
    }
    const std::string path = "scenes/" + o.scene + ".json";
    const std::string file = wp::Assets::Resolve(path);
    std::error_code ec;
    if (file.empty() || !std::filesystem::is_regular_file(file, ec)) {
        error = "--scene: no scene \"" + o.scene + "\" (" + wp::Assets::ContentRoot() + "/" + path +
                " does not exist)";
        return false;
    }
    return wp::LoadSceneFile(scene, path, error);
}

}  // namespace app
