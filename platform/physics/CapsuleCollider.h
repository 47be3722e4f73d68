#pragma once
// A capsule: a cylinder with half-sphere caps, standing along one of the
// object's axes (Y by default, the usual creature body).

#include "platform/physics/Collider.h"

namespace wp {

class CapsuleCollider : public Collider {
    WP_COMPONENT(CapsuleCollider)

    static void Describe(TypeBuilder<CapsuleCollider>& t);

    float radius = 0.5f;  // world units
    float height = 2.0f;  // total length including both caps, world units; at least 2 x radius
    int direction = 1;    // the object axis it stands along: 0 X, 1 Y, 2 Z

    ColliderShape Shape() const override { return ColliderShape::Capsule; }
    ColliderWorldShape WorldShape() const override;
    vec4 SizeKey() const override { return vec4(radius, height, float(direction), 0); }
};

}  // namespace wp
