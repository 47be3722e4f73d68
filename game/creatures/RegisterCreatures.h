#pragma once
// Registers the creature components and animator state hooks by name, so
// scene files and controllers can name them.

namespace game {

void RegisterCreatureComponents();

}  // namespace game
