#pragma once
// AD: the game's one gateway for advertisement requests. Each placement
// writes its log line and asks the host (through the host bridge) to show the
// advertisement of that placement; what is shown is the host's business. While
// `isPlaying` is set it also counts down the periodic advertisement on physics
// time, and it holds the reward action of the latest rewarded-video request
// until the host's "CallBack" says the video was watched.
//
// Exactly one instance exists per scene (the world): reached with AD::ins(scene),
// which makes it on an object named "AD" when none exists. It survives scene
// loads; a later copy (the menu's own "AD" object when the menu is loaded
// again) removes itself. Called by the menu, the panels, the death panel and
// the progression component's reward button; it never pays a reward itself.
//
// The held reward belongs to the scene that asked for it: once that scene is
// unloaded a "CallBack" pays nothing, so it can never reach a destroyed component.

#include <cstdint>
#include <functional>
#include <string_view>

#include "platform/core/Component.h"

namespace game {

class AD : public wp::Component {
    WP_COMPONENT(AD)

public:
    bool isPlaying = false;  // the periodic countdown runs while set
    float time = 20;         // seconds of physics time to the next periodic advertisement
    std::function<void()> CallBackAction;  // reward of the latest VideoAD; not a scene field

    static void Describe(wp::TypeBuilder<AD>& t);

    // The single instance; made (with an error line) on an object "AD" when there is none.
    static AD& ins(wp::Scene& scene);
    // The single instance if there is one, without making it.
    static AD* Find(wp::Scene& scene);

    void StartAD();
    void ButtonClickAD();
    void SceneAD();
    void WinLoseAD();
    void PauseAD();
    void VideoAD(std::function<void()> action);
    // The host's "CallBack": a rewarded video was watched to the end.
    void CallBack();

    // True for a copy that found the instance already there and is removing itself.
    bool IsDuplicate() const { return duplicate_; }

protected:
    void OnCreate() override;
    void OnFirstFrame() override;
    void OnPhysicsStep() override;
    void OnDestroy() override;

private:
    void Placement(std::string_view logLine, std::string_view hostMethod);

    bool duplicate_ = false;
    uint64_t actionLoad_ = 0;  // the scene load count when CallBackAction was set
};

}  // namespace game
