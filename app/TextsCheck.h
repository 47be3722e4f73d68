#pragma once
// The content check of every text a player reads: each text is shaped with
// the engine's fonts in the language it is shown in, and a character that no
// face of the chain can draw (it would show as a box) is one line naming the
// file, the JSON pointer and the character. Covers the scenes' Localizer
// strings (entry i in language i), the menu's companion names, every Text
// component's own text, the names table and the texts tables under texts/.
// A per-language array that does not hold twelve entries is one line too.

#include <ostream>
#include <string>

namespace app {

// One line per problem, then a summary line; returns the count.
int CheckGameTexts(const std::string& contentRoot, std::ostream& report);

}  // namespace app
