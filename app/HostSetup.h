#pragma once
// Start-up of the game's host: chooses the back end every scene's host bridge
// starts with (--host: "desktop", the default, or "none"). The content check
// always runs without a host. Component types are app::RegisterAll's.

#include "app/Options.h"

namespace app {

// Returns false, with one line on stderr, when the host back end is unknown.
bool SetUpGame(const Options& options);

}  // namespace app
