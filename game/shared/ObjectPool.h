#pragma once
// The scene-object pool behind health bars, blood splats, quest markers and
// floating texts: a request returns the first entry, in list order, that is
// not shown (inactive in the hierarchy) and that the caller accepts; when
// there is none it copies the original, appends the copy and returns it.
// Entries are freed by hiding them; pools never shrink and nothing is
// destroyed.

#include <functional>
#include <vector>

#include "platform/core/SceneObject.h"

namespace game {

using PoolFilter = std::function<bool(const wp::SceneObject&)>;

// `parent`: where a new copy hangs, keeping the original's local placement
// (nullptr: a root). The returned entry is left as it was (shown or not).
wp::SceneObject* TakeFromPool(std::vector<wp::SceneObject*>& pool, const wp::SceneObject& original,
                              wp::SceneObject* parent, const PoolFilter& usable = {});

}  // namespace game
