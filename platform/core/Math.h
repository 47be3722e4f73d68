#pragma once
// Vector and rotation mathematics shared by every service.
//
// World axes: +X right, +Y up, +Z forward. Angles in the API are degrees.
// Euler angles are (pitch about X, yaw about Y, roll about Z) and apply roll
// first, then pitch, then yaw, so Euler(pitch, yaw, 0) aims a camera.

#include <string_view>

#define GLM_FORCE_XYZW_ONLY
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtx/norm.hpp>

namespace wp {

using glm::quat;
using glm::vec2;
using glm::vec3;
using glm::vec4;
using glm::mat3;
using glm::mat4;

// An RGBA colour, each channel 0-1.
struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    bool operator==(const Color&) const = default;
};

// "#RRGGBB" or "#RRGGBBAA" (either case); false, leaving `out`, for anything else.
bool ParseHexColor(std::string_view text, Color& out);

inline constexpr vec3 kUp{0, 1, 0};
inline constexpr vec3 kRight{1, 0, 0};
inline constexpr vec3 kForward{0, 0, 1};

// Rotation from Euler angles in degrees (pitch X, yaw Y, roll Z).
quat Euler(float pitch, float yaw, float roll);
inline quat Euler(vec3 degrees) { return Euler(degrees.x, degrees.y, degrees.z); }
// Euler angles in degrees, each in [0, 360), the inverse of Euler().
vec3 EulerAngles(quat q);

// Rotation whose forward (+Z) looks along `forward` with +Y as close to `up` as it can be.
// A zero forward gives the identity.
quat LookRotation(vec3 forward, vec3 up = kUp);
// The turn about the vertical axis only that faces along `forward`'s heading
// (no pitch, no roll): what a creature standing upright turns to. A forward
// with no horizontal part (straight up or down, or zero) gives the identity.
quat YawLookRotation(vec3 forward);
// Angle in degrees between two rotations, 0-180 (q and -q are the same rotation).
float Angle(quat a, quat b);
// Rotation turning `from` towards `to` by at most `maxDegrees`.
quat RotateTowards(quat from, quat to, float maxDegrees);
// Spherical interpolation, `t` clamped to 0-1.
quat Slerp(quat a, quat b, float t);
// Normalised linear interpolation along the shorter arc, `t` clamped to 0-1:
// cheaper than Slerp and the same at the ends; its speed is not constant in between.
quat Lerp(quat a, quat b, float t);
// Linear interpolation, `t` clamped to 0-1.
float Lerp(float a, float b, float t);
vec2 Lerp(vec2 a, vec2 b, float t);
vec3 Lerp(vec3 a, vec3 b, float t);

// `v` shortened to at most `maxLength`.
vec3 ClampLength(vec3 v, float maxLength);
vec2 ClampLength(vec2 v, float maxLength);
// Where `value` lies between a and b, clamped to 0-1; 0 when a == b.
float InverseLerp(float a, float b, float value);
// `current` moved straight towards `target` by at most `maxDelta` (never past it).
float MoveTowards(float current, float target, float maxDelta);
vec2 MoveTowards(vec2 current, vec2 target, float maxDelta);
vec3 MoveTowards(vec3 current, vec3 target, float maxDelta);
// Critically damped approach to `target` over roughly `smoothTime` seconds;
// `velocity` carries the state between calls.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime);

}  // namespace wp
