#pragma once
// The project file: what the game tells the engine before its first scene
// loads. content/project.json:
//
//   {
//     "layers": {"Player": 6, "Creature": 7, "Sensor": 8},
//     "collisionMatrix": {"Sensor": ["Default", "Player", "Creature"]},
//     "scenes": ["menu", "game"]
//   }
//
// "layers" names the game's own layers (any index 0-31 but the engine's:
// 0 Default, 2 Ignore Raycast, 3 Ground, 5 UI, 13 Minimap).
// "collisionMatrix" narrows the engine's collision matrix: a layer listed
// there touches only the layers in its list (and only if they, when listed,
// list it too); unlisted layers keep the engine's rules.
// "scenes" lists the scenes in build order: entry i is build index i and is
// content/scenes/<name>.json, whose own "buildIndex" must be i.
// Every member may be left out; a missing file is the same as an empty one
// (engine layers only, no scenes: wildpaw then opens the demo).
//
// Problems are reported like those of scene files:
//   content/project.json: /layers/Ground: expected a layer index that is not the engine's, got 3
//
// The reader only reads; the app applies the settings at start-up (layers,
// collision matrix, scene list), the content check checks them, and tests and
// tools use the pieces they need.

#include <string>
#include <vector>

#include "platform/core/Layers.h"

namespace wp {

class Scene;

struct ProjectSettings {
    struct Layer {
        int index = 0;
        std::string name;
    };
    struct Collision {
        int layer = 0;
        LayerMask touches = 0;  // the layers it may touch at most
    };
    bool found = false;                 // false: there is no project file
    std::vector<Layer> layers;          // the game's, in file order
    std::vector<Collision> collisions;  // in file order
    LayerMask apartFromOwnRoot = 0;     // layers whose colliders never pair with their own body's
    std::vector<std::string> scenes;    // scene names in build order
};

// Reads <contentRoot>/project.json. False when it has problems, each one line
// in `errors`; what could be read is kept. A missing file is no problem.
bool ReadProjectFile(const std::string& contentRoot, ProjectSettings& out, std::vector<std::string>& errors);

// The layer table as the project has it: the engine's layers plus the
// project's (whatever was named before is dropped).
void DefineProjectLayers(const ProjectSettings& project);
// Registers scene i of the list under build index i and its name, loading
// content/scenes/<name>.json.
void RegisterProjectScenes(Scene& scene, const ProjectSettings& project);
// "scenes/<name>.json", the content path of a scene by name.
std::string SceneContentPath(const std::string& name);

}  // namespace wp
