#pragma once
// Start-up of the game's host: chooses the back end every scene's host bridge
// starts with (--host: "desktop", the default, "none", or "script:FILE", a
// scripted host read from FILE, see platform/host/HostScript.h). The content
// check always runs without a host. Component types are app::RegisterAll's.
//
// A replay brings its own host: UseReplayHost makes the one a recorded run's
// host stands for there.

#include <string>

#include "app/Options.h"

namespace app {

// Returns false, with one line on stderr, when the host back end is unknown
// or its script cannot be read.
bool SetUpGame(const Options& options);

// What a recording keeps of the run's host: its name ("desktop", "none" or
// "script") and, for the desktop host, how long its video stand-in runs
// (the panel is part of the world).
struct HostChoice {
    std::string name = "none";
    float videoSeconds = 5;
};
// The host SetUpGame chose.
HostChoice ChosenHost();
// Makes every bridge from now on start with the replay's host for a run
// recorded with `host` (its own messages are dropped when replaying); false
// for a name this build does not know.
bool UseReplayHost(const HostChoice& host);

}  // namespace app
