#pragma once
// Start-up of the game's project: the project file (content/project.json,
// see platform/scene/ProjectFile.h) is read and applied before the first
// scene loads, then the first scene opens.
//
// Applying names the game's layers, narrows the collision matrix and
// registers the scene list under its build indices and names. The first
// scene is the one asked for by name, else the lowest build index the list
// holds; while the list is empty the caller opens the demo world.

#include <string>

#include "platform/scene/ProjectFile.h"

namespace wp {
class Scene;
}

namespace app {

// Layers and collision matrix as the project says (the engine's rules first).
void ApplyProjectTables(const wp::ProjectSettings& project);

enum class Start {
    Scene,   // a scene of the project (or of content/scenes) is open
    Demo,    // the project lists no scene and none was asked for: open the demo
    Failed,  // the project file or the scene has problems; each was logged as an error
};

// Reads and applies the project file to `scene`, then opens `sceneName` when
// it is given (a listed scene by name, else content/scenes/<sceneName>.json)
// or the lowest listed build index.
Start StartProject(wp::Scene& scene, const std::string& sceneName);

}  // namespace app
