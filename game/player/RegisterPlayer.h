#pragma once
// Registers the player's components by name for scene files.

namespace game {

void RegisterPlayerComponents();

}  // namespace game
