/*
 * Slides a panel between two anchored positions and hides it after it has closed. ChangePos flips
 * the state and picks the target, OnFrame does the moving, and GoToPos moves nothing: it waits
 * until the rectangle is near the target and then asks for the hiding. The three share newPos and
 * open.
 */
#include "game/hud/HudTween.h"

#include "game/host/AD.h"
#include "game/hud/PanelManager.h"
#include "platform/core/Scene.h"
#include "platform/ui/UIRect.h"

namespace game {

void HudTween::Describe(wp::TypeBuilder<HudTween>& t) {
    t.Field("speed", &HudTween::speed, wp::Between(0, 1e6, "canvas units per second"));
    t.Field("closePos", &HudTween::closePos, wp::AnyValue("canvas units"));
    t.Field("openPos", &HudTween::openPos, wp::AnyValue("canvas units"));
    t.Field("rect", &HudTween::rect).Field("newPos", &HudTween::newPos, wp::AnyValue("canvas units"));
    t.Field("open", &HudTween::open).Field("panel", &HudTween::panel).Field("mainmenu", &HudTween::mainmenu);
    t.Op("ChangePos", &HudTween::ChangePos);
    t.Op("CheckDisable", &HudTween::CheckDisable);
    t.Sequence("GoToPos", &HudTween::GoToPos);
    t.NoState();
}

void HudTween::OnCreate() {
    if (!mainmenu && !panel)
        if (wp::SceneObject* gc = GetScene().FindWithTag("GameController")) panel = gc->GetComponent<PanelManager>();
    rect = GetComponent<wp::UIRect>();
    // The first target is the closed position, so a panel placed elsewhere in the scene slides
    // there from the first frame.
    newPos = closePos;
}

void HudTween::OnFrame() {
    if (rect) rect->anchoredPosition = wp::MoveTowards(rect->anchoredPosition, newPos, speed * GetScene().time.frameTime);
}

void HudTween::ChangePos() {
    AD::ins().ButtonClickAD();
    // This has to come before the flip, because CheckDisable acts only while open is false.
    CheckDisable(true);  // a closed panel shows so that it can slide in
    open = !open;
    if (!mainmenu && panel) {
        if (open)
            panel->EnableMap();
        else
            panel->DisableMap();
    }
    newPos = open ? openPos : closePos;
    // A wait left over from the last toggle is dropped, so one GoToPos at a time watches for
    // arrival.
    StopSequence("GoToPos");
    StartSequence("GoToPos");
}

void HudTween::CheckDisable(bool b) {
    if (!open) Object()->SetActive(b);
}

wp::Sequence HudTween::GoToPos() {
    while (rect && glm::distance(rect->anchoredPosition, newPos) > kArrived) co_await wp::NextFrame{};
    // After an opening slide this does nothing, since open is true by then.
    CheckDisable(false);
}

}  // namespace game
