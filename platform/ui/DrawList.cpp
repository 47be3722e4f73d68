/*
 * Appends one quad to the frame's list, mapping its corners through toOut; the returned reference
 * holds only until another quad is added.
 */
#include "platform/ui/DrawList.h"

namespace wp {

UIQuad& DrawContext::Add(const Rect& r, Color color, UITexture texture, vec2 uvMin, vec2 uvMax) {
    UIQuad& q = list->quads.emplace_back();
    const vec2 c[4] = {r.min, {r.max.x, r.min.y}, r.max, {r.min.x, r.max.y}};
    for (int i = 0; i < 4; ++i) q.corners[i] = vec3(toOut * vec4(c[i], 0, 1));
    q.uvMin = uvMin;
    q.uvMax = uvMax;
    q.color = color;
    q.texture = texture;
    q.clipped = clipped;
    q.clip = clip;
    return q;
}

}  // namespace wp
