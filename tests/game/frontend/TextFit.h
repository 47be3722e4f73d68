#pragma once
// What a player sees of a scene's interface texts: every shown text on a
// screen canvas, laid out as it is drawn, checked to stay inside its own
// rectangle (a label running past its frame) and off the other shown texts
// (two labels drawn over each other). Each problem is one line naming the
// texts by path, for the front end's tests in every language and window size.

#include <string>
#include <vector>

#include "platform/core/Scene.h"

namespace gametest {

struct TextFitOptions {
    float slack = 2;  // canvas units a text may pass its frame by (a glyph's side bearing)
    // Path prefixes left out (widgets that are not the front end's).
    std::vector<std::string> skip;
    std::vector<std::string>* examined = nullptr;  // receives the path of every text looked at
};

// Lays the scene's interface out and returns its problems.
std::vector<std::string> TextProblems(wp::Scene& scene, const TextFitOptions& options = {});

}  // namespace gametest
