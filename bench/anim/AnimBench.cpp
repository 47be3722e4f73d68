// Cost of one frame of the animation system: many creature animators (a few
// parameter writes each, as game code does every frame) and particle effects.
#include <benchmark/benchmark.h>

#include "platform/anim/Animator.h"
#include "platform/anim/ParticleEffect.h"
#include "platform/core/Scene.h"

namespace {

using namespace wp;

// Builds six states, the first three looping, each entered from any state when "State" equals its
// index. Lengths grow by 0.1 per state, so Idle lasts 1 and Attack1 (index 5) lasts 1.5.
std::shared_ptr<AnimatorController> CreatureController() {
    auto c = std::make_shared<AnimatorController>();
    c->AddParameter("State", ParameterType::Int);
    c->AddParameter("RandomIdle", ParameterType::Int);
    const char* names[] = {"Idle", "Walk", "Run", "Die1", "Die2", "Attack1"};
    for (int i = 0; i < 6; ++i) {
        AnimationClip clip;
        clip.name = names[i];
        clip.length = 1 + 0.1f * static_cast<float>(i);
        clip.loop = i < 3;
        c->AddState(names[i], clip);
    }
    for (int i = 0; i < 6; ++i) {
        auto& t = c->AddAnyStateTransition(names[i]);
        c->AddCondition(t, "State", ConditionOp::Equals, static_cast<float>(i));
        t.duration = 0.1f;
    }
    return c;
}

void BM_AnimatorFrame(benchmark::State& state) {
    Scene scene;
    auto controller = CreatureController();
    std::vector<Animator*> animators;
    for (int i = 0; i < state.range(0); ++i) {
        auto* a = scene.CreateObject("Creature")->AddComponent<Animator>();
        a->SetController(controller);
        animators.push_back(a);
    }
    int frame = 0;
    for (auto _ : state) {
        ++frame;
        // Gives neighbouring animators different states and moves each to the next one every 30
        // frames: animator 4 at frame 60 gets (4 + 2) % 3 = 0, Idle. Between those changes the
        // same value is written again, so the cost of the write is there in every frame.
        for (size_t i = 0; i < animators.size(); ++i) animators[i]->SetInteger("State", static_cast<int>((i + frame / 30) % 3));
        scene.Step(1.f / 60);
    }
    // One item is one animator advanced by one frame.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_AnimatorFrame)->Arg(100)->Arg(1000);

void BM_ParticleFrame(benchmark::State& state) {
    Scene scene;
    for (int i = 0; i < state.range(0); ++i) {
        auto* fx = scene.CreateObject("Effect")->AddComponent<ParticleEffect>();
        fx->loop = true;
        fx->rate = 100;
        fx->maxParticles = 200;
        fx->Play();
    }
    // 120 steps are 2 s of scene time, run before the timed loop begins.
    for (int i = 0; i < 120; ++i) scene.Step(1.f / 60);  // fill up to the steady state
    for (auto _ : state) scene.Step(1.f / 60);
    // The factor 100 is a constant; the effects are not asked how many particles they hold.
    state.SetItemsProcessed(state.iterations() * state.range(0) * 100);
}
BENCHMARK(BM_ParticleFrame)->Arg(10)->Arg(50);

}  // namespace

BENCHMARK_MAIN();
