#pragma once
// A small world built in code that shows the engine working without a window:
// animals copied from a template wander with timed sequences, a repeating
// scheduled call reports on them, and the profile counts the runs.

#include <cstdio>

#include "platform/core/Scene.h"
#include "platform/prefs/PrefsStore.h"

namespace app {

struct DemoReport {
    int frames = 0;
    int animals = 0;
    int walksFinished = 0;
    float distanceWalked = 0;
};

// Builds the demo into `scene` (empty) and runs it for `seconds` of game time
// at 50 frames a second, printing what happens to `out`.
DemoReport RunHeadlessDemo(wp::Scene& scene, wp::PrefsStore& profile, float seconds, std::FILE* out);

}  // namespace app
