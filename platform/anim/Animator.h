#pragma once
// The animator component: runs one state machine (an AnimatorController) for
// its object. Game code sets parameters and plays states by name; the
// AnimatorSystem advances every live animator once a frame, after the
// components' frame callbacks. Entering a state runs its hooks; passing an
// event's time in the clip calls the event's operation on this object.
//
// Parameters and the state reset to the controller's defaults when the
// animator is used again after its object was switched off, like a model
// that starts fresh when it reappears.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/anim/AnimatorController.h"
#include "platform/anim/StateHook.h"
#include "platform/core/Component.h"
#include "platform/core/Fields.h"

namespace wp {

// What the renderer needs to pose a model this frame.
struct AnimatorPose {
    std::string_view state;  // "" when the animator has no controller
    std::string_view clip;
    float time = 0;  // clip phase 0-1 (a looping clip wraps, a single one stays at 1)
    // The state blended out during a transition ("" when none).
    std::string_view previousState;
    std::string_view previousClip;
    float previousTime = 0;
    float weight = 1;  // weight of `state`; the previous state has 1 - weight
};

class Animator : public Component {
    WP_COMPONENT(Animator)

    Asset<AnimatorController> controller;
    float speed = 1;  // playback rate of the whole machine, times the clips' own

    static void Describe(TypeBuilder<Animator>& t) {
        t.Field("controller", &Animator::controller);
        t.Field("speed", &Animator::speed, Between(0, 100, "times the clips' rate"));
        t.State("parameters", &Animator::values_).State("damping", &Animator::velocities_);
        t.State("state", &Animator::current_).State("time", &Animator::currentTime_);
        t.State("previousState", &Animator::previous_).State("previousTime", &Animator::previousTime_);
        t.State("blendElapsed", &Animator::blendElapsed_).State("blendDuration", &Animator::blendDuration_);
        t.State("fresh", &Animator::fresh_).State("entryPending", &Animator::entryPending_);
        t.State("needsReset", &Animator::needsReset_);
    }

    // Uses a controller built in code (instead of one named by path).
    void SetController(std::shared_ptr<const AnimatorController> c);

    // Parameters by name. An unknown name or a parameter of another type is
    // logged once per animator and name, and otherwise ignored (reads give 0).
    void SetInteger(std::string_view name, int value);
    int GetInteger(std::string_view name);
    void SetFloat(std::string_view name, float value);
    // Moves the parameter towards `value`, critically damped over about
    // `dampTime` seconds, by one step of `deltaTime` seconds.
    void SetFloat(std::string_view name, float value, float dampTime, float deltaTime);
    float GetFloat(std::string_view name);
    void SetBool(std::string_view name, bool value);
    bool GetBool(std::string_view name);

    // Switches to the state at once and starts it from its beginning, also when
    // it is the current state; its hooks run. An unknown name is logged.
    void Play(std::string_view state);

    // The current state ("" without a controller) and its normalised time:
    // 0 at entry, 1 at the end of the clip's first pass, 2.5 halfway through
    // the third pass of a looping clip.
    std::string_view CurrentState();
    bool IsInState(std::string_view state) { return CurrentState() == state; }
    float NormalizedTime();
    bool IsInTransition();
    AnimatorPose Pose();

    // As things stand, binding and resetting nothing (for dumps): the
    // controller bound at the last step (nullptr before the first), the
    // current state's index in it (-1: none yet), that state's normalised
    // time and the parameters' values in the controller's order.
    const AnimatorController* BoundController() const { return bound_.get(); }
    int CurrentStateIndex() const { return current_; }
    double CurrentStateTime() const { return currentTime_; }
    const std::vector<float>& ParameterValues() const { return values_; }

    // Attaches a hook object made in code to a state of this animator.
    void AddStateHook(std::string_view state, std::unique_ptr<StateHook> hook);

    // One step of the machine; the AnimatorSystem calls it each frame.
    void Advance(float deltaTime);

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    bool Ready();  // binds or resets as needed; false without a controller
    void Bind();
    int Param(std::string_view name, ParameterType type);
    void Warn(const std::string& key, const std::string& text);
    void Enter(int state);
    void StartTransition(const AnimatorTransition& t);
    bool ConditionsHold(const AnimatorTransition& t) const;
    bool ExitTimeReached(const AnimatorTransition& t, double before, double after, bool includeStart) const;
    void EvaluateTransitions(double before, double after, bool includeStart);
    // Fires the events of the current state between two normalised times;
    // returns false when an event changed the state.
    bool FireEvents(double before, double after, bool includeStart);
    float Rate(int state) const;
    float Phase(int state, double normalized) const;

    std::shared_ptr<const AnimatorController> bound_;
    const AnimatorController* hooksFor_ = nullptr;  // the controller the hook objects were made for
    std::vector<float> values_;
    std::vector<float> velocities_;  // damping state of float parameters
    std::vector<std::vector<std::unique_ptr<StateHook>>> hooks_;  // per state
    std::vector<std::pair<std::string, std::unique_ptr<StateHook>>> codeHooks_;
    std::vector<std::string> warned_;
    int current_ = -1;
    int previous_ = -1;
    double currentTime_ = 0;
    double previousTime_ = 0;
    float blendElapsed_ = 0;
    float blendDuration_ = 0;
    bool fresh_ = true;          // no step taken since the state was entered
    bool entryPending_ = false;  // the default state's hooks still have to run
    bool needsReset_ = true;
    uint64_t entries_ = 0;       // counts state entries, to notice changes made by callbacks
};

}  // namespace wp
