#pragma once
// What a run opens first: the scene that --scene names (content/scenes/NAME.json,
// read through the scene loader), else the engine demo world until the game's
// scenes exist.

#include <string>

namespace wp {
class Scene;
}

namespace app {

struct Options;

// Fills `scene`; false with one line in `error` naming the file and the reason.
bool OpenStartScene(wp::Scene& scene, const Options& options, std::string& error);

}  // namespace app
