#pragma once
// What a run opens first: the project file is applied, then the scene that
// --scene names, else the lowest build index of the project's list, else the
// engine demo world while the list is empty.

#include <string>

namespace wp {
class Scene;
}

namespace app {

struct Options;

// Fills `scene`; false with one line in `error` naming the file and the reason.
bool OpenStartScene(wp::Scene& scene, const Options& options, std::string& error);

}  // namespace app
