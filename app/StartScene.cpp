/*
 * Opens what a run starts with: it checks that a scene named in the options exists, lets
 * StartProject choose and open, and builds the demo world when the answer is Demo.
 */
#include "app/StartScene.h"

#include <filesystem>
#include <system_error>

#include "app/Options.h"
#include "app/Project.h"
#include "app/demo/DemoWorld.h"
#include "platform/core/Assets.h"
#include "platform/core/Scene.h"
#include "platform/scene/ProjectFile.h"

namespace app {

bool OpenStartScene(wp::Scene& scene, const Options& o, std::string& error) {
    if (!o.scene.empty()) {
        const std::string path = wp::SceneContentPath(o.scene);
        const std::string file = wp::Assets::Resolve(path);
        std::error_code ec;
        // Checked first so that a mistyped name gets its own message. With ec, a file that cannot
        // be examined counts as missing instead of throwing.
        if (file.empty() || !std::filesystem::is_regular_file(file, ec)) {
            error = "--scene: no scene \"" + o.scene + "\" (" + wp::Assets::ContentRoot() + "/" + path +
                    " does not exist)";
            return false;
        }
    }
    switch (StartProject(scene, o.scene)) {
        case Start::Scene: return true;
        case Start::Demo:
            if (wp::BuildDemoWorld(scene)) return true;
            error = "the demo world could not be built (see the error above)";
            return false;
        case Start::Failed: break;
    }
    error = "the first scene could not be opened (see the errors above)";
    return false;
}

}  // namespace app
