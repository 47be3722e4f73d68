#pragma once
// The game scene's pause: a canvas above the interface with the PauseMenu
// and its overlay (a dimmed screen, a title and four buttons), and the
// desktop's key hints beside the touch kit's buttons, which the TouchKit on
// the same canvas shows or hides for the screen the game runs on.

#include <vector>

#include "tools/gamecontent/Interface.h"

namespace gamecontent {

// The pause canvas, to add to the game scene's objects.
Json PauseCanvas();
// Its fixed texts and the key hints', for the scene's Localizer.
std::vector<InterfaceText> PauseTexts();

}  // namespace gamecontent
