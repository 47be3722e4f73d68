// The effect volumes' Space rules, the light switch and the free camera.

#include <gtest/gtest.h>

#include "game/effects/effectPlayVolume.h"
#include "game/effects/effectSpawnVolume.h"
#include "game/effects/simpleFPSCamera.h"
#include "game/effects/toggleLight.h"
#include "platform/anim/ParticleEffect.h"
#include "platform/physics/PhysicsWorld.h"
#include "tests/game/effects/FrameInput.h"

using namespace wp;
using namespace game;
using wptest::FrameInput;

namespace {

// What happens to a volume in one frame before it is looked at.
enum class Event { Enter, EnterOther, Leave, Space, Frame };

// Carries no behaviour of its own. It gives the trigger events a sender, and it marks the spawn
// template so that its copies can be recognised.
class Marker : public Component {
    WP_COMPONENT(Marker)
};

// Members are initialised in declaration order, so scene has to stay first: the input source and
// the objects below are all created in it.
struct VolumeScene {
    Scene scene;
    FrameInput& input = wptest::AddFrameInput(scene);
    SceneObject* volume = scene.CreateObject("Volume");
    Component* visitor = scene.CreateObject("Visitor")->AddComponent<Marker>();
    Component* other = scene.CreateObject("Other")->AddComponent<Marker>();

    // Enter and Leave go straight to the volume without a frame passing and without bodies or
    // colliders. Space and Frame are the events that step the scene, so a press is judged by
    // whatever trigger event came before it.
    void Apply(Component& v, Event e) {
        switch (e) {
            case Event::Enter: PhysicsWorld::SendTriggerEnter(v, *visitor); break;
            case Event::EnterOther: PhysicsWorld::SendTriggerEnter(v, *other); break;
            case Event::Leave: PhysicsWorld::SendTriggerExit(v, *visitor); break;
            // The tap has to be queued before the step, which reads it and clears it. The key is
            // therefore up again in the following frame.
            case Event::Space: input.taps.push_back(Key::Space); scene.Step(0.02f); break;
            case Event::Frame: scene.Step(0.02f); break;
        }
    }
};

struct SpaceCase {
    const char* name;
    std::vector<Event> events;
    int presses;  // presses that should have acted
};

// Shared by both volume tests. In the "another one left" case the other visitor is still inside,
// yet the exit of the first one disarms the volume, so the expected count is 0 and not 1. The last
// case puts a frame without the key between its two presses.
const std::vector<SpaceCase> kSpaceCases = {
    {"Space outside the volume", {Event::Frame, Event::Space}, 0},
    {"Space inside", {Event::Enter, Event::Space}, 1},
    {"inside, no key", {Event::Enter, Event::Frame, Event::Frame}, 0},
    {"left before Space", {Event::Enter, Event::Leave, Event::Space}, 0},
    {"the last event wins: another one left", {Event::Enter, Event::EnterOther, Event::Leave, Event::Space}, 0},
    {"Space twice inside", {Event::Enter, Event::Space, Event::Frame, Event::Space}, 2},
};

// With rate 0 the particles can come from nothing but the burst of 5. The longest case steps 3
// frames of 0.02 s, far below the 10 s lifetime and duration, so none expire and the effect is
// still playing at the check. Two presses must also give 5: a restart that kept the old particles
// would show 10.
TEST(effectPlayVolume, SpaceInsideRestartsTheEffect) {
    for (const SpaceCase& c : kSpaceCases) {
        VolumeScene s;
        auto* effect = s.scene.CreateObject("Effect")->AddComponent<ParticleEffect>();
        effect->burst = 5;
        effect->rate = 0;
        effect->duration = 10;
        effect->lifetime = vec2(10, 10);
        auto* v = s.volume->AddComponent<effectPlayVolume>();
        v->effectToPlay = effect;
        for (Event e : c.events) s.Apply(*v, e);
        EXPECT_EQ(effect->IsPlaying(), c.presses > 0) << c.name;
        // A restart clears what is in flight: only the new burst is left.
        EXPECT_EQ(effect->Particles().size(), c.presses > 0 ? 5u : 0u) << c.name;
    }
}

// Here presses are counted exactly, as each one leaves its own copy. The volume stands at (4, 1,
// -2) and is not turned, so the offset (0, 2, 1) puts a copy at (4, 3, -1).
TEST(effectSpawnVolume, SpaceInsideCopiesTheTemplateAtTheOffset) {
    for (const SpaceCase& c : kSpaceCases) {
        VolumeScene s;
        SceneObject* effect = s.scene.CreateTemplate("Sparks");
        effect->AddComponent<Marker>();
        s.volume->transform.SetPosition(vec3(4, 1, -2));
        auto* v = s.volume->AddComponent<effectSpawnVolume>();
        v->effectToSpawn = effect;
        v->spawnPosition = vec3(0, 2, 1);
        v->spawnRotation = vec3(0, 90, 0);
        for (Event e : c.events) s.Apply(*v, e);
        std::vector<SceneObject*> copies;
        // Copies are found by their Marker, so the two visitors, which carry one too, are excluded
        // by name. The cases expecting 0 also require that AllObjects leaves out the template
        // itself.
        for (SceneObject* o : s.scene.AllObjects())
            if (o->GetComponent<Marker>() && o->Name() != "Visitor" && o->Name() != "Other") copies.push_back(o);
        ASSERT_EQ(static_cast<int>(copies.size()), c.presses) << c.name;
        for (SceneObject* copy : copies) {
            EXPECT_NEAR(glm::distance(copy->transform.Position(), vec3(4, 3, -1)), 0, 1e-5) << c.name;
            EXPECT_NEAR(Angle(copy->transform.Rotation(), Euler(0, 90, 0)), 0, 1e-3) << c.name;
        }
    }
}

// An odd number of presses inverts the start state and an even number restores it: from on, three
// presses go off, on, off. The case without presses checks that the light is left alone.
TEST(toggleLight, ReturnFlipsTheLight) {
    struct Case {
        bool startOn;
        int presses;
        bool lightOn;
    } cases[] = {{false, 1, true}, {false, 2, false}, {true, 1, false}, {true, 3, false}, {false, 0, false}};
    for (const Case& c : cases) {
        Scene scene;
        FrameInput& input = wptest::AddFrameInput(scene);
        SceneObject* sun = scene.CreateObject("Directional Light");
        sun->SetActive(c.startOn);
        auto* t = scene.CreateObject("Switch")->AddComponent<toggleLight>();
        t->playerLight = sun;
        // The component keeps its own flag beside the object's active state, so both start out
        // equal here and both are checked at the end.
        t->lightOn = c.startOn;
        for (int i = 0; i < c.presses; ++i) {
            input.taps.push_back(Key::Return);
            scene.Step(0.02f);
            scene.Step(0.02f);  // held keys are not presses
        }
        EXPECT_EQ(t->lightOn, c.lightOn) << c.startOn << " " << c.presses;
        EXPECT_EQ(sun->ActiveSelf(), c.lightOn);
    }
}

// The camera hangs under the body because the two turns are split: pitch is checked on the eye,
// yaw and movement on the body.
struct CameraScene {
    Scene scene;
    FrameInput& input = wptest::AddFrameInput(scene);
    SceneObject* body = scene.CreateObject("Body");
    SceneObject* eye = scene.CreateObject("Camera", body);
    simpleFPSCamera* cam = eye->AddComponent<simpleFPSCamera>();
};

// minimumY is given as a positive amount below the horizon, so the range runs from -minimumY to
// maximumY: with 10 and 80, a move of -50 ends at -10. The clamped value is what is stored: 100
// stops at 60, and -30 then gives 30. Had the raw 100 been kept, the result would be 70, clamped
// to 60.
TEST(simpleFPSCamera, PitchStaysWithinItsLimits) {
    struct Case {
        const char* name;
        float minimumY, maximumY, sensitivityY;
        std::vector<float> mouseY;  // one frame each
        float pitch;
    } cases[] = {
        {"up past the default limit", 60, 60, 1, {100}, 60},
        {"down past the default limit", 60, 60, 1, {-100}, -60},
        {"back from the limit", 60, 60, 1, {100, -30}, 30},
        {"within", 60, 60, 1, {30, -50}, -20},
        {"own limits", 10, 80, 1, {-50}, -10},
        {"own limits upwards", 10, 80, 1, {50, 50}, 80},
        {"sensitivity", 60, 60, 2, {20}, 40},
    };
    for (const Case& c : cases) {
        CameraScene s;
        s.cam->minimumY = c.minimumY;
        s.cam->maximumY = c.maximumY;
        s.cam->sensitivity.y = c.sensitivityY;
        for (float y : c.mouseY) {
            s.input.axes["Mouse Y"] = y;
            s.scene.Step(0.02f);
        }
        EXPECT_FLOAT_EQ(s.cam->rotationY, c.pitch) << c.name;
        // Looking up is a negative pitch about x.
        EXPECT_NEAR(Angle(s.eye->transform.LocalRotation(), Euler(-c.pitch, 0, 0)), 0, 1e-3) << c.name;
    }
}

// Both frame times must end at the same place, so the step does not scale with time. One frame
// moves a tenth of speed times axis: 3 * 1 * 0.1 = 0.3 forward from speed.y, and 2 * 0.5 * 0.1 =
// 0.1 sideways from speed.x.
TEST(simpleFPSCamera, TurnsTheBodyAndMovesItAFixedStepPerFrame) {
    for (float frameTime : {0.01f, 0.05f}) {
        CameraScene s;
        s.cam->speed = vec2(2, 3);
        s.input.axes["Mouse X"] = 90;
        s.scene.Step(frameTime);
        // Axes hold their value until changed, so without this reset the body would go on turning
        // during the ten movement frames.
        s.input.axes["Mouse X"] = 0;
        EXPECT_NEAR(s.body->transform.LocalEulerAngles().y, 90, 1e-3);
        EXPECT_FLOAT_EQ(s.cam->rotationX, 90);
        s.input.axes["Vertical"] = 1;
        s.input.axes["Horizontal"] = 0.5f;
        for (int i = 0; i < 10; ++i) s.scene.Step(frameTime);
        // Turned to +x: forward is +x and right is -z; 10 frames of 0.3 forward and 0.1 sideways.
        vec3 p = s.body->transform.Position();
        EXPECT_NEAR(p.x, 3, 1e-4) << "frame time " << frameTime;
        EXPECT_NEAR(p.z, -1, 1e-4) << "frame time " << frameTime;
        EXPECT_NEAR(p.y, 0, 1e-5);
    }
}

}  // namespace
