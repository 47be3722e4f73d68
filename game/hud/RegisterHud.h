#pragma once
// Registers the HUD components by name for scene files.

namespace game {

void RegisterHudComponents();

}  // namespace game
