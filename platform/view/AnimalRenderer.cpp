#include "platform/view/AnimalRenderer.h"

#include <map>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/anim/Animator.h"
#include "platform/core/Assets.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/view/RenderWorld.h"

namespace wp {

std::shared_ptr<const AnimalDescription> LoadAnimalModel(const std::string& contentPath, std::string& error) {
    Asset<AnimalDescription> asset = Assets::Get<AnimalDescription>(contentPath, error);
    return asset ? Asset<AnimalDescription>::Share(asset) : nullptr;
}

void RegisterModelLoader() {
    Assets::RegisterLoader(AnimalDescription::kAssetKind,
                           [](const std::string& fullPath, std::string& error) -> std::shared_ptr<const void> {
                               auto d = std::make_shared<AnimalDescription>();
                               if (!LoadAnimalDescription(fullPath, *d, error)) return nullptr;
                               return d;
                           });
}

void AnimalRenderer::Describe(TypeBuilder<AnimalRenderer>& t) {
    t.Field("model", &AnimalRenderer::model);
    t.Field("modelScale", &AnimalRenderer::modelScale, Between(0, 1000, "times the model's size"));
    t.Field("state", &AnimalRenderer::state);
    // Looping clocks wrap at 1000 passes.
    t.Field("normalizedTime", &AnimalRenderer::normalizedTime, Between(0, 1000, "clip passes"));
    t.Field("speed", &AnimalRenderer::speed, Between(0, 1000, "m/s"));
    t.Field("autoGait", &AnimalRenderer::autoGait);
    t.Field("castShadows", &AnimalRenderer::castShadows);
    t.Op("Play", &AnimalRenderer::Play);
    // Its own gait follows from how far it moved since the last frame.
    t.State("externalPose", &AnimalRenderer::externalPose_).State("lastPosition", &AnimalRenderer::lastPosition_);
    t.State("havePosition", &AnimalRenderer::havePosition_);
}

void AnimalRenderer::Play(std::string_view name) {
    if (state == name) return;
    state = std::string(name);
    normalizedTime = 0;
}

void AnimalRenderer::SetPose(const AnimalPose& pose) {
    state = pose.state;
    normalizedTime = pose.normalizedTime;
    speed = pose.speed;
    externalPose_ = true;
}

mat4 AnimalRenderer::ModelToWorld() const {
    return glm::scale(GetTransform().LocalToWorld(), vec3(modelScale));
}

const std::vector<mat4>& AnimalRenderer::PartMatrices() {
    const AnimalDescription* d = Description();
    if (!d) {
        parts_.clear();
        return parts_;
    }
    uint64_t frame = GetScene().time.frameCount;
    if (posedFrame_ == frame && parts_.size() == d->parts.size()) return parts_;
    posedFrame_ = frame;
    // The animator stepped after this component's frame callback: pose from
    // where it is now, on a copy. Drawing never changes the component, so a
    // run plays the same whether or not (and whatever) a camera draws.
    PosePartMatrices(*d, PoseBones(*d, PoseNow()), parts_);
    mat4 toWorld = ModelToWorld();
    for (mat4& m : parts_) m = toWorld * m;
    return parts_;
}

float AnimalRenderer::Height() {
    const AnimalDescription* d = Description();
    float h = d ? d->Height() : 1.0f;
    return h * modelScale * GetTransform().LossyScale().y;
}

void AnimalRenderer::OnEnable() {
    havePosition_ = false;
    GetScene().GetSystem<RenderWorld>().Add(this);
}

void AnimalRenderer::OnDisable() { GetScene().GetSystem<RenderWorld>().Remove(this); }

AnimalPose AnimalRenderer::PoseNow() const {
    AnimalPose pose = Pose();
    Animator* animator = GetComponent<Animator>();
    if (!animator || !animator->IsActiveAndEnabled()) return pose;
    AnimatorPose now = animator->Pose();
    if (now.state.empty()) return pose;
    if (!MotionLoops(MotionForState(std::string(now.state)))) return {std::string(now.state), now.time, speed};
    // A loop the animator has just entered starts from its beginning, as Play would start it.
    if (now.state != state) return {std::string(now.state), 0, speed};
    return pose;
}

bool AnimalRenderer::FollowAnimator() {
    Animator* animator = GetComponent<Animator>();
    if (!animator || !animator->IsActiveAndEnabled()) return false;
    AnimatorPose pose = animator->Pose();
    if (pose.state.empty()) return false;
    std::string name(pose.state);
    if (MotionLoops(MotionForState(name))) {
        Play(name);  // keeps the own clock's phase while the state stays
    } else {
        state = std::move(name);
        normalizedTime = pose.time;
    }
    return true;
}

void AnimalRenderer::OnFrame() {
    float dt = GetScene().time.DeltaTime();
    const AnimalDescription* d = Description();
    if (autoGait && dt > 0) {
        vec3 p = GetTransform().Position();
        if (havePosition_) {
            vec3 delta = p - lastPosition_;
            delta.y = 0;
            float measured = glm::length(delta) / dt;
            speed += (measured - speed) * std::min(1.0f, dt * 8);  // smooth out frame jitter
        }
        lastPosition_ = p;
        havePosition_ = true;
        AnimalMotion m = MotionForState(state);
        if (d && MotionLoops(m) && !GetComponent<Animator>()) {
            float runFrom = 0.5f * (d->walkSpeed + d->runSpeed);
            Play(speed < 0.15f ? (m == AnimalMotion::IdleVariant ? "Idle2" : "Idle") : speed < runFrom ? "Walk" : "Run");
        }
    }
    bool animated = FollowAnimator();
    if ((externalPose_ && !animated) || !d || dt <= 0) return;
    AnimalMotion m = MotionForState(state);
    if (animated && !MotionLoops(m)) return;  // the animator's clip time drives one-shots
    normalizedTime += dt / MotionDuration(*d, m, speed);
    if (MotionLoops(m) && normalizedTime > 1000) normalizedTime -= 1000;
}

}  // namespace wp
