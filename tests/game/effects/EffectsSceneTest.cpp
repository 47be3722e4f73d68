// The effects scene as a player tries it: walk onto the pads, press Space,
// switch the sun.

#include <gtest/gtest.h>

#include "game/effects/RegisterEffects.h"
#include "game/effects/effectPlayVolume.h"
#include "game/effects/effectSpawnVolume.h"
#include "platform/anim/ParticleEffect.h"
#include "platform/anim/RegisterAnim.h"
#include "platform/physics/RegisterPhysics.h"
#include "platform/scene/SceneFiles.h"
#include "platform/ui/RegisterUI.h"
#include "platform/view/RegisterView.h"
#include "tests/game/effects/FrameInput.h"

using namespace wp;
using wptest::FrameInput;

namespace {

void Walk(Scene& scene, FrameInput& input, const char* axis, float value, int frames) {
    input.axes[axis] = value;
    for (int i = 0; i < frames; ++i) scene.Step(1.0f / 60);
    input.axes[axis] = 0;
}

int CopiesOfSparks(const Scene& scene) {
    int n = 0;
    for (SceneObject* o : scene.AllObjects())
        if (o->GetComponent<ParticleEffect>() && !o->Parent() && o->Name().rfind("Sparks", 0) == 0) ++n;
    return n;
}

TEST(EffectsScene, APlayerTriesTheVolumesAndTheSun) {
    RegisterPhysicsComponents();
    RegisterAnimComponents();
    RegisterViewComponents();
    RegisterUIComponents();
    game::RegisterEffectsComponents();
    Scene scene;
    std::string error;
    ASSERT_TRUE(LoadSceneFile(scene, "scenes/effects.json", error)) << error;
    FrameInput& input = wptest::AddFrameInput(scene);
    auto* fountain = scene.FindPath("/Fountain Volume/Fountain")->GetComponent<ParticleEffect>();

    // From the start, 12 units forward to the middle, then 6 to the left onto the blue pad.
    Walk(scene, input, "Vertical", 1, 120);
    input.taps.push_back(Key::Space);
    scene.Step(1.0f / 60);
    EXPECT_FALSE(fountain->IsPlaying()) << "Space between the pads does nothing";
    Walk(scene, input, "Horizontal", -1, 60);
    EXPECT_TRUE(scene.Find("Fountain Volume")->GetComponent<game::effectPlayVolume>()->armed);
    input.taps.push_back(Key::Space);
    scene.Step(1.0f / 60);
    EXPECT_TRUE(fountain->IsPlaying());

    // Across to the orange pad: each Space leaves a burst of sparks behind.
    Walk(scene, input, "Horizontal", 1, 120);
    EXPECT_FALSE(scene.Find("Fountain Volume")->GetComponent<game::effectPlayVolume>()->armed);
    for (int i = 0; i < 2; ++i) {
        input.taps.push_back(Key::Space);
        scene.Step(1.0f / 60);
        scene.Step(1.0f / 60);
    }
    EXPECT_EQ(CopiesOfSparks(scene), 2);

    // Return switches the sun off and on.
    SceneObject* sun = scene.FindPath("/Directional Light");
    input.taps.push_back(Key::Return);
    scene.Step(1.0f / 60);
    EXPECT_FALSE(sun->ActiveSelf());
    input.taps.push_back(Key::Return);
    scene.Step(1.0f / 60);
    EXPECT_TRUE(sun->ActiveSelf());
}

}  // namespace
