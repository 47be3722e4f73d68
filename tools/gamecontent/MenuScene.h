#pragma once
// The menu scene (build index 0), made from the texts table under
// content/texts/menu.json and the layout below: title, start button, the
// twelve language flags, the settings (four resolution levels, shadows on
// and off, volume) with their tick marks, the sliding panel with the
// publisher's services and the gift button, the loading panel and bar, and a
// few animals wandering on a small hill behind it all, seen by the camera.

#include <string>
#include <vector>

#include "tools/gamecontent/GameContent.h"

namespace gamecontent {

// Appends scenes/menu.json; false with `error` when the texts table cannot be read.
bool MakeMenuScene(const std::string& contentRoot, std::vector<GeneratedFile>& out, std::string& error);

}  // namespace gamecontent
