#pragma once
// AD: the game's one gateway for advertisement requests. Each placement
// writes its log line and asks the host (through the host bridge) to show the
// advertisement of that placement; what is shown is the host's business. While
// `isPlaying` is set it also counts down the periodic advertisement on physics
// time, and it holds the reward action of the latest rewarded-video request
// until the host's "CallBack" says the video was watched.
//
// Exactly one instance exists for the run: the AD on an object kept across
// scene loads (KeptObjects), reached with AD::ins() from the running scene,
// which makes it on a kept object "AD" when there is none. A later copy (the
// menu's own "AD" object when the menu is loaded again) removes itself.
// Called by the menu, the panels, the death panel and the progression
// component's reward button; it never pays a reward itself.
//
// A reward that belongs to a component names it as the requester: the action
// is held with a weak reference to it, so once the requester is gone (its
// scene unloaded) a "CallBack" pays nothing and can never reach it.

#include <functional>
#include <string_view>

#include "platform/core/Component.h"
#include "platform/core/WeakRef.h"

namespace wp {
class KeptObjects;
class Scene;
}

namespace game {

class AD : public wp::Component {
    WP_COMPONENT(AD)

public:
    bool isPlaying = false;  // the periodic countdown runs while set
    float time = 20;         // seconds of physics time to the next periodic advertisement
    std::function<void()> CallBackAction;  // reward of the latest VideoAD; not a scene field

    static void Describe(wp::TypeBuilder<AD>& t);

    // The single instance of the running scene (Scene::Current()); made, with
    // an error line, on a kept object "AD" when there is none. Component code
    // always has a running scene; calling it with no scene at all is a fault.
    static AD& ins();

    void StartAD();
    void ButtonClickAD();
    void SceneAD();
    void WinLoseAD();
    void PauseAD();
    // A reward that touches no scene object (it is paid whenever the video is reported).
    void VideoAD(std::function<void()> action);
    // A reward of `requester`: paid only while the requester still exists.
    void VideoAD(wp::Component* requester, std::function<void()> action);
    // The host's "CallBack": a rewarded video was watched to the end.
    void CallBack();

    // A host's panel (a video playing) covers the game of `scene`; asked of the
    // scene, so it needs no instance and makes none.
    static bool HostCovers(wp::Scene& scene);

    // True for a copy that found the instance already there and is removing itself.
    bool IsDuplicate() const { return duplicate_; }

protected:
    void OnCreate() override;
    void OnPhysicsStep() override;

private:
    // The AD on a kept object that is not a removing copy, or nullptr.
    static AD* KeptInstance(const wp::KeptObjects& kept, const AD* besides = nullptr);
    void Placement(std::string_view logLine, std::string_view hostMethod);

    bool duplicate_ = false;
    bool hasRequester_ = false;          // the held action belongs to `requester_`
    wp::WeakRef<wp::Component> requester_;
};

}  // namespace game
