#pragma once
// The ground: a collider made from the wp::Terrain on the same object. It is
// always static, never a trigger, and takes no part in trigger events (the
// ground would overlap every sensing volume in the world). It follows the
// terrain's position (not its rotation or scale) and rebuilds itself when the
// terrain's heights change (Terrain::Version).

#include "platform/physics/Collider.h"

namespace wp {

class Terrain;

class TerrainCollider : public Collider {
    WP_COMPONENT(TerrainCollider)

    static void Describe(TypeBuilder<TerrainCollider>& t);

    ColliderShape Shape() const override { return ColliderShape::Terrain; }
    ColliderWorldShape WorldShape() const override;
    Terrain* GetTerrain() const;
};

}  // namespace wp
