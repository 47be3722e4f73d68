#pragma once
// Which layers touch which: the collision matrix. Two colliders collide
// (solids) or raise trigger events (triggers) only when their layers touch.
// The table is symmetric, global and main-thread only.
//
// The engine's own rules: every layer touches every layer, except that
// "Ignore Raycast" and "UI" touch nothing and "Ground" does not touch
// "Ground". The game narrows it with its project file (content/project.json)
// before its first scene loads; see platform/scene/ProjectFile.h.

#include "platform/core/Layers.h"

namespace wp::CollisionMatrix {

bool Touch(int layerA, int layerB);
void Set(int layerA, int layerB, bool touch);
// From now on `layer` touches at most the layers in `touches`: every pair with
// a layer outside it is cleared (both ways); pairs inside keep their state.
// Narrowing only, so rules compose in any order.
void Limit(int layer, LayerMask touches);
// Every layer that `layer` touches.
LayerMask TouchMask(int layer);
// A layer apart from its own root: its colliders never pair with colliders
// attached to the same rigid body (a creature's senses on a child object never
// sense the creature's own body). By default no layer is.
void SetApartFromOwnRoot(int layer, bool apart);
// Whether colliders on these layers under one root stay apart.
bool ApartFromOwnRoot(int layerA, int layerB);
// Back to the engine's rules above.
void Reset();
// Bumped on every change, so physics can refilter its pairs.
unsigned Version();

}  // namespace wp::CollisionMatrix
