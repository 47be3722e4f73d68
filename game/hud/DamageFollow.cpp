#include "game/hud/DamageFollow.h"

#include "platform/core/Scene.h"
#include "platform/ui/Text.h"
#include "platform/view/Camera.h"

namespace game {

void DamageFollow::Describe(wp::TypeBuilder<DamageFollow>& t) {
    t.Field("followObject", &DamageFollow::followObject);
    t.Field("offset", &DamageFollow::offset, wp::AnyValue("units"));
    t.Field("worldCamera", &DamageFollow::worldCamera);
    t.Field("cameraReference", &DamageFollow::cameraReference).Field("followText", &DamageFollow::followText);
}

void DamageFollow::OnCreate() {
    if (!cameraReference) cameraReference = worldCamera.Find(GetScene());
    followText = GetComponentInChildren<wp::Text>(true);
}

void DamageFollow::SetValues(wp::SceneObject* t, const std::string& txt, float f, wp::Color color) {
    followObject = t;
    offset.y = f;
    if (followText) {
        followText->SetText(txt);
        followText->color = color;
    }
}

void DamageFollow::OnFrame() {
    if (!followObject) return;
    wp::Transform& tr = GetTransform();
    wp::vec3 p = followObject->transform.Position() + offset;
    wp::quat r = tr.Rotation();
    if (cameraReference) {
        // Forward points away from the camera: a canvas is read from its -z side.
        wp::vec3 away = p - cameraReference->GetTransform().Position();
        if (glm::length2(away) > 1e-12f) r = wp::LookRotation(away);
    }
    tr.SetPositionAndRotation(p, r);
}

}  // namespace game
