#pragma once
// A sphere around the collider's centre.

#include "platform/physics/Collider.h"

namespace wp {

class SphereCollider : public Collider {
    WP_COMPONENT(SphereCollider)

    static void Describe(TypeBuilder<SphereCollider>& t);

    float radius = 0.5f;  // world units, scaled by the object's largest scale axis

    ColliderShape Shape() const override { return ColliderShape::Sphere; }
    ColliderWorldShape WorldShape() const override;
    vec4 SizeKey() const override { return vec4(radius, 0, 0, 0); }
};

}  // namespace wp
