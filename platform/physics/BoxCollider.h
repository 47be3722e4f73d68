#pragma once
// A box along the object's own axes.

#include "platform/physics/Collider.h"

namespace wp {

class BoxCollider : public Collider {
    WP_COMPONENT(BoxCollider)

    static void Describe(TypeBuilder<BoxCollider>& t);

    vec3 size{1, 1, 1};  // full edge lengths along the object's x, y, z, world units before scale

    ColliderShape Shape() const override { return ColliderShape::Box; }
    ColliderWorldShape WorldShape() const override;
    vec4 SizeKey() const override { return vec4(size, 0); }
};

}  // namespace wp
