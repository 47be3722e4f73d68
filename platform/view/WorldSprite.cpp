#include "platform/view/WorldSprite.h"

#include <cmath>

#include "platform/core/Scene.h"
#include "platform/view/RenderWorld.h"

namespace wp {

void WorldSprite::Describe(TypeBuilder<WorldSprite>& t) {
    t.Field("picture", &WorldSprite::picture).Field("color", &WorldSprite::color);
    t.Field("size", &WorldSprite::size, Between(0, 1e5, "metres"));
    t.Field("faceUp", &WorldSprite::faceUp).Field("followYaw", &WorldSprite::followYaw);
    t.NoState();
}

std::array<vec3, 4> WorldSprite::Corners() const {
    const Transform& t = GetTransform();
    if (!faceUp) {
        const mat4& m = t.LocalToWorld();
        vec2 h = size * 0.5f;
        auto at = [&](float x, float y) { return vec3(m * vec4(x, y, 0, 1)); };
        return {at(-h.x, -h.y), at(h.x, -h.y), at(h.x, h.y), at(-h.x, h.y)};
    }
    float heading = 0;  // radians from north (+z) towards east (+x)
    if (followYaw) {
        // Tilted straight down (an object turned face-up already), the up vector shows the heading.
        vec3 f = t.Forward();
        if (f.x * f.x + f.z * f.z < 1e-8f) f = t.Up();
        if (f.x * f.x + f.z * f.z > 1e-8f) heading = std::atan2(f.x, f.z);
    }
    vec3 s = t.LossyScale();
    vec3 top = vec3(std::sin(heading), 0, std::cos(heading)) * (0.5f * size.y * s.y);
    // Seen from above with the top up, east of the top lies to the right.
    vec3 right = vec3(std::cos(heading), 0, -std::sin(heading)) * (0.5f * size.x * s.x);
    vec3 c = t.Position();
    return {c - right - top, c + right - top, c + right + top, c - right + top};
}

void WorldSprite::OnEnable() { GetScene().GetSystem<RenderWorld>().Add(this); }
void WorldSprite::OnDisable() { GetScene().GetSystem<RenderWorld>().Remove(this); }

}  // namespace wp
