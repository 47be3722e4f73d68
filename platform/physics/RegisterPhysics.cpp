/*
 * Passes each concrete physics component to TypeOf and discards the result, since just the call
 * matters. The base Collider gets no line here; the sphere and terrain colliders name it in their
 * Describe.
 */
#include "platform/physics/RegisterPhysics.h"

#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/CharacterMovement.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/physics/Terrain.h"
#include "platform/physics/TerrainCollider.h"
#include "platform/physics/TerrainNoise.h"

namespace wp {

void RegisterPhysicsComponents() {
    TypeOf<Terrain>();
    TypeOf<SphereCollider>();
    TypeOf<CapsuleCollider>();
    TypeOf<BoxCollider>();
    TypeOf<TerrainCollider>();
    TypeOf<RigidBody>();
    TypeOf<CharacterMovement>();
    TypeOf<TerrainNoise>();
}

}  // namespace wp
