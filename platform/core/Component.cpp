/*
 * Implements the calls a component makes on itself and passes them to the scene's scheduler and
 * sequence runner. Operations are found by name in the component's type; Call runs a plain one at
 * once and hands a timed one to StartSequence. Scene and transform access goes through the owning
 * object, so a component must be attached before it schedules calls or starts sequences.
 */
#include "platform/core/Component.h"

#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/Scheduler.h"
#include "platform/core/SequenceRunner.h"

namespace wp {
namespace {

std::string Describe(const Component& c) {
    return std::string(c.Type().name) + " on '" + (c.Object() ? c.Object()->Name() : std::string("?")) + "'";
}

// Looks up `op` and converts `arg`; logs and returns nullptr when that fails.
const Operation* Resolve(const Component& c, std::string_view op, const OpArg& arg, OpArg& converted) {
    const Operation* found = c.Type().FindOp(op);
    if (!found) {
        ReportUnknownOperation(Describe(c), op);
        return nullptr;
    }
    if (!ConvertOpArg(arg, found->arg, converted)) {
        Log::Error(Describe(c) + ": operation '" + std::string(op) + "' called with the wrong kind of argument");
        return nullptr;
    }
    return found;
}

}  // namespace

Transform& Component::GetTransform() const { return object_->transform; }
Scene& Component::GetScene() const { return object_->GetScene(); }

std::weak_ptr<const void> Component::LifeToken() const {
    // Once destruction has begun no new token is made, so a late WeakRef starts out empty.
    if (destroying_) return {};
    // Made on first request, so components nobody watches allocate nothing.
    if (!life_) life_ = std::make_shared<const char>(0);
    return life_;
}

bool Component::IsActiveAndEnabled() const { return enabled_ && object_ && object_->ActiveInHierarchy(); }

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    // On a template, or before attachment, only the flag changes and no callback runs.
    if (!object_ || object_->IsTemplate()) return;
    Scene& scene = object_->GetScene();
    // A component not yet created just keeps the flag; the live_ test prevents enabling twice.
    if (enabled && created_ && object_->ActiveInHierarchy() && !live_) scene.EnableComponent(this);
    if (!enabled && live_) scene.DisableComponent(this);
}

bool Component::Call(std::string_view op, const OpArg& arg) {
    OpArg converted;
    const Operation* found = Resolve(*this, op, arg, converted);
    if (!found) return false;
    if (found->call) {
        found->call(*this, converted);
    } else {
        // The original argument goes on because StartSequence looks up and converts again. Its
        // result is ignored: Call reports that the name was found, even when an inactive object
        // kept the sequence from starting.
        StartSequence(op, arg);
    }
    return true;
}

void Component::Schedule(std::string_view op, float delay, float period) {
    const Operation* found = Type().FindOp(op);
    if (!found || !found->call) {
        ReportUnknownOperation(Describe(*this), op);
        return;
    }
    // The scheduler entry added below carries no argument, so an operation that wants one could
    // not be served.
    if (found->arg != OpArgKind::None) {
        Log::Error(Describe(*this) + ": scheduled operation '" + std::string(op) + "' must take no argument");
        return;
    }
    Scene& scene = GetScene();
    // The scheduler gets an absolute due time: at game time 12.5 a delay of 2 gives 14.5.
    scene.GetScheduler().Add(this, found, op, scene.time.gameTime + delay, period);
}

void Component::CancelScheduled(std::string_view op) { GetScene().GetScheduler().Cancel(this, op); }
void Component::CancelAllScheduled() { GetScene().GetScheduler().CancelAll(this); }
bool Component::IsScheduled(std::string_view op) const { return GetScene().GetScheduler().Has(this, op); }

bool Component::StartSequence(std::string_view op, const OpArg& arg) {
    OpArg converted;
    const Operation* found = Resolve(*this, op, arg, converted);
    if (!found) return false;
    if (!found->sequence) {
        Log::Error(Describe(*this) + ": '" + std::string(op) + "' is not a timed sequence");
        return false;
    }
    // Checked before the operation is called, so no coroutine is built for an inactive object.
    if (!object_->ActiveInHierarchy()) {
        Log::Error(Describe(*this) + ": cannot start sequence '" + std::string(op) + "' while the object is inactive");
        return false;
    }
    return StartSequence(op, found->sequence(*this, converted));
}

bool Component::StartSequence(std::string_view name, Sequence sequence) {
    // Repeated for callers that bring their own coroutine and skip the overload above.
    if (!object_->ActiveInHierarchy()) {
        Log::Error(Describe(*this) + ": cannot start sequence '" + std::string(name) +
                   "' while the object is inactive");
        return false;
    }
    Scene& scene = GetScene();
    scene.GetSequences().Start(this, name, std::move(sequence), scene.time.gameTime, scene.time.frameCount);
    return true;
}

void Component::StopSequence(std::string_view name) { GetScene().GetSequences().Stop(this, name); }
void Component::StopAllSequences() { GetScene().GetSequences().StopAll(this); }
int Component::RunningSequences(std::string_view name) const { return GetScene().GetSequences().Count(this, name); }

}  // namespace wp
