/*
 * Calls TypeOf for each demo component after the view components are registered, then adds the
 * demo world as a kind of content file with its own checker.
 */
#include "platform/render/RegisterRender.h"

#include "platform/core/ContentFiles.h"
#include "platform/render/DemoWorld.h"
#include "platform/view/RegisterView.h"

namespace wp {

void RegisterRenderComponents() {
    RegisterViewComponents();
    TypeOf<DemoWanderer>();
    TypeOf<DemoPlayer>();
    TypeOf<FollowCamera>();
    TypeOf<DemoHealthBar>();
    // Matches that one exact path; other files are left alone.
    ContentFiles::Register({"demo world", "demo worlds", [](std::string_view path) { return path == "demo/world.json"; },
                            [](const std::string& path, std::vector<std::string>& problems) {
                                CheckDemoWorld(path, problems);
                            }});
}

}  // namespace wp
