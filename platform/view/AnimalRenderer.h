#pragma once
// Draws a procedural animal model (a description under content/models/) on its
// object, posed from a state name, a normalised time and a speed.
//
// The pose comes from whoever drives the animal. With an Animator on the
// object its current state is the pose's state: one-shot motions (attacks,
// deaths, jump) take the animator's clip time, while walk, run and idle loops
// run on this component's own clock, paced by the model's stride at the
// measured speed so the feet do not slide whatever the clip length. Without
// an animator, SetPose sets the whole pose; else the component keeps its own
// clock, and with `autoGait` it also picks Idle, Walk or Run from how fast its
// object moves (the speed is measured with an animator too).
//
// A change of state never jumps: for kBlendSeconds the drawn bones turn and
// slide from where the last state left them to the new state's pose.

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/view/AnimalModel.h"

namespace wp {

class AnimalRenderer : public Component {
    WP_COMPONENT(AnimalRenderer)

    static void Describe(TypeBuilder<AnimalRenderer>& t);

    Asset<AnimalDescription> model;  // e.g. "models/wolf.json" (Assets::Get<AnimalDescription> from code)
    float modelScale = 1;       // on top of the object's scale
    std::string state = "Idle";
    float normalizedTime = 0;   // passes through the state's clip (0-1 the first)
    float speed = 0;            // m/s
    bool autoGait = false;      // choose Idle/Walk/Run from the object's own motion
    bool castShadows = true;

    static constexpr float kBlendSeconds = 0.2f;

    // Plays `name` from its start (no change when it is already playing).
    void Play(std::string_view name);
    // The full pose at once, as an animator gives it; the own clock then stands still.
    void SetPose(const AnimalPose& pose);
    AnimalPose Pose() const { return {state, normalizedTime, speed}; }

    // nullptr without a model (a scene file reports a model it cannot load).
    const AnimalDescription* Description() const { return model.Get(); }
    // Model-to-world placement of the model's origin.
    mat4 ModelToWorld() const;
    // Part matrices (unit solid to world) for the current pose.
    const std::vector<mat4>& PartMatrices();
    // Top of the model above the object's origin in world units, for bars.
    float Height();

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnFrame() override;

private:
    // Takes the state (and a one-shot's time) from the object's Animator, if any; false without one.
    bool FollowAnimator();
    // The pose FollowAnimator would give now, without changing anything.
    AnimalPose PoseNow() const;
    // A change of state to `next` starts a blend from the pose shown now.
    void BlendFromHere(std::string_view next);
    // One frame of the gait, the animator's state and the own clock.
    void Advance(float dt);
    // The bones drawn now: the pose, mixed with the one it leaves while a change blends.
    std::array<mat4, kAnimalBoneCount> BlendedBones(const AnimalDescription& d) const;

    bool externalPose_ = false;
    vec3 lastPosition_{0};
    bool havePosition_ = false;
    AnimalPose from_;    // the pose a change of state left
    float blend_ = 1;    // 0 at the change, 1 once the new pose is fully shown
    std::vector<mat4> parts_;
    uint64_t posedFrame_ = ~0ull;
};

// A description by content path, through the asset cache (the "model" kind's loader).
std::shared_ptr<const AnimalDescription> LoadAnimalModel(const std::string& contentPath, std::string& error);
// Registers the "model" asset loader (called by RegisterViewComponents).
void RegisterModelLoader();

}  // namespace wp
