#pragma once
// Registers the player's components and its animator hook by name for scene
// and controller files.

namespace game {

void RegisterPlayerComponents();

}  // namespace game
