/*
 * Looks up the demo's four component types and registers a checker that claims only the path
 * demo/world.json and passes it to CheckDemoWorld.
 */
#include "app/demo/RegisterDemo.h"

#include "app/demo/DemoWorld.h"
#include "platform/core/ContentFiles.h"

namespace app {

void RegisterDemoComponents() {
    wp::TypeOf<wp::DemoWanderer>();
    wp::TypeOf<wp::DemoPlayer>();
    wp::TypeOf<wp::FollowCamera>();
    wp::TypeOf<wp::DemoHealthBar>();
    wp::ContentFiles::Register({"demo world", "demo worlds",
                                [](std::string_view path) { return path == "demo/world.json"; },
                                [](const std::string& path, std::vector<std::string>& problems) {
                                    // The bool result is dropped; the problem list carries the
                                    // findings.
                                    wp::CheckDemoWorld(path, problems);
                                }});
}

}  // namespace app
