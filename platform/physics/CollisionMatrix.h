#pragma once
// Which layers touch which: the project's collision matrix. Two colliders
// collide (solids) or raise trigger events (triggers) only when their layers
// touch. The table is symmetric and is data: set it before a scene loads.
//
// Defaults: every layer touches every layer, except that
//   - "Sensor" (creatures' sensing volumes) touches only "Default", "Player" and "Creature";
//   - "Attack" (the player's bite volume) touches only "Default" and "Creature";
//   - "Collect" (items) touches only "Player";
//   - "Ignore Raycast" and "UI" touch nothing, and "Ground" does not touch "Ground".

#include "platform/core/Layers.h"

namespace wp::CollisionMatrix {

bool Touch(int layerA, int layerB);
void Set(int layerA, int layerB, bool touch);
// Every layer that `layer` touches.
LayerMask TouchMask(int layer);
// Back to the defaults above.
void Reset();
// Bumped on every change, so physics can refilter its pairs.
unsigned Version();

}  // namespace wp::CollisionMatrix
