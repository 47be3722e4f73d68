/*
 * Reuses hidden objects from a list the caller keeps, and copies the original only when none fits.
 */
#include "game/shared/ObjectPool.h"

#include "platform/core/Scene.h"

namespace game {

wp::SceneObject* TakeFromPool(std::vector<wp::SceneObject*>& pool, const wp::SceneObject& original,
                              wp::SceneObject* parent, const PoolFilter& usable) {
    // Null entries are passed over, and an empty filter accepts the first hidden entry.
    for (wp::SceneObject* entry : pool)
        if (entry && !entry->ActiveInHierarchy() && (!usable || usable(*entry))) return entry;
    wp::SceneObject* copy = original.GetScene().Instantiate(original, parent);
    pool.push_back(copy);
    return copy;
}

}  // namespace game
