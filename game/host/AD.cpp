#include "game/host/AD.h"

#include <cstdlib>

#include "platform/core/KeptObjects.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/host/HostBridge.h"

namespace game {
namespace {

constexpr float kPeriod = 20;  // seconds between periodic advertisements, whatever "Show30AD" says

}  // namespace

void AD::Describe(wp::TypeBuilder<AD>& t) {
    t.Field("isPlaying", &AD::isPlaying);
    t.Field("time", &AD::time, wp::Between(0, 86400, "seconds"));
    t.Op("StartAD", &AD::StartAD);
    t.Op("ButtonClickAD", &AD::ButtonClickAD);
    t.Op("SceneAD", &AD::SceneAD);
    t.Op("WinLoseAD", &AD::WinLoseAD);
    t.Op("PauseAD", &AD::PauseAD);
    t.Op("CallBack", &AD::CallBack);
    t.State("duplicate", &AD::duplicate_).State("hasRequester", &AD::hasRequester_);
    t.State("requester", &AD::requester_);
    t.State("holdsReward", [](const AD& ad) { return bool(ad.CallBackAction); });
}

// Found by its component rather than by the object's name, so that an AD
// placed in a scene on an object of another name is the instance all the same.
AD* AD::KeptInstance(const wp::KeptObjects& kept, const AD* besides) {
    for (wp::SceneObject* o : kept.All()) {
        AD* ad = o->GetComponent<AD>();
        if (ad && ad != besides && !ad->duplicate_ && !ad->IsDestroyed()) return ad;
    }
    return nullptr;
}

AD& AD::ins() {
    wp::KeptObjects* kept = wp::KeptObjects::Running();
    if (!kept) {
        wp::Log::Error("AD::ins called with no running scene");
        std::abort();
    }
    if (AD* existing = KeptInstance(*kept)) return *existing;
    wp::Log::Error("对象为空  '" + std::string(kTypeName) + "' ");
    // Kept as soon as it is made, so a scene load in this very frame cannot take it away.
    return *kept->FindOrCreate("AD")->AddComponent<AD>();
}

void AD::OnCreate() {
    auto& kept = GetScene().GetSystem<wp::KeptObjects>();
    if (KeptInstance(kept, this)) {
        duplicate_ = true;
        GetScene().Destroy(Object());
        return;
    }
    // Kept from creation on rather than from the first frame, for the same reason.
    kept.Keep(Object());
}

void AD::Placement(std::string_view logLine, std::string_view hostMethod) {
    wp::Log::Debug(logLine);
    GetScene().GetSystem<wp::HostBridge>().Call(hostMethod);
}

void AD::StartAD() { Placement("startAD", "ShowStartAD"); }
void AD::ButtonClickAD() { Placement("ButtonClickAD", "ShowButtonClickAD"); }
void AD::SceneAD() { Placement("SceneAD", "ShowSceneAD"); }
void AD::WinLoseAD() { Placement("WinLoseAD", "ShowWinLoseAD"); }
void AD::PauseAD() { Placement("PauseAD", "ShowPauseAD"); }

bool AD::HostCovers(wp::Scene& scene) {
    const wp::HostBridge* bridge = scene.FindSystem<wp::HostBridge>();
    return bridge && bridge->HostCovering();
}

void AD::VideoAD(std::function<void()> action) { VideoAD(nullptr, std::move(action)); }

void AD::VideoAD(wp::Component* requester, std::function<void()> action) {
    wp::Log::Debug("VideoAD");
    // Held before the host is asked, so that an immediate answer finds it.
    CallBackAction = std::move(action);
    hasRequester_ = requester != nullptr;
    requester_ = requester;
    GetScene().GetSystem<wp::HostBridge>().Call("ShowVideoAD");
}

void AD::CallBack() {
    if (duplicate_ || !CallBackAction) return;
    if (hasRequester_ && !requester_) {
        CallBackAction = nullptr;  // its requester is gone, and whatever it would pay with
        hasRequester_ = false;
        return;
    }
    // Held on: every "CallBack" message pays once, until the next VideoAD replaces it.
    auto action = CallBackAction;  // the action may ask for the next video
    action();
}

void AD::OnPhysicsStep() {
    if (duplicate_ || !isPlaying) return;
    time -= GetScene().time.fixedStep;
    if (time > 0) return;
    wp::Log::Debug("30AD");
    time = kPeriod;
    GetScene().GetSystem<wp::HostBridge>().Call("Show30AD");
}

}  // namespace game
