#include "platform/view/AnimalRenderer.h"

#include <algorithm>
#include <map>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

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
                               // Handed back as a pointer to const void, but the shared_ptr still
                               // remembers to delete an AnimalDescription.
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
    t.State("blendFromState", [](const AnimalRenderer& r) { return r.from_.state; });
    t.State("blendFromTime", [](const AnimalRenderer& r) { return r.from_.normalizedTime; });
    t.State("blendFromSpeed", [](const AnimalRenderer& r) { return r.from_.speed; });
    t.State("blend", &AnimalRenderer::blend_);
}

void AnimalRenderer::BlendFromHere(std::string_view next) {
    if (state == next) return;
    from_ = Pose();
    blend_ = 0;
}

void AnimalRenderer::Play(std::string_view name) {
    if (state == name) return;
    BlendFromHere(name);
    state = std::string(name);
    normalizedTime = 0;
}

void AnimalRenderer::SetPose(const AnimalPose& pose) {
    BlendFromHere(pose.state);
    state = pose.state;
    normalizedTime = pose.normalizedTime;
    speed = pose.speed;
    externalPose_ = true;
}

mat4 AnimalRenderer::ModelToWorld() const {
    // The scale multiplies from the right, so it acts in model space first and leaves the object's
    // position unscaled.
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
    PosePartMatrices(*d, BlendedBones(*d), parts_);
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
    // Forgets the old position, so a move made while disabled is not measured as a burst of speed.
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

std::array<mat4, kAnimalBoneCount> AnimalRenderer::BlendedBones(const AnimalDescription& d) const {
    AnimalPose now = PoseNow();
    // The animator moved on after this frame's update: the change blends from
    // the next update, so until then the pose it leaves is the one shown.
    if (now.state != state && blend_ >= 1) return PoseBones(d, Pose());
    std::array<mat4, kAnimalBoneCount> to = PoseBones(d, now);
    if (blend_ >= 1) return to;
    std::array<mat4, kAnimalBoneCount> from = PoseBones(d, from_);
    const float w = blend_ * blend_ * (3 - 2 * blend_);
    for (int i = 0; i < kAnimalBoneCount; ++i) {
        // Bones are rigid: turn between the two rotations, slide between the two places.
        quat r = glm::slerp(glm::quat_cast(mat3(from[i])), glm::quat_cast(mat3(to[i])), w);
        vec3 at = glm::mix(vec3(from[i][3]), vec3(to[i][3]), w);
        to[i] = glm::translate(mat4(1), at) * glm::mat4_cast(r);
    }
    return to;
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
        BlendFromHere(name);
        state = std::move(name);
        normalizedTime = pose.time;
    }
    return true;
}

void AnimalRenderer::OnFrame() {
    const float dt = GetScene().time.DeltaTime();
    blend_ = std::min(1.0f, blend_ + std::max(dt, 0.0f) / kBlendSeconds);
    Advance(dt);
}

void AnimalRenderer::Advance(float dt) {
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
