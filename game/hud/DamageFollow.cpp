#include "game/hud/DamageFollow.h"

#include "platform/core/Scene.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIRect.h"
#include "platform/view/Camera.h"

namespace game {

void DamageFollow::Describe(wp::TypeBuilder<DamageFollow>& t) {
    t.Field("followObject", &DamageFollow::followObject);
    t.Field("offset", &DamageFollow::offset, wp::AnyValue("units"));
    t.Field("worldCamera", &DamageFollow::worldCamera);
    t.Field("cameraReference", &DamageFollow::cameraReference).Field("followText", &DamageFollow::followText);
    t.State("setUp", &DamageFollow::setUp_);
}

void DamageFollow::OnCreate() { SetUp(); }

void DamageFollow::SetUp() {
    if (setUp_) return;
    setUp_ = true;
    if (!cameraReference) cameraReference = worldCamera.Find(GetScene());
    followText = GetComponentInChildren<wp::Text>(true);
}

void DamageFollow::SetValues(wp::SceneObject* t, const std::string& txt, float f, wp::Color color) {
    // The scene's number object is hidden until its first text, so it may
    // never have come up yet: its text would be missing and the words lost.
    SetUp();
    followObject = t;
    offset.y = f;
    if (followText) {
        followText->SetText(txt);
        followText->color = color;
    }
    Follow();  // shown this frame where it belongs, not where the last text was
}

void DamageFollow::OnFrame() { Follow(); }

void DamageFollow::Follow() {
    if (!followObject) return;
    wp::Transform& tr = GetTransform();
    wp::vec3 p = followObject->transform.Position() + offset;
    tr.SetPositionAndRotation(p, FacingCamera(cameraReference, tr.Rotation()));
    // A rectangle's first layout writes its anchored position over the
    // transform (later ones follow the transform); start it where the number
    // stands, so its first frame is not drawn at the canvas' centre.
    if (auto* rect = GetComponent<wp::UIRect>(); rect && !rect->LaidOut())
        rect->anchoredPosition = wp::vec2(tr.LocalPosition());
}

}  // namespace game
