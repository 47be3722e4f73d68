#pragma once
// Squared distances between the simple shapes colliders are made of: a point
// and a segment, two segments, a point and a box (in the box's own frame).
// Inline, since the trigger search runs them for every close pair.

#include <algorithm>

#include "platform/core/Math.h"
#include "platform/physics/Collider.h"

namespace wp {

// From `p` to the segment a-b, squared.
inline float PointSegmentDistanceSq(vec3 p, vec3 a, vec3 b) {
    vec3 ab = b - a;
    float len2 = glm::dot(ab, ab);
    float t = len2 > 1e-12f ? std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
    vec3 d = p - (a + ab * t);
    return glm::dot(d, d);
}

// Closest distance between segments p1-q1 and p2-q2, squared.
inline float SegmentSegmentDistanceSq(vec3 p1, vec3 q1, vec3 p2, vec3 q2) {
    vec3 d1 = q1 - p1, d2 = q2 - p2, r = p1 - p2;
    float a = glm::dot(d1, d1), e = glm::dot(d2, d2), f = glm::dot(d2, r);
    float s = 0, t = 0;
    constexpr float eps = 1e-12f;
    if (a <= eps && e <= eps) {
        s = t = 0;
    } else if (a <= eps) {
        t = std::clamp(f / e, 0.0f, 1.0f);
    } else {
        float c = glm::dot(d1, r);
        if (e <= eps) {
            s = std::clamp(-c / a, 0.0f, 1.0f);
        } else {
            float b = glm::dot(d1, d2);
            float denom = a * e - b * b;
            s = denom > eps ? std::clamp((b * f - c * e) / denom, 0.0f, 1.0f) : 0.0f;
            t = (b * s + f) / e;
            if (t < 0) {
                t = 0;
                s = std::clamp(-c / a, 0.0f, 1.0f);
            } else if (t > 1) {
                t = 1;
                s = std::clamp((b - c) / a, 0.0f, 1.0f);
            }
        }
    }
    vec3 d = (p1 + d1 * s) - (p2 + d2 * t);
    return glm::dot(d, d);
}

// From `p` to the box (zero inside it), squared.
inline float PointBoxDistanceSq(vec3 p, const ColliderWorldShape& box) {
    vec3 local = glm::inverse(box.rotation) * (p - box.center);
    vec3 clamped = glm::clamp(local, -box.halfExtents, box.halfExtents);
    vec3 d = local - clamped;
    return glm::dot(d, d);
}

}  // namespace wp
