#include "game/hud/EnergyBarFollowObject.h"

#include "game/shared/NumberText.h"
#include "platform/core/Scene.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/view/Camera.h"

namespace game {

void EnergyBarFollowObject::Describe(wp::TypeBuilder<EnergyBarFollowObject>& t) {
    t.Field("followObject", &EnergyBarFollowObject::followObject);
    t.Field("offset", &EnergyBarFollowObject::offset, wp::Between(-10000, 10000, "units"));
    t.Field("worldCamera", &EnergyBarFollowObject::worldCamera);
    t.Field("cameraReference", &EnergyBarFollowObject::cameraReference);
    t.Field("slider", &EnergyBarFollowObject::slider).Field("nameText", &EnergyBarFollowObject::nameText);
    t.Field("levelText", &EnergyBarFollowObject::levelText);
    t.Field("healthText", &EnergyBarFollowObject::healthText);
    t.Field("value", &EnergyBarFollowObject::value, wp::Between(0, 1e9, "health points"));
    t.Field("currentValue", &EnergyBarFollowObject::currentValue, wp::Between(-1e9, 1e9, "health points"));
    t.Field("targetValue", &EnergyBarFollowObject::targetValue, wp::Between(-1e6, 1e6, "share of the bar"));
    t.Field("burnSpeed", &EnergyBarFollowObject::burnSpeed, wp::Between(0, 1e9, "fill per second"));
    t.Op("SetHealthText", &EnergyBarFollowObject::SetHealthText);
    t.Op("CompanionName", &EnergyBarFollowObject::CompanionName);
    t.Op("CompanionLevel", &EnergyBarFollowObject::CompanionLevel);
    t.NoState();
}

void EnergyBarFollowObject::OnCreate() {
    if (!cameraReference) cameraReference = worldCamera.Find(GetScene());
}

void EnergyBarFollowObject::OnLateFrame() {
    if (!followObject) return;
    wp::Transform& tr = GetTransform();
    wp::vec3 p = followObject->transform.Position() + offset;
    tr.SetPositionAndRotation(p, FacingCamera(cameraReference, p, tr.Rotation()));
    if (slider)
        slider->fillAmount = wp::MoveTowards(slider->fillAmount, targetValue, burnSpeed * GetScene().time.frameTime);
}

void EnergyBarFollowObject::SetUp(float c, float t, wp::SceneObject* fllw) {
    value = t;
    currentValue = c;
    followObject = fllw;
    targetValue = c / t;
    if (slider) slider->fillAmount = targetValue;
}

void EnergyBarFollowObject::SetFirstValue(float c, float t, float o, int lvl, wp::SceneObject* fllw) {
    SetUp(c, t, fllw);
    if (nameText && fllw) nameText->SetText(fllw->Name());
    if (levelText) levelText->SetText(FormatNumber(lvl));
    SetHealthText();
    offset.y = o + 0.5f;
}

void EnergyBarFollowObject::CompanionFirstValue(float c, float t, float o, wp::SceneObject* fllw) {
    SetUp(c, t, fllw);
    SetHealthText();
    offset.y = o + 0.5f;
}

void EnergyBarFollowObject::ChangeValue(float c, float t) {
    value = t;
    currentValue = c;
    targetValue = c / t;
    SetHealthText();
}

void EnergyBarFollowObject::CompanionName(const std::string& s) {
    if (nameText) nameText->SetText(s);
}

void EnergyBarFollowObject::CompanionLevel(const std::string& lvl) {
    if (levelText) levelText->SetText(lvl);
}

void EnergyBarFollowObject::SetHealthText() {
    if (healthText) healthText->SetText(FormatNumber(currentValue) + " / " + FormatNumber(value));
}

}  // namespace game
