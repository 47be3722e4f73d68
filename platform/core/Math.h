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
// Angle in degrees between two rotations.
float Angle(quat a, quat b);
// Rotation turning `from` towards `to` by at most `maxDegrees`.
quat RotateTowards(quat from, quat to, float maxDegrees);
quat Slerp(quat a, quat b, float t);

// `v` shortened to at most `maxLength`.
vec3 ClampLength(vec3 v, float maxLength);
vec2 ClampLength(vec2 v, float maxLength);
// Where `value` lies between a and b, clamped to 0-1; 0 when a == b.
float InverseLerp(float a, float b, float value);
float MoveTowards(float current, float target, float maxDelta);
vec3 MoveTowards(vec3 current, vec3 target, float maxDelta);
// Critically damped approach to `target` over roughly `smoothTime` seconds;
// `velocity` carries the state between calls.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime);

}  // namespace wp
