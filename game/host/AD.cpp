#include "game/host/AD.h"

#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/host/HostBridge.h"

namespace game {
namespace {

constexpr float kPeriod = 20;  // seconds between periodic advertisements, whatever "Show30AD" says

// Where a scene keeps its one AD. (To move to the engine's service for kept objects.)
class ADInstance : public wp::SceneSystem {
public:
    explicit ADInstance(wp::Scene&) {}
    AD* instance = nullptr;
};

}  // namespace

void AD::Describe(wp::TypeBuilder<AD>& t) {
    t.Field("isPlaying", &AD::isPlaying);
    t.Field("time", &AD::time);
    t.Op("StartAD", &AD::StartAD);
    t.Op("ButtonClickAD", &AD::ButtonClickAD);
    t.Op("SceneAD", &AD::SceneAD);
    t.Op("WinLoseAD", &AD::WinLoseAD);
    t.Op("PauseAD", &AD::PauseAD);
    t.Op("CallBack", &AD::CallBack);
}

AD* AD::Find(wp::Scene& scene) { return scene.GetSystem<ADInstance>().instance; }

AD& AD::ins(wp::Scene& scene) {
    if (AD* existing = Find(scene)) return *existing;
    wp::Log::Error("对象为空  '" + std::string(kTypeName) + "' ");
    // Created outside a batch, the component registers itself in OnCreate at once.
    auto* made = scene.CreateObject("AD")->AddComponent<AD>();
    scene.GetSystem<ADInstance>().instance = made;
    return *made;
}

void AD::OnCreate() {
    auto& registry = GetScene().GetSystem<ADInstance>();
    if (registry.instance && registry.instance != this) {
        duplicate_ = true;
        GetScene().Destroy(Object());
        return;
    }
    registry.instance = this;
    // Kept from creation on rather than from the first frame, so that a scene
    // load in the frame it was made cannot take it away.
    GetScene().KeepAcrossLoads(Object());
}

void AD::OnFirstFrame() {
    if (!duplicate_) GetScene().KeepAcrossLoads(Object());
}

void AD::OnDestroy() {
    auto* registry = GetScene().FindSystem<ADInstance>();
    if (registry && registry->instance == this) registry->instance = nullptr;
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

void AD::VideoAD(std::function<void()> action) {
    wp::Log::Debug("VideoAD");
    // Held before the host is asked, so that an immediate answer finds it.
    CallBackAction = std::move(action);
    actionLoad_ = GetScene().LoadCount();
    GetScene().GetSystem<wp::HostBridge>().Call("ShowVideoAD");
}

void AD::CallBack() {
    if (duplicate_ || !CallBackAction) return;
    if (actionLoad_ != GetScene().LoadCount()) {
        CallBackAction = nullptr;  // its scene is gone, and whatever it would pay with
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
