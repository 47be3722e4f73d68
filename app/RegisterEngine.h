#pragma once
// Registration of every component type and asset loader by name, so scene
// files can name them. RegisterAll is the one list the game, its tests and the
// fuzzer share: a type added to the engine's or the game's registration is
// known everywhere without anyone remembering to add it twice.

namespace app {

// The engine's types (physics to scene, the host's stand-ins, the demo's).
void RegisterEngine();

// The engine's and the game's (app/GameContent.h): what a run of the game knows.
void RegisterAll();

}  // namespace app
