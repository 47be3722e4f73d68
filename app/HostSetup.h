#pragma once
// Start-up of the game's own parts: registers the game's component types (so
// scene files and the content check can name them) and chooses the host back
// end every scene's host bridge starts with (--host: "desktop", the default,
// or "none"). The content check always runs without a host.

#include "app/Options.h"

namespace app {

// Returns false, with one line on stderr, when the host back end is unknown.
bool SetUpGame(const Options& options);

}  // namespace app
