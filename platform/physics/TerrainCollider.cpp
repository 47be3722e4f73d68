/*
 * Builds the ground's world-space bounds from the Terrain on the same object, looked up afresh on
 * each call.
 */
#include "platform/physics/TerrainCollider.h"

#include "platform/core/SceneObject.h"
#include "platform/physics/Terrain.h"

namespace wp {

void TerrainCollider::Describe(TypeBuilder<TerrainCollider>& t) {
    t.Base<Collider>();
    t.NoState();
}

Terrain* TerrainCollider::GetTerrain() const { return Object()->GetComponent<Terrain>(); }

ColliderWorldShape TerrainCollider::WorldShape() const {
    ColliderWorldShape s;
    s.kind = ColliderShape::Terrain;
    const Terrain* t = GetTerrain();
    vec3 o = GetTransform().Position();
    s.rotation = quat(1, 0, 0, 0);
    if (!t) {
        // With no Terrain the bounds shrink to a point.
        s.center = s.boundsMin = s.boundsMax = o;
        return s;
    }
    // The position is a corner, not the middle: x 10 with sizeX 100 spans 10 to 110, centre 60.
    s.boundsMin = o + vec3(0, t->MinHeight(), 0);
    s.boundsMax = o + vec3(t->sizeX, t->MaxHeight(), t->sizeZ);
    s.center = (s.boundsMin + s.boundsMax) * 0.5f;
    s.halfExtents = (s.boundsMax - s.boundsMin) * 0.5f;
    return s;
}

}  // namespace wp
