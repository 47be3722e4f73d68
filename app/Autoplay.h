#pragma once
// --autoplay: the game plays itself, from the menu on, as a player would.
// It picks a language and presses the start button, waits out the loading
// bar, then roams, bites, runs off when its health is low, collects, spends
// its upgrade points, follows the active quest, names the companions once,
// dies now and then and goes back to the menu from the death panel.
//
// It has hands and eyes only: it holds the left stick, taps keys and clicks
// buttons where the interface shows them, through an input source of its
// own and the interface's pointer; it reads the world (where things are,
// health, the active quest) to decide, and never calls the game's
// components. Its choices come from a random source seeded by --seed, so a
// run repeats exactly and ends with the same world hash.
//
// It prints one line per game minute and a summary. With --soak it then
// checks the run: no error line, every pool at most as large as the densest
// minute needed, resident memory flat after the first ten minutes (growth
// under 2 %), and the saved profile holding the values last shown; a failed
// check is one line and exit code 1.
//
// Without --profile it plays on a fresh profile in a temporary folder,
// never the player's own.

#include <span>
#include <string>
#include <vector>

#include "app/Desktop.h"

namespace wp {
class Scene;
class SceneObject;
}

namespace app {

struct Options;

// Resident memory may grow by less than this share after the first ten minutes.
inline constexpr double kSoakMemoryGrowth = 0.02;
// From this much game time on memory is held flat (shorter runs: their second half).
inline constexpr double kSoakSettleSeconds = 600;

// How many entries of a pool were in use in a frame, read after it. An entry
// taken early in a frame and another let go later in it were in use at once
// (the pool had to grow for it) with one fewer shown before and after the
// frame, so an entry counts when it is shown now or was shown after the frame
// before: `shownBefore` (sorted) holds those and becomes the ones shown now.
// The same entry let go and taken again counts once.
size_t ShownInFrame(const std::vector<wp::SceneObject*>& pool, std::vector<const wp::SceneObject*>& shownBefore);

// Before the profile is opened: a fresh temporary profile when none is named.
// False with `error` when no temporary folder can be made.
bool PrepareAutoplay(Options& options, std::string& error);

// Runs the desktop loop with the autoplayer, prints its lines, the summary
// and the world hash; with --soak the checks. Returns the exit code.
int RunAutoplay(wp::Scene& scene, const Options& options, std::span<RunObserver* const> observers);

}  // namespace app
