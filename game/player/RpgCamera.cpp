#include "game/player/RpgCamera.h"

#include <algorithm>
#include <cmath>

#include "game/player/TouchKit.h"
#include "platform/core/Scene.h"
#include "platform/input/Input.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/view/Camera.h"
#include "platform/view/RenderWorld.h"

namespace game {

namespace {
float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

// Normalised linear interpolation, along the shorter way round.
wp::quat Nlerp(wp::quat a, wp::quat b, float t) {
    // q and -q are the same rotation; a negative dot product means b is the far copy, and blending
    // towards it would swing the long way round.
    if (glm::dot(a, b) < 0) b = -b;
    return glm::normalize(a * (1 - t) + b * t);
}

// The angle holds yaw in x and pitch in y, while Euler takes pitch first, hence the swap.
wp::quat Orientation(wp::vec2 angle) { return wp::Euler(angle.y, angle.x, 0); }
}  // namespace

void RpgCamera::Describe(wp::TypeBuilder<RpgCamera>& t) {
    using wp::AnyValue;
    using wp::Between;
    t.Field("minPos", &RpgCamera::minPos, AnyValue("world height"));
    t.Field("collisionLayers", &RpgCamera::collisionLayers);
    t.Field("collisionBuffer", &RpgCamera::collisionBuffer, Between(0, 1000, "units"));
    t.Field("collisionRadius", &RpgCamera::collisionRadius, Between(0, 100, "units"));
    t.Field("groundLayers", &RpgCamera::groundLayers);
    t.Field("groundClearance", &RpgCamera::groundClearance, Between(0, 100, "units"));
    t.Field("target", &RpgCamera::target);
    t.Field("targetOffset", &RpgCamera::targetOffset, AnyValue("units in the target's frame"));
    t.Field("smoothOffsetSpeed", &RpgCamera::smoothOffsetSpeed, Between(0, 1000, "per second"));
    t.Field("originRotation", &RpgCamera::originRotation, Between(-180, 180, "degrees"));
    t.Field("minAngle", &RpgCamera::minAngle, Between(-90, 90, "degrees"));
    t.Field("maxAngle", &RpgCamera::maxAngle, Between(-90, 90, "degrees"));
    t.Field("rotationSensitivity", &RpgCamera::rotationSensitivity, Between(-1000, 1000, "degrees per axis unit"));
    t.Field("mouseHorizontalAxis", &RpgCamera::mouseHorizontalAxis);
    t.Field("mouseVerticalAxis", &RpgCamera::mouseVerticalAxis);
    t.Field("rotationSmoothing", &RpgCamera::rotationSmoothing, AnyValue("per second, recomputed each frame"));
    t.Field("zoomSpeed", &RpgCamera::zoomSpeed, Between(0, 1000, "units per pixel per second"));
    t.Field("minDistance", &RpgCamera::minDistance, Between(0, 10000, "units"));
    t.Field("maxDistance", &RpgCamera::maxDistance, Between(0, 10000, "units"));
    t.Field("distance", &RpgCamera::distance, Between(0, 10000, "units"));
    t.Field("zoomSmoothing", &RpgCamera::zoomSmoothing, Between(0, 1000, "per second"));
    t.Field("_oldDistance", &RpgCamera::_oldDistance, Between(0, 10000, "units"));
    t.Field("_currentOffset", &RpgCamera::_currentOffset, AnyValue("units"));
    t.Field("_oldRotation", &RpgCamera::_oldRotation);
    t.Field("_angle", &RpgCamera::_angle, Between(-180, 180, "degrees"));
    t.Field("_t", &RpgCamera::_t).Field("_focalPoint", &RpgCamera::_focalPoint);
    t.Field("minRange", &RpgCamera::minRange, Between(0, 1000000, "pixels"));
    t.Field("followBehind", &RpgCamera::followBehind);
    t.Field("followSpeed", &RpgCamera::followSpeed, Between(0, 3600, "degrees per second"));
    t.Field("followMinSpeed", &RpgCamera::followMinSpeed, Between(0, 1000, "units per second"));
    t.Field("followFullSpeed", &RpgCamera::followFullSpeed, Between(0.01, 1000, "units per second"));
    t.Field("followCone", &RpgCamera::followCone, Between(0, 180, "degrees"));
    t.Field("followPause", &RpgCamera::followPause, Between(0, 1000, "seconds"));
    t.Field("fadeShown", &RpgCamera::fadeShown, Between(0, 1, "share of the prop drawn"));
    t.Field("fadeTime", &RpgCamera::fadeTime, Between(0, 60, "seconds"));
    t.Field("fadeNear", &RpgCamera::fadeNear, Between(0, 1000, "units"));
    t.Field("nearestInFront", &RpgCamera::nearestInFront, Between(0, 10000, "units"));
    t.Field("skylineLift", &RpgCamera::skylineLift, Between(0, 90, "degrees"));
    t.Field("skylineReach", &RpgCamera::skylineReach, Between(0, 10000, "units"));
    t.Field("skylineMargin", &RpgCamera::skylineMargin, Between(-90, 90, "degrees"));
    t.Op("SetMinRange", &RpgCamera::SetMinRange);
    t.State("lastTargetPos", &RpgCamera::lastTargetPos_);
    t.State("sinceTurned", &RpgCamera::sinceTurned_);
    t.State("fading", [](const RpgCamera& c) { return c.fade_.Fading(); });
}

void RpgCamera::SetMinRange(float f) { minRange = f / 1.8f; }

// Wraps rather than clamps: 190 becomes -170, the same heading. It takes off one turn at most, so
// an angle must come in within 540 degrees of zero.
void RpgCamera::ClampAngle(wp::vec2& angle) {
    for (int i = 0; i < 2; ++i) {
        if (angle[i] < -180) angle[i] += 360;
        if (angle[i] > 180) angle[i] -= 360;
    }
}

void RpgCamera::CreateFocalPoint() {
    _focalPoint = GetScene().CreateObject("_CameraFocalPoint");
    wp::Transform& tr = target->transform;
    _focalPoint->transform.SetPosition(tr.Position() + tr.Rotation() * targetOffset);
}

void RpgCamera::OnFirstFrame() {
    target = GetScene().FindWithTag("Player");
    _t = Object();
    if (!target) return;  // nothing to follow: the camera stays where the scene put it
    _oldDistance = distance;
    _angle = originRotation;
    _currentOffset = targetOffset;
    CreateFocalPoint();
    wp::quat r = Orientation(_angle);
    wp::vec3 focal = _focalPoint->transform.Position();
    GetTransform().SetPosition((focal + targetOffset) - (r * wp::kForward) * distance);
    GetTransform().LookAt(focal, wp::kUp);
    _oldRotation = r;
    lastTargetPos_ = target->transform.Position();
    sinceTurned_ = followPause;
}

float RpgCamera::GetAxis(const std::string& name) const {
    const wp::Input* input = GetScene().FindSystem<wp::Input>();
    return input ? input->GetAxis(name) : 0.0f;
}

bool RpgCamera::Pinch() {
    const wp::Input* input = GetScene().FindSystem<wp::Input>();
    if (!input || input->TouchCount() != 2) return false;
    const wp::Touch& a = input->Touches()[0];
    const wp::Touch& b = input->Touches()[1];
    float gapNow = glm::distance(a.position, b.position);
    // With minRange at 0 no gap passes this test, so two fingers then turn the camera like any
    // other input.
    if (!(gapNow < minRange)) return false;
    float gapBefore = glm::distance(a.position - a.delta, b.position - b.delta);
    float dt = GetScene().time.frameTime;
    // Closing fingers move the camera away: a gap going from 100 to 80 pixels at zoomSpeed 0.3 and
    // a 0.02 s frame adds 20 * 0.3 * 0.02 = 0.12 units.
    distance = std::clamp(distance + (gapBefore - gapNow) * zoomSpeed * dt, minDistance, maxDistance);
    return true;
}

void RpgCamera::Rotate() {
    _angle.x += GetAxis(mouseHorizontalAxis) * rotationSensitivity.x;
    _angle.y = std::clamp(_angle.y - GetAxis(mouseVerticalAxis) * rotationSensitivity.y, minAngle, maxAngle);
    ClampAngle(_angle);
}

// Turns the yaw toward the target's heading while it runs away or aside.
void RpgCamera::FollowBehind(float dt, bool turnedByPlayer) {
    wp::vec3 now = target->transform.Position();
    wp::vec3 moved = now - lastTargetPos_;
    lastTargetPos_ = now;
    sinceTurned_ = turnedByPlayer ? 0 : sinceTurned_ + dt;
    if (!followBehind || dt <= 0 || sinceTurned_ < followPause || PlaysByTouch(GetScene())) return;
    float speed = glm::length(wp::vec2(moved.x, moved.z)) / dt;
    if (speed < followMinSpeed) return;
    wp::vec3 f = target->transform.Forward();
    if (f.x * f.x + f.z * f.z < 1e-6f) return;
    // Yaw 0 looks along +z: the heading's yaw is where "behind" is.
    float behind = glm::degrees(std::atan2(f.x, f.z));
    float gap = behind - _angle.x;
    gap -= 360 * std::round(gap / 360);
    // Running at the camera is the player's choice to look at the animal's face: leave it.
    if (std::abs(gap) > followCone) return;
    float step = followSpeed * std::min(speed / followFullSpeed, 1.0f) * dt;
    _angle.x += std::clamp(gap, -step, step);
    ClampAngle(_angle);
}

void RpgCamera::OnFrame() {
    if (!target || !_focalPoint) return;
    wp::vec2 before = _angle;
    if (!Pinch()) Rotate();
    float dt = GetScene().time.frameTime;
    FollowBehind(dt, _angle != before);
    wp::Transform& tr = target->transform;
    wp::vec3 wanted = tr.Rotation() * targetOffset;
    _currentOffset = glm::mix(_currentOffset, wanted, Clamp01(smoothOffsetSpeed * dt));
    _focalPoint->transform.SetPosition(tr.Position() + _currentOffset);
}

float RpgCamera::BlockedDistance(wp::vec3 focal, wp::vec3 back, float d) {
    wp::LayerMask layers(collisionLayers);
    if (layers == 0) return d;
    // The land always stops the camera; a prop only where the camera still has room in front of
    // it to show the animal. Nearer than that it stays behind the prop, which fades instead.
    wp::LayerMask land = layers & wp::LayerMask(groundLayers);
    float props = ShortOf(focal, back, layers & ~land);
    if (props < nearestInFront) props = distance;
    return std::max(std::min({d, props, ShortOf(focal, back, land)}), 0.0f);
}

float RpgCamera::ShortOf(wp::vec3 focal, wp::vec3 back, wp::LayerMask layers) {
    float d = distance;
    if (layers == 0) return d;
    wp::PhysicsWorld& physics = GetScene().GetSystem<wp::PhysicsWorld>();
    wp::vec3 end = focal - back * (distance + collisionBuffer);
    wp::RaycastHit hit;
    if (physics.SegmentCast(focal, end, layers, &hit)) d = std::min(d, glm::distance(focal, hit.point) - collisionBuffer);
    if (collisionRadius > 0) {
        // A trunk grazing the line of sight blocks the view as surely as one on it: sweep the
        // camera's own clearance, so it stops in front of what would fill the screen. (A sweep
        // that starts inside something does not see it; the line above still does.)
        if (physics.SphereCast(focal, end, collisionRadius, layers, &hit)) d = std::min(d, hit.distance - collisionBuffer);
    }
    // A wall nearer than the buffer leaves the camera at the focal point, never in front of it.
    return std::max(d, 0.0f);
}

bool RpgCamera::LandHeight(wp::vec3 p, float& height) {
    wp::LayerMask layers(groundLayers);
    if (layers == 0) return false;
    // From well above, so a point already under the surface still finds it.
    constexpr float kAbove = 200, kBelow = 400;
    wp::RaycastHit hit;
    wp::PhysicsWorld& physics = GetScene().GetSystem<wp::PhysicsWorld>();
    if (!physics.SegmentCast(p + wp::vec3(0, kAbove, 0), p - wp::vec3(0, kBelow, 0), layers, &hit)) return false;
    height = hit.point.y;
    return true;
}

float RpgCamera::LowestHeight(wp::vec3 p) {
    float land = 0;
    if (!LandHeight(p, land)) return minPos;
    return std::max(minPos, land + groundClearance);
}

float RpgCamera::SkylinePitch(wp::vec3 focal, float d) {
    float pitch = _angle.y;
    const wp::Camera* lens = GetComponent<wp::Camera>();
    if (skylineLift <= 0 || skylineReach <= 0 || !lens || lens->orthographic || wp::LayerMask(groundLayers) == 0)
        return pitch;
    float yaw = glm::radians(_angle.x);
    wp::vec3 ahead(std::sin(yaw), 0, std::cos(yaw));
    // The land's heights ahead, nearer samples closer together (a rise right before the animal matters most).
    constexpr int kSamples = 12;
    float along[kSamples], height[kSamples];
    int found = 0;
    for (int i = 0; i < kSamples; ++i) {
        float s = skylineReach * float((i + 1) * (i + 1)) / float(kSamples * kSamples);
        if (LandHeight(focal + ahead * s, height[found])) along[found++] = s;
    }
    float lowest = std::max(minAngle, _angle.y - skylineLift);
    // The eye moves as the pitch does: twice is enough to settle.
    for (int round = 0; round < 2; ++round) {
        float p = glm::radians(pitch);
        float back = d * std::cos(p), eyeY = focal.y + d * std::sin(p);
        float skyline = -90;
        for (int i = 0; i < found; ++i)
            skyline = std::max(skyline, glm::degrees(std::atan2(height[i] - eyeY, back + along[i])));
        // The top edge is half the view above the look's direction.
        float fits = lens->fieldOfView / 2 - skyline - skylineMargin;
        pitch = std::clamp(fits, lowest, _angle.y);
    }
    return pitch;
}

void RpgCamera::OnLateFrame() {
    if (!target || !_focalPoint) return;
    float dt = GetScene().time.frameTime;
    rotationSmoothing = std::max(rotationSensitivity.x, rotationSensitivity.y) + 3;
    wp::vec3 focal = _focalPoint->transform.Position();
    wp::vec2 looked(_angle.x, SkylinePitch(focal, distance));
    _oldRotation = Nlerp(_oldRotation, Orientation(looked), Clamp01(dt * rotationSmoothing));
    float d = glm::mix(_oldDistance, distance, Clamp01(dt * zoomSmoothing));

    // The test reaches past the chosen distance, so the camera is pulled in before it gets there.
    wp::vec3 back = _oldRotation * wp::kForward;
    d = BlockedDistance(focal, back, d);
    _oldDistance = d;

    wp::Transform& own = GetTransform();
    own.SetPosition(focal - back * d);
    if (d > 1e-4f) own.LookAt(focal, wp::kUp);
    else own.SetRotation(_oldRotation);  // at the focal point itself: keep the heading
    wp::vec3 p = own.Position();
    float lowest = LowestHeight(p);
    if (p.y < lowest) {
        own.SetPosition({p.x, lowest, p.z});
        // Raised over a hill: look down at the animal again rather than over it.
        if (glm::distance(own.Position(), focal) > 1e-4f) own.LookAt(focal, wp::kUp);
    }
    FadeWhatBlocks(dt);
}

void RpgCamera::FadeWhatBlocks(float dt) {
    std::vector<wp::PropRenderer*> blocking;
    const wp::RenderWorld* world = GetScene().FindSystem<wp::RenderWorld>();
    if (world && fadeShown < 1) {
        ViewLines view{GetTransform().Position(), SightPoints(*target, _focalPoint->transform.Position()), fadeNear,
                       wp::LayerMask(collisionLayers)};
        blocking = inTheWay_.Find(*world, view);
    }
    fade_.Step(blocking, fadeShown, fadeTime, dt);
}

void RpgCamera::OnDisable() { fade_.Clear(); }

}  // namespace game
