/*
 * Stored settings are read once on the first frame, and later changes go through the two Change
 * methods, which save the value before applying it. Applying is split into separate steps for
 * render scale, tick mark and light, all reading the current level and shadow choice from the
 * fields. Levels pass through one fallback function before they index a table.
 */
#include "game/frontend/ResolutionSetter.h"

#include "game/player/RpgCamera.h"
#include "game/state/Profile.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/ui/UIRect.h"
#include "platform/view/Light.h"
#include "platform/view/Screen.h"

namespace game {

void SetRenderScaleFromLevel(wp::Scene& scene, int level) {
    scene.GetSystem<wp::Screen>().SetRenderScale(ResolutionSetter::Factor(level));
}

void ResolutionSetter::Describe(wp::TypeBuilder<ResolutionSetter>& t) {
    t.Field("size", &ResolutionSetter::size, wp::Between(0, 16384, "pixels"));
    t.Field("resulotion", &ResolutionSetter::resulotion, wp::Between(0, kLevels - 1, "resolution level"));
    t.Field("cam", &ResolutionSetter::cam);
    t.Field("tickRes", &ResolutionSetter::tickRes);
    t.Field("poses", &ResolutionSetter::poses, wp::AnyValue("canvas units"));
    t.Field("sun", &ResolutionSetter::sun);
    t.Field("tickLight", &ResolutionSetter::tickLight);
    t.Field("lightPoses", &ResolutionSetter::lightPoses, wp::AnyValue("canvas units"));
    t.Field("lightPref", &ResolutionSetter::lightPref, wp::AnyValue("1: shadows on"));
    t.Op("ChangeResolution", &ResolutionSetter::ChangeResolution);
    t.Op("ChangeLight", &ResolutionSetter::ChangeLight);
    t.Op("SetResolution", &ResolutionSetter::SetResolution);
    t.Op("SetLightDetails", &ResolutionSetter::SetLightDetails);
    t.Op("SetResTick", &ResolutionSetter::SetResTick);
    t.NoState();
}

void ResolutionSetter::OnFirstFrame() {
    wp::SceneObject* light = GetScene().Find("Directional Light");
    sun = light ? light->GetComponent<wp::Light>() : nullptr;
    if (!sun) wp::Log::Error(Object()->Name() + ": ResolutionSetter: no \"Directional Light\" with a Light in the scene");
    SavedProfile profile = ProfileOf(GetScene());
    lightPref = profile.Get(keys::Shadow);
    // Needs sun and lightPref, both set just above; with no sun the tick mark is still placed.
    SetLightDetails();
    resulotion = LevelOrDefault(profile.Get(keys::Resolution));
    // The camera is looked up only when there is a tick mark, so without one cam keeps its
    // previous value.
    if (tickRes) {
        wp::SceneObject* camera = GetScene().FindWithTag("MainCamera");
        cam = camera ? camera->GetComponent<RpgCamera>() : nullptr;
    }
    SetResolution();
    if (tickRes) SetResTick(resulotion);
}

void ResolutionSetter::SetLightDetails() {
    // Any value other than 1 counts as off, for the mark and the shadows alike.
    if (tickLight) tickLight->anchoredPosition = lightPref == 1 ? lightPoses[0] : lightPoses[1];
    if (sun) sun->shadows = lightPref == 1 ? wp::LightShadows::Soft : wp::LightShadows::None;
}

void ResolutionSetter::SetResolution() {
    const float f = Factor(resulotion);
    SetRenderScaleFromLevel(GetScene(), resulotion);
    if (tickRes && cam) {
        const float height = size.y > 0 ? size.y : float(GetScene().GetSystem<wp::Screen>().Height());
        // With a height of 1080 at level 2 the camera is given 0.85 * 1080 = 918.
        cam->SetMinRange(f * height);
    }
}

void ResolutionSetter::SetResTick(int i) {
    if (tickRes) tickRes->anchoredPosition = poses[size_t(LevelOrDefault(i))];
}

void ResolutionSetter::ChangeResolution(int i) {
    // The raw argument is compared, so 9 at level 2 gets past this, becomes 2 again and is stored
    // and applied once more.
    if (i == resulotion) return;
    resulotion = LevelOrDefault(i);
    ProfileOf(GetScene()).Set(keys::Resolution, resulotion);
    SetResolution();
    if (tickRes) SetResTick(resulotion);
}

void ResolutionSetter::ChangeLight(int i) {
    if (i == lightPref) return;
    lightPref = i;
    ProfileOf(GetScene()).Set(keys::Shadow, i);
    SetLightDetails();
}

}  // namespace game
