/*
 * Plays the states of a controller: game code sets parameters, and each Advance moves clip time,
 * calls the clip's events on the object and then looks for one transition to take. Parameter,
 * playback and query calls go through Ready() first, which binds the controller on first use and
 * again after a reset. State times are normalised, so 1 is one pass of the clip. Hooks and events
 * may change the state while they run, so entries_ counts every entry and the code that calls out
 * to them compares it to notice that its own entry is over.
 */
#include "platform/anim/Animator.h"

#include <algorithm>
#include <cmath>

#include "platform/anim/AnimatorSystem.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"

namespace wp {
namespace {
// A very short clip at a high rate could pass many times in one long frame;
// past this many passes the extra events are dropped rather than flooding the frame.
constexpr int kMaxPassesPerStep = 8;
}  // namespace

// Only marks the change; the next call through Ready() binds, so parameter values and the current
// state then start from the new controller's defaults.
void Animator::SetController(std::shared_ptr<const AnimatorController> c) {
    controller.path.clear();
    controller.data = std::move(c);
    needsReset_ = true;
}

void Animator::OnEnable() { GetScene().GetSystem<AnimatorSystem>().Add(this); }

void Animator::OnDisable() {
    GetScene().GetSystem<AnimatorSystem>().Remove(this);
    // Enabling again starts over from the default state and default parameters, though hooks stay
    // as long as the controller is the same.
    needsReset_ = true;
}

void Animator::OnDestroy() {
    // The system may already be missing at this point, so the lookup has to cope with null.
    if (auto* s = GetScene().FindSystem<AnimatorSystem>()) s->Remove(this);
}

// Reports each key once per animator, so a wrong name used every frame logs a single line. Keys
// carry their kind, which lets a parameter and a state of the same name both be reported.
void Animator::Warn(const std::string& key, const std::string& text) {
    if (std::find(warned_.begin(), warned_.end(), key) != warned_.end()) return;
    warned_.push_back(key);
    Log::Error("Animator on '" + (Object() ? Object()->Name() : std::string("?")) + "': " + text);
}

bool Animator::Ready() {
    auto* c = static_cast<const AnimatorController*>(controller.data.get());
    if (!c) {
        Warn("\ncontroller", controller.path.empty() ? "has no controller"
                                                     : "controller '" + controller.path + "' is not loaded");
        return false;
    }
    // Comparing pointers also catches a controller that was put into the field directly, without
    // SetController.
    if (c != bound_.get() || needsReset_) Bind();
    return true;
}

void Animator::Bind() {
    bound_ = std::static_pointer_cast<const AnimatorController>(controller.data);
    needsReset_ = false;
    const AnimatorController& c = *bound_;
    values_.clear();
    for (const AnimatorParameter& p : c.parameters) values_.push_back(p.defaultValue);
    velocities_.assign(values_.size(), 0.f);
    // Hooks are made once per binding; they may keep what they found between entries.
    if (hooksFor_ != &c) {
        hooksFor_ = &c;
        hooks_.clear();
        hooks_.resize(c.states.size());
        for (size_t s = 0; s < c.states.size(); ++s) {
            for (const std::string& name : c.states[s].hooks) {
                if (auto hook = StateHooks::Create(name)) hooks_[s].push_back(std::move(hook));
                else Warn("\nhook " + name, "state '" + c.states[s].name + "' of controller '" + c.name +
                                                "' names unknown hook '" + name + "'");
            }
        }
        // Hooks added in code run after those the controller names. One whose state is not found
        // stays queued for a later controller, while the moved ones are left null and erased
        // below.
        for (auto& [state, hook] : codeHooks_) {
            int s = c.FindState(state);
            if (s >= 0) hooks_[s].push_back(std::move(hook));
        }
        codeHooks_.erase(std::remove_if(codeHooks_.begin(), codeHooks_.end(), [](auto& p) { return !p.second; }),
                         codeHooks_.end());
    }
    current_ = c.defaultState;
    previous_ = -1;
    currentTime_ = previousTime_ = 0;
    blendElapsed_ = blendDuration_ = 0;
    fresh_ = true;
    entryPending_ = true;  // the entry hooks run with the next step, not inside a parameter call
    // Counts as an entry too, so a hook or event loop that is still running sees that its state is
    // gone.
    ++entries_;
}

void Animator::AddStateHook(std::string_view state, std::unique_ptr<StateHook> hook) {
    // Before the first binding there are no states to look the name up in, so the hook waits in
    // codeHooks_ until Bind hands it out.
    if (bound_ && !hooks_.empty()) {
        int s = bound_->FindState(state);
        if (s < 0) {
            Warn("\nstate " + std::string(state), "no state '" + std::string(state) + "' to attach a hook to");
            return;
        }
        hooks_[s].push_back(std::move(hook));
    } else {
        codeHooks_.emplace_back(std::string(state), std::move(hook));
    }
}

int Animator::Param(std::string_view name, ParameterType type) {
    // Binding before the lookup means a value set ahead of the first step lands on top of the
    // defaults instead of being wiped by a later Bind.
    if (!Ready()) return -1;
    int i = bound_->FindParameter(name);
    if (i < 0) {
        Warn("\nparam " + std::string(name), "parameter '" + std::string(name) + "' does not exist");
        return -1;
    }
    if (bound_->parameters[i].type != type) {
        static const char* const kTypeNames[] = {"int", "float", "bool"};
        Warn("\ntype " + std::string(name), "parameter '" + std::string(name) + "' is not of type " +
                                                 kTypeNames[static_cast<int>(type)]);
        return -1;
    }
    return i;
}

void Animator::SetInteger(std::string_view name, int value) {
    // All parameter types share one float array, so integers are exact only up to 16777216.
    if (int i = Param(name, ParameterType::Int); i >= 0) values_[i] = static_cast<float>(value);
}
int Animator::GetInteger(std::string_view name) {
    int i = Param(name, ParameterType::Int);
    return i >= 0 ? static_cast<int>(values_[i]) : 0;
}
void Animator::SetFloat(std::string_view name, float value) {
    if (int i = Param(name, ParameterType::Float); i >= 0) {
        values_[i] = value;
        // A direct set drops the damping speed, so a later damped call starts from rest at the new
        // value.
        velocities_[i] = 0;
    }
}
void Animator::SetFloat(std::string_view name, float value, float dampTime, float deltaTime) {
    if (int i = Param(name, ParameterType::Float); i >= 0)
        values_[i] = SmoothDamp(values_[i], value, velocities_[i], dampTime, deltaTime);
}
float Animator::GetFloat(std::string_view name) {
    int i = Param(name, ParameterType::Float);
    return i >= 0 ? values_[i] : 0.f;
}
void Animator::SetBool(std::string_view name, bool value) {
    if (int i = Param(name, ParameterType::Bool); i >= 0) values_[i] = value ? 1.f : 0.f;
}
bool Animator::GetBool(std::string_view name) {
    int i = Param(name, ParameterType::Bool);
    return i >= 0 && values_[i] != 0;
}

void Animator::Play(std::string_view state) {
    if (!Ready()) return;
    int s = bound_->FindState(state);
    if (s < 0) {
        Warn("\nstate " + std::string(state), "no state '" + std::string(state) + "' to play");
        return;
    }
    // Bind may have just asked for the default state's entry; without this the next Advance would
    // enter the current state a second time and run its hooks again.
    entryPending_ = false;  // the default state is left before it ever started
    previous_ = -1;
    blendElapsed_ = blendDuration_ = 0;
    Enter(s);
}

void Animator::Enter(int state) {
    current_ = state;
    currentTime_ = 0;
    fresh_ = true;
    // Taken after counting, so the number names this entry; a hook that plays another state raises
    // entries_, and the remaining hooks of this state are skipped.
    uint64_t entry = ++entries_;
    // By index: a hook may add hooks or play another state, which ends this entry.
    auto& list = hooks_[state];
    for (size_t i = 0; i < list.size() && entries_ == entry; ++i) list[i]->OnStateEnter(*this);
}

std::string_view Animator::CurrentState() {
    if (!Ready()) return {};
    return bound_->states[current_].name;
}

float Animator::NormalizedTime() {
    if (!Ready()) return 0;
    // Not wrapped: 2.25 is a quarter into the third pass of a looping clip, and a clip that does
    // not loop also counts on past 1.
    return static_cast<float>(currentTime_);
}

bool Animator::IsInTransition() {
    if (!Ready()) return false;
    return previous_ >= 0;
}

// Passes per second: a 2 s clip with both speeds at 1 advances 0.5 each second.
float Animator::Rate(int state) const {
    const AnimationClip& clip = bound_->states[state].clip;
    return speed * clip.speed / clip.length;
}

// A time of 2.3 gives 0.3 for a looping clip and 1, the held last frame, for any other.
float Animator::Phase(int state, double normalized) const {
    if (bound_->states[state].clip.loop) return static_cast<float>(normalized - std::floor(normalized));
    return static_cast<float>(std::min(normalized, 1.0));
}

AnimatorPose Animator::Pose() {
    AnimatorPose pose;
    if (!Ready()) return pose;
    const AnimatorState& s = bound_->states[current_];
    pose.state = s.name;
    pose.clip = s.clip.name;
    pose.time = Phase(current_, currentTime_);
    if (previous_ >= 0) {
        const AnimatorState& p = bound_->states[previous_];
        pose.previousState = p.name;
        pose.previousClip = p.clip.name;
        pose.previousTime = Phase(previous_, previousTime_);
        // The share of the current state, rising from 0 to 1: 0.1 s into a 0.25 s blend it is 0.4.
        pose.weight = blendDuration_ > 0 ? std::clamp(blendElapsed_ / blendDuration_, 0.f, 1.f) : 1.f;
    }
    return pose;
}

// A transition without conditions holds at once and then depends on its exit time alone. Bools
// compare as 1 or 0.
bool Animator::ConditionsHold(const AnimatorTransition& t) const {
    for (const TransitionCondition& c : t.conditions) {
        float v = values_[c.parameter];
        bool ok = false;
        switch (c.op) {
            case ConditionOp::Equals: ok = v == c.value; break;
            case ConditionOp::NotEquals: ok = v != c.value; break;
            case ConditionOp::Greater: ok = v > c.value; break;
            case ConditionOp::Less: ok = v < c.value; break;
        }
        if (!ok) return false;
    }
    return true;
}

bool Animator::ExitTimeReached(const AnimatorTransition& t, double before, double after, bool includeStart) const {
    if (!t.hasExitTime) return true;
    if (bound_->states[current_].clip.loop && t.exitTime < 1) {
        // Each pass of a looping clip offers the exit once, when its phase crosses exitTime.
        double mark = std::floor(before) + t.exitTime;
        // With exitTime 0.75, a step from 1.6 to 1.8 has its mark at 1.75 and passes. A step from
        // 1.8 to 2.1 has already left 1.75 behind, so the mark moves to 2.75 and the exit must
        // wait.
        if (mark < before || (mark == before && !includeStart)) mark += 1;
        return mark <= after;
    }
    // Here the exit time counts whole passes and stays reached: 2.5 on a looping clip opens
    // halfway through the third pass.
    return after >= t.exitTime;
}

void Animator::StartTransition(const AnimatorTransition& t) {
    if (t.duration > 0) {
        // The outgoing state and time have to be saved before Enter overwrites them. Enter comes
        // last because its hooks may play another state, which cancels this blend.
        previous_ = current_;
        previousTime_ = currentTime_;
        blendElapsed_ = 0;
        blendDuration_ = t.duration;
    } else {
        previous_ = -1;
    }
    Enter(t.to);
}

void Animator::EvaluateTransitions(double before, double after, bool includeStart) {
    // Transitions from any state come first, then the current state's, in file order.
    for (int pass = 0; pass < 2; ++pass) {
        for (const AnimatorTransition& t : bound_->transitions) {
            bool any = t.from < 0;
            if ((pass == 0) != any) continue;
            if (!any && t.from != current_) continue;
            // Without this, a transition from any state would restart its own target on every step
            // while its conditions hold.
            if (any && t.to == current_ && !t.canTransitionToSelf) continue;
            if (!ConditionsHold(t) || !ExitTimeReached(t, before, after, includeStart)) continue;
            StartTransition(t);
            // One transition per step at most, so the first match in order wins.
            return;
        }
    }
}

// Fires the events in the span after `before` up to and including `after`, so an event on the
// border of two steps fires once. Returns false when a called operation changed the state, as the
// times then belong to another clip.
bool Animator::FireEvents(double before, double after, bool includeStart) {
    const AnimationClip& clip = bound_->states[current_].clip;
    if (clip.events.empty() || !Object()) return true;
    uint64_t entry = entries_;
    int firstPass = static_cast<int>(std::floor(std::max(before, 0.0)));
    // A clip that does not loop has pass 0 only; once its time is at 1 or beyond, firstPass
    // exceeds this and nothing fires.
    int lastPass = clip.loop ? static_cast<int>(std::floor(after)) : 0;
    lastPass = std::min(lastPass, firstPass + kMaxPassesPerStep - 1);
    for (int pass = firstPass; pass <= lastPass; ++pass) {
        for (const AnimationEvent& e : clip.events) {
            // An event 1.5 s into a 2 s looping clip sits at 0.75, 1.75, 2.75 and so on.
            double at = pass + e.time / clip.length;
            // An event at time 0 lies exactly on the start of a fresh entry and would be missed
            // without the includeStart case.
            bool afterStart = at > before || (includeStart && at == before);
            if (!afterStart || at > after) continue;
            Object()->Call(e.op, e.arg);
            if (entries_ != entry) return false;
        }
    }
    return true;
}

void Animator::Advance(float deltaTime) {
    if (!Ready()) return;
    if (entryPending_) {
        entryPending_ = false;
        uint64_t entry = entries_;
        Enter(current_);
        // Enter itself adds one; a higher count means the new state was entered during the hooks,
        // and it starts moving with the next step.
        if (entries_ != entry + 1) return;  // a hook played another state
    }
    if (previous_ >= 0) {
        previousTime_ += static_cast<double>(deltaTime) * Rate(previous_);
        // The blend runs in seconds scaled by the animator's speed, not by either clip's own
        // speed.
        blendElapsed_ += deltaTime * speed;
        if (blendElapsed_ >= blendDuration_) previous_ = -1;
    }
    double before = currentTime_;
    // Read before events and transitions, since entering a state sets fresh_ again for the new
    // entry.
    bool includeStart = fresh_;
    currentTime_ += static_cast<double>(deltaTime) * Rate(current_);
    if (!FireEvents(before, currentTime_, includeStart)) return;
    if (currentTime_ > before) fresh_ = false;
    // While blending the machine finishes the transition before it takes another.
    if (previous_ < 0) EvaluateTransitions(before, currentTime_, includeStart);
}

}  // namespace wp
