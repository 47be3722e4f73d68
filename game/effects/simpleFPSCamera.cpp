/*
 * Each frame reads the look and move axes, turns the camera and its parent body, moves the body,
 * and then checks the two time scale keys. Turning comes before moving, so a step already follows
 * the new heading. Without a parent the camera can still pitch, but it neither turns nor moves.
 */
#include "game/effects/simpleFPSCamera.h"

#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/input/Input.h"

namespace game {

void simpleFPSCamera::Describe(wp::TypeBuilder<simpleFPSCamera>& t) {
    t.Field("sensitivity", &simpleFPSCamera::sensitivity, wp::Between(-1e4, 1e4, "degrees per look unit"));
    t.Field("speed", &simpleFPSCamera::speed, wp::Between(-10000, 10000, "tenths of a world unit per frame"));
    t.Field("minimumY", &simpleFPSCamera::minimumY, wp::Between(-360, 360, "degrees"));
    t.Field("maximumY", &simpleFPSCamera::maximumY, wp::Between(-360, 360, "degrees"));
    t.Field("rotationY", &simpleFPSCamera::rotationY, wp::Between(-360, 360, "degrees"));
    t.Field("rotationX", &simpleFPSCamera::rotationX, wp::Between(-1e6, 1e6, "degrees"));
    t.NoState();
}

void simpleFPSCamera::OnFrame() {
    const wp::Input& input = GetScene().GetSystem<wp::Input>();
    wp::Transform* body = GetTransform().Parent();
    Look(body, input.GetAxis("Mouse X"), input.GetAxis("Mouse Y"));
    if (body) Move(*body, input.GetAxis("Vertical"), input.GetAxis("Horizontal"));
    TimeScaleKeys();
}

void simpleFPSCamera::Look(wp::Transform* body, float lookX, float lookY) {
    // Yaw starts from the body's present angle, so a turn made by other code is kept. Pitch is
    // instead accumulated in rotationY and not read back from the transform.
    rotationX = (body ? body->LocalEulerAngles().y : 0.0f) + lookX * sensitivity.x;
    rotationY += lookY * sensitivity.y;
    // Lower bound first, then upper, so crossed limits cannot fault the clamp.
    if (rotationY < -minimumY) rotationY = -minimumY;
    else if (rotationY > maximumY) rotationY = maximumY;
    // rotationY counts upward as positive while the x angle counts downward, hence the minus: 58
    // plus 5 with a maximum of 60 is held at 60 and set as -60.
    GetTransform().SetLocalEulerAngles(wp::vec3(-rotationY, 0, 0));
    if (body) body->SetLocalEulerAngles(wp::vec3(0, rotationX, 0));
}

void simpleFPSCamera::Move(wp::Transform& body, float forward, float sideways) {
    // At full axis and speed 1 a frame moves 0.1 units, or 6 units per second at 60 frames. Both
    // axes at full add up to about 0.14.
    body.SetPosition(body.Position() + body.Forward() * forward * speed.y * 0.1f +
                     body.Right() * sideways * speed.x * 0.1f);
}

void simpleFPSCamera::TimeScaleKeys() {
    const wp::Input& input = GetScene().GetSystem<wp::Input>();
    wp::Time& time = GetScene().time;
    if (input.GetKeyDown(wp::Key::LeftShift)) {
        time.timeScale = 0.2f;
        wp::Log::Debug("shift");
    }
    if (input.GetKeyDown(wp::Key::RightShift)) {
        time.timeScale = 1;
        wp::Log::Debug("unshift");
    }
}

}  // namespace game
