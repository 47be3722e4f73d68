#pragma once
// Whether every text a player reads fits its frame in every language, on the
// game's own window (1280 x 720) and on the narrowest it lays out for (4:3):
// each string a played scene's Localizer writes, each quest name in the
// quest panel, the banner's and the upgrade points' texts from the code,
// every creature's name in the bar over it and the companions' names (the
// default and the random-name button's) there and on the settings page, laid
// out with the engine's fonts in the frame the scene gives it. A text that
// runs past its frame, wraps into more lines than its frame holds, or breaks
// inside a word is one line naming the file, the text and the language.
// Frames come from the scenes' anchored rectangles (a world-space canvas is
// its own rectangle).

#include <string>
#include <vector>

namespace app {

void TextFitProblems(const std::string& contentRoot, std::vector<std::string>& problems);

// Shared by the texts checks: a language's English name by its index (0-11),
// and the played scenes' files ("scenes/menu.json", ...) in the project's order.
const char* LanguageName(int language);
std::vector<std::string> PlayedSceneFiles(const std::string& contentRoot);

}  // namespace app
