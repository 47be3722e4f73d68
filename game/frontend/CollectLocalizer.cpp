/*
 * On the first frame passes each listed object's name through the localizer beside it, writes the
 * result back as the new name, and disables itself whether or not a localizer was found.
 */
#include "game/frontend/CollectLocalizer.h"

#include "game/frontend/EnemyLocalize.h"
#include "platform/core/Log.h"

namespace game {

void CollectLocalizer::Describe(wp::TypeBuilder<CollectLocalizer>& t) {
    t.Field("questObjects", &CollectLocalizer::questObjects).Field("localizer", &CollectLocalizer::localizer);
    t.NoState();
}

void CollectLocalizer::OnFirstFrame() {
    localizer = GetComponent<EnemyLocalize>();
    if (!localizer) {
        wp::Log::Error(Object()->Name() + ": CollectLocalizer: no EnemyLocalize on this object, item names stay as authored");
    } else {
        // A name without a record is replaced by the localizer's missing-name text. Lookup uses
        // the English form, so an object should be listed only once.
        for (wp::SceneObject* o : questObjects)
            if (o) o->SetName(localizer->SetCollect(o->Name()));
    }
    // It acts once per scene load; switched off rather than removed.
    SetEnabled(false);
}

}  // namespace game
