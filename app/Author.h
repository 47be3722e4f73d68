#pragma once
// The authoring commands of `wildpaw-author`, which edit a content scene
// before play and save it back.
//
//   wildpaw-author spawn --scene game --seed N [--multiplier F] [--content DIR]
//
// spawn runs every EnemySpawner of content/scenes/<scene>.json in scene
// order (each replaces its own region's creatures), registers every creature
// that is not a companion in the scene's DeathManager.creatures, and writes
// the file back, printing one progress line per spawner and a total. The
// same scene, seed and factor give the same file, byte for byte.
//
// The scene being edited is kept dormant (loaded, but none of its
// components come up), so what is saved is what was authored plus the new
// creatures, never state a component makes when it starts. The ground and
// navigation mesh the creatures are set down on come from a second, live
// load of the same scene.

#include <optional>
#include <ostream>
#include <string>

namespace app {

struct SpawnRequest {
    std::string scene = "game";      // content/scenes/<scene>.json
    uint64_t seed = 1;               // the random source the spawners draw from
    std::optional<float> multiplier; // replaces every spawner's factor when given
};

// Spawns into `sceneText` (the text of content/scenes/<scene>.json) and gives
// the new text in `out`. False, with `error` naming the file, when the scene
// does not load or has no spawner. Progress lines go to `progress`.
bool SpawnIntoSceneText(const SpawnRequest& request, const std::string& sceneText, std::string& out,
                        std::string& error, std::ostream& progress);

// The command line of wildpaw-author (argv without the program name): reads
// the scene under the content root, spawns and writes it back. Returns the
// process exit code; errors go to `err`.
int RunAuthor(int argc, const char* const* argv, std::ostream& progress, std::ostream& err);

// Engine, game and project set-up an authoring run needs before a scene
// loads (layers, components, no host); once per process.
bool SetUpAuthoring(const std::string& contentRoot, std::string& error);

}  // namespace app
