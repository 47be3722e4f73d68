/*
 * Trigger events set and clear one flag, and the frame update reads it together with the Space key
 * to place one copy of the template per press.
 */
#include "game/effects/effectSpawnVolume.h"

#include "platform/core/Scene.h"
#include "platform/input/Input.h"

namespace game {

void effectSpawnVolume::Describe(wp::TypeBuilder<effectSpawnVolume>& t) {
    t.Field("effectToSpawn", &effectSpawnVolume::effectToSpawn);
    t.Field("spawnPosition", &effectSpawnVolume::spawnPosition, wp::Between(-100000, 100000, "world units"));
    t.Field("spawnRotation", &effectSpawnVolume::spawnRotation, wp::Between(-36000, 36000, "degrees"));
    t.Field("armed", &effectSpawnVolume::armed);
    t.NoState();
}

void effectSpawnVolume::OnTriggerEnter(wp::Component&) { armed = true; }
void effectSpawnVolume::OnTriggerExit(wp::Component&) { armed = false; }

void effectSpawnVolume::OnFrame() {
    if (!armed || !GetScene().GetSystem<wp::Input>().GetKeyDown(wp::Key::Space)) return;
    if (!effectToSpawn) return;
    // The offset is added in world axes, so turning the volume does not turn it: a volume at (10,
    // 0, 5) with offset (0, 2, 0) spawns at (10, 2, 5).
    GetScene().Instantiate(*effectToSpawn, GetTransform().Position() + spawnPosition, wp::Euler(spawnRotation));
}

}  // namespace game
