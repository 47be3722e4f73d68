#pragma once
// CollectLocalizer: renames the collectible items into the chosen language on
// its first frame, through the EnemyLocalize on its own object, then stops
// for the rest of the scene. With English every known name maps to itself.

#include <vector>

#include "platform/core/Component.h"

namespace game {

class EnemyLocalize;

class CollectLocalizer : public wp::Component {
    WP_COMPONENT(CollectLocalizer)

public:
    static void Describe(wp::TypeBuilder<CollectLocalizer>& t);

    std::vector<wp::SceneObject*> questObjects;
    EnemyLocalize* localizer = nullptr;

protected:
    void OnFirstFrame() override;
};

}  // namespace game
