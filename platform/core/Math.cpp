/*
 * Supplies colour parsing and the rotation, interpolation and approach functions, all without
 * stored state; SmoothDamp keeps its state in the caller's velocity. The rotation functions share
 * one convention: forward is +Z and Euler angles combine as yaw * pitch * roll, which EulerAngles
 * takes apart again. RotateTowards is built from Angle and Slerp. Degenerate input such as a zero
 * direction or an empty range has a defined result in place of a division by zero.
 */
#include "platform/core/Math.h"

#include <algorithm>
#include <cmath>

namespace wp {

namespace {
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
}  // namespace

bool ParseHexColor(std::string_view text, Color& out) {
    if ((text.size() != 7 && text.size() != 9) || text[0] != '#') return false;
    // Alpha stays 1 when the text has only six digits.
    float channel[4] = {1, 1, 1, 1};
    for (size_t i = 0; i * 2 + 1 < text.size(); ++i) {
        int hi = HexDigit(text[1 + i * 2]), lo = HexDigit(text[2 + i * 2]);
        if (hi < 0 || lo < 0) return false;
        // Two digits make one byte: "80" is 8 * 16 + 0 = 128, which gives about 0.502.
        channel[i] = static_cast<float>(hi * 16 + lo) / 255.0f;
    }
    // Written only once every digit has been read, so a bad last digit leaves the caller's colour
    // as it was.
    out = {channel[0], channel[1], channel[2], channel[3]};
    return true;
}

quat Euler(float pitch, float yaw, float roll) {
    quat qx = glm::angleAxis(glm::radians(pitch), kRight);
    quat qy = glm::angleAxis(glm::radians(yaw), kUp);
    quat qz = glm::angleAxis(glm::radians(roll), kForward);
    // The rightmost factor applies first. EulerAngles reads its matrix entries on the strength of
    // this order, so the two must change together.
    return qy * qx * qz;
}

// fmod keeps the sign, so -30 becomes 330. A tiny negative angle can round to exactly 360 after
// the addition; the last test turns that into 0.
static float Wrap360(float degrees) {
    float d = std::fmod(degrees, 360.0f);
    if (d < 0) d += 360.0f;
    if (d >= 360.0f) d -= 360.0f;
    return d;
}

vec3 EulerAngles(quat q) {
    // Inverse of qy * qx * qz: read pitch from the rotated forward's height.
    mat3 m = glm::mat3_cast(q);
    // Matrix columns are the rotated axes, so m[2][1] is the height of forward. A positive pitch
    // aims down, hence the minus sign.
    float sinPitch = -m[2][1];
    // Rounding can push the value slightly past 1, where asin would return NaN.
    sinPitch = std::clamp(sinPitch, -1.0f, 1.0f);
    float pitch = std::asin(sinPitch);
    float yaw, roll;
    // Near vertical the cosine of the pitch approaches zero, and with it both arguments of the
    // atan2 calls below, so yaw and roll can no longer be told apart.
    if (std::abs(sinPitch) < 0.9999f) {
        yaw = std::atan2(m[2][0], m[2][2]);
        roll = std::atan2(m[0][1], m[1][1]);
    } else {
        // Looking straight up or down: fold roll into yaw.
        yaw = std::atan2(-m[0][2], m[0][0]);
        // Only the combined turn is left: Euler(90, 50, 20) comes back as (90, 30, 0), the same
        // rotation.
        roll = 0;
    }
    return {Wrap360(glm::degrees(pitch)), Wrap360(glm::degrees(yaw)), Wrap360(glm::degrees(roll))};
}

quat LookRotation(vec3 forward, vec3 up) {
    if (glm::length2(forward) < 1e-12f) return quat(1, 0, 0, 0);
    vec3 f = glm::normalize(forward);
    // Up cross forward gives right, and forward cross right below gives the true up. The order of
    // the operands sets the handedness; swapping them would mirror the axes.
    vec3 r = glm::cross(up, f);
    if (glm::length2(r) < 1e-12f) {
        // Forward parallel to up: pick any right axis.
        r = glm::cross(std::abs(f.y) < 0.99f ? kUp : kForward, f);
    }
    r = glm::normalize(r);
    vec3 u = glm::cross(f, r);
    glm::mat3 m(r, u, f);
    return glm::normalize(glm::quat_cast(m));
}

quat YawLookRotation(vec3 forward) {
    // Below this the heading is noise: a target straight above keeps no direction.
    if (forward.x * forward.x + forward.z * forward.z < 1e-12f) return quat(1, 0, 0, 0);
    // Measured from +Z towards +X: a forward of (1, 0, 0) gives a yaw of 90 degrees.
    return glm::angleAxis(std::atan2(forward.x, forward.z), kUp);
}

float Angle(quat a, quat b) {
    // atan2 of the relative rotation keeps small angles exact, unlike acos of a dot product.
    quat d = glm::inverse(a) * b;
    float s = glm::length(vec3(d.x, d.y, d.z));
    // The vector part's length is the sine of half the angle. Taking abs of w treats q and -q
    // alike and keeps the result within 180.
    return glm::degrees(2.0f * std::atan2(s, std::abs(d.w)));
}

quat RotateTowards(quat from, quat to, float maxDegrees) {
    float angle = Angle(from, to);
    if (angle <= maxDegrees || angle < 1e-4f) return to;
    // The step as a share of the whole angle: 90 degrees apart with a limit of 30 gives t = 1/3.
    // Angles within the limit returned the exact target above.
    return Slerp(from, to, maxDegrees / angle);
}

quat Slerp(quat a, quat b, float t) { return glm::normalize(glm::slerp(a, b, std::clamp(t, 0.0f, 1.0f))); }

quat Lerp(quat a, quat b, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    if (glm::dot(a, b) < 0) b = -b;  // the shorter way round
    quat q = a * (1 - t) + b * t;
    float len = glm::length(q);
    return len > 1e-6f ? q / len : a;
}

float Lerp(float a, float b, float t) { return a + (b - a) * std::clamp(t, 0.0f, 1.0f); }
vec2 Lerp(vec2 a, vec2 b, float t) { return a + (b - a) * std::clamp(t, 0.0f, 1.0f); }
vec3 Lerp(vec3 a, vec3 b, float t) { return a + (b - a) * std::clamp(t, 0.0f, 1.0f); }

// Compares squared lengths, so the root is taken only when shortening is needed: (3, 4, 0) with a
// limit of 2 has 25 > 4 and is scaled by 2/5. maxLength must not be negative.
vec3 ClampLength(vec3 v, float maxLength) {
    float l2 = glm::length2(v);
    if (l2 > maxLength * maxLength && l2 > 0) return v * (maxLength / std::sqrt(l2));
    return v;
}

vec2 ClampLength(vec2 v, float maxLength) {
    float l2 = glm::length2(v);
    if (l2 > maxLength * maxLength && l2 > 0) return v * (maxLength / std::sqrt(l2));
    return v;
}

// Also works with a above b: from 10 to 0, the value 7.5 gives -2.5 / -10 = 0.25.
float InverseLerp(float a, float b, float value) {
    if (a == b) return 0;
    return std::clamp((value - a) / (b - a), 0.0f, 1.0f);
}

float MoveTowards(float current, float target, float maxDelta) {
    // Returns the target itself once in reach, so callers may test for arrival with ==. From 0 to
    // 10 by 3 the steps are 3, 6, 9, 10.
    if (std::abs(target - current) <= maxDelta) return target;
    return current + (target > current ? maxDelta : -maxDelta);
}

template <class V>
static V MoveTowardsImpl(V current, V target, float maxDelta) {
    V d = target - current;
    float len = glm::length(d);
    // The test for zero length prevents a division by zero when maxDelta is negative.
    if (len <= maxDelta || len == 0) return target;
    return current + d / len * maxDelta;
}

vec2 MoveTowards(vec2 current, vec2 target, float maxDelta) { return MoveTowardsImpl(current, target, maxDelta); }
vec3 MoveTowards(vec3 current, vec3 target, float maxDelta) { return MoveTowardsImpl(current, target, maxDelta); }

float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime) {
    // A floor on the time keeps the division below finite for zero or negative input.
    smoothTime = std::max(0.0001f, smoothTime);
    float omega = 2.0f / smoothTime;
    float x = omega * deltaTime;
    // Approximates exp(-x) with a polynomial, which keeps the factor between 0 and 1 for long
    // frames too.
    float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    float temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * e;
    float result = target + (change + temp) * e;
    // Never overshoot the target.
    if ((target - current > 0) == (result > target)) {
        result = target;
        velocity = deltaTime > 0 ? (result - target) / deltaTime : 0;
    }
    return result;
}

}  // namespace wp
