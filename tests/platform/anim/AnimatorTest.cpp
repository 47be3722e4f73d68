/*
 * Checks the animator as a state machine: which transition fires and when, how often clip events
 * and state hooks run, how blends show in the pose, and how mistakes are logged. Most tests share
 * a fixture with one object carrying an Animator and an event counter, running the controller from
 * MakeController. They set parameters or call Play, step the scene a counted number of frames, and
 * compare state and clip time. The expected numbers follow from the 0.02 s default frame and the
 * clip lengths, so changing either shifts them.
 */
#include <gtest/gtest.h>

#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorSystem.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"

namespace {

using namespace wp;

// Counts the animation events that reach the animator's object.
class EventCounter : public Component {
    WP_COMPONENT(EventCounter)
    int calls = 0;
    int lastArg = 0;
    void NewEvent() { ++calls; }
    void Hit(int v) { lastArg = v; }
    // Clip events find their method through the names registered here, so they must match the
    // names used in the clips of MakeController.
    static void Describe(TypeBuilder<EventCounter>& t) {
        t.Op("NewEvent", &EventCounter::NewEvent);
        t.Op("Hit", &EventCounter::Hit);
    }
};

class CountingHook : public StateHook {
public:
    // The animator takes ownership of the hook, so the count lives with the test, which can still
    // read it there. The pointed-to integer must outlive any state entry.
    explicit CountingHook(int* count) : count_(count) {}
    void OnStateEnter(Animator&) override { ++*count_; }

private:
    int* count_;
};

// Clears "Attack" on entry, as the game's attack finishers do.
class ResetAttack : public StateHook {
public:
    void OnStateEnter(Animator& a) override { a.SetInteger("Attack", 0); }
};

AnimationClip Clip(const char* name, float length, bool loop, std::vector<AnimationEvent> events = {}) {
    AnimationClip c;
    c.name = name;
    c.length = length;
    c.loop = loop;
    c.events = std::move(events);
    return c;
}

// A small creature-like machine: idle and walk loop, attacks play once and return to idle.
std::shared_ptr<AnimatorController> MakeController() {
    auto c = std::make_shared<AnimatorController>();
    c->AddParameter("State", ParameterType::Int);
    c->AddParameter("Forward", ParameterType::Float);
    c->AddParameter("Grounded", ParameterType::Bool, 1);
    c->AddParameter("Attack", ParameterType::Int);
    c->AddState("Idle", Clip("idle", 1, true));
    c->AddState("Walk", Clip("walk", 1, true, {{0.5f, "NewEvent", {}}}));
    // NewEvent falls at 0.25 s and Hit at 0.3 s of a 0.5 s clip. The 7 is the argument that Hit
    // should receive.
    c->AddState("Attack1", Clip("bite", 0.5f, false, {{0.25f, "NewEvent", {}}, {0.3f, "Hit", 7}}));
    c->AddState("Fall", Clip("fall", 1, true));
    c->AddCondition(c->AddTransition("Idle", "Walk"), "State", ConditionOp::Equals, 1);
    c->AddCondition(c->AddTransition("Walk", "Idle"), "State", ConditionOp::Equals, 0);
    auto& back = c->AddTransition("Attack1", "Idle");
    back.hasExitTime = true;
    back.exitTime = 1;
    // This fires from any state for as long as Attack is above 0. If the parameter is not cleared,
    // the machine goes straight back into Attack1 after returning to Idle.
    c->AddCondition(c->AddAnyStateTransition("Attack1"), "Attack", ConditionOp::Greater, 0);
    c->AddCondition(c->AddAnyStateTransition("Fall"), "Grounded", ConditionOp::Equals, 0);
    auto& land = c->AddTransition("Fall", "Idle");
    c->AddCondition(land, "Grounded", ConditionOp::Equals, 1);
    // Landing is the only transition here given a blend time, which the blended pose test relies
    // on.
    land.duration = 0.2f;
    // An empty string means no fault was found. The check sits in the helper, so a malformed
    // machine shows up in each test that uses it.
    EXPECT_EQ(c->Validate(), "");
    return c;
}

// The same machine with the attack clip's way back removed, so a single clip can run past its end.
std::shared_ptr<AnimatorController> WithoutAttackExit() {
    auto c = MakeController();
    int attack = c->FindState("Attack1");
    // Without a way out by exit time, Attack1 keeps playing past its 0.5 s, which lets tests look
    // at a finished single clip.
    std::erase_if(c->transitions, [&](const AnimatorTransition& t) { return t.from == attack; });
    return c;
}

// The scene must stay declared first: members are initialised in order of declaration, and the
// object and its components are created from it.
struct AnimatorFixture : ::testing::Test {
    Scene scene;
    SceneObject* object = scene.CreateObject("Wolf");
    Animator* anim = object->AddComponent<Animator>();
    EventCounter* events = object->AddComponent<EventCounter>();

    void SetUp() override { anim->SetController(MakeController()); }
    void Frames(int n, float dt = 0.02f) {
        for (int i = 0; i < n; ++i) scene.Step(dt);
    }
};

TEST_F(AnimatorFixture, StartsInDefaultStateWithDefaults) {
    EXPECT_EQ(anim->CurrentState(), "Idle");
    EXPECT_TRUE(anim->GetBool("Grounded"));
    EXPECT_EQ(anim->GetInteger("State"), 0);
    // 25 frames of 0.02 s make 0.5 s, half of the one-second idle clip.
    Frames(25);
    EXPECT_NEAR(anim->NormalizedTime(), 0.5f, 1e-4f);
}

TEST_F(AnimatorFixture, ParameterConditionsPickTransitions) {
    struct Case {
        const char* what;
        int state;
        const char* expected;
    };
    const Case cases[] = {
        {"walk when State is 1", 1, "Walk"},
        {"stays walking on an unrelated value", 2, "Walk"},
        {"back to idle on 0", 0, "Idle"},
        {"idle ignores 2", 2, "Idle"},
    };
    // The cases share one machine and build on each other. The value 2 is tried once from Walk and
    // once from Idle, and must leave both alone, so the order of the rows matters.
    for (const Case& c : cases) {
        anim->SetInteger("State", c.state);
        Frames(1);
        EXPECT_EQ(anim->CurrentState(), c.expected) << c.what;
    }
}

TEST_F(AnimatorFixture, AnyStateTransitionAndExitTime) {
    anim->SetInteger("State", 1);
    Frames(3);
    anim->SetInteger("Attack", 1);
    Frames(1);
    EXPECT_EQ(anim->CurrentState(), "Attack1");
    Frames(5);
    EXPECT_EQ(anim->CurrentState(), "Attack1") << "an any-state transition does not restart its own target";
    // The frame that enters the state adds no time to it. The five frames after it make 0.1 s,
    // which is 0.2 of the 0.5 s clip.
    EXPECT_NEAR(anim->NormalizedTime(), 0.2f, 1e-4f);
    // Both parameters are cleared so that Idle is where the machine comes to rest. Otherwise
    // Attack would lead back into Attack1, or State would lead on to Walk.
    anim->SetInteger("Attack", 0);
    anim->SetInteger("State", 0);
    Frames(14);  // 0.38 s of a 0.5 s clip
    EXPECT_EQ(anim->CurrentState(), "Attack1") << "left before the exit time";
    // Now 26 frames, or 0.52 s, have passed since entry, just beyond the exit time at 0.5 s.
    Frames(7);
    EXPECT_EQ(anim->CurrentState(), "Idle");
}

TEST_F(AnimatorFixture, ExitTimeOnALoopingClipWaitsForThePass) {
    auto c = MakeController();
    // The controller already has a transition from Idle to Walk that needs State 1. State stays 0
    // here, so only this new one can fire.
    auto& t = c->AddTransition("Idle", "Walk");
    t.hasExitTime = true;
    t.exitTime = 0.5f;
    c->AddCondition(t, "Forward", ConditionOp::Greater, 0.5f);
    anim->SetController(c);
    Frames(30);  // phase 0.6: past this pass's exit point
    // The condition becomes true after the exit point at 0.5 has gone by. The transition must then
    // wait for the same point of the next pass, at 1.5, rather than fire at once.
    anim->SetFloat("Forward", 1);
    Frames(1);
    EXPECT_EQ(anim->CurrentState(), "Idle");
    Frames(43);  // phase 1.48
    EXPECT_EQ(anim->CurrentState(), "Idle");
    Frames(2);  // crosses 1.5
    EXPECT_EQ(anim->CurrentState(), "Walk");
}

TEST_F(AnimatorFixture, HooksRunOnEveryEntryIncludingReentry) {
    int idleEntries = 0, attackEntries = 0;
    anim->AddStateHook("Idle", std::make_unique<CountingHook>(&idleEntries));
    anim->AddStateHook("Attack1", std::make_unique<CountingHook>(&attackEntries));
    Frames(1);
    EXPECT_EQ(idleEntries, 1) << "the default state is entered on the first step";
    // No frame runs between the two calls, so Play must enter the state immediately, and a second
    // Play of the same state must count as a new entry.
    anim->Play("Attack1");
    anim->Play("Attack1");
    EXPECT_EQ(attackEntries, 2);
    // 30 frames are 0.6 s, longer than the 0.5 s attack. Attack was never set, so Idle is not left
    // again.
    Frames(30);  // back to idle through the exit time
    EXPECT_EQ(anim->CurrentState(), "Idle");
    EXPECT_EQ(idleEntries, 2);
    anim->Play("Idle");
    EXPECT_EQ(idleEntries, 3);
    EXPECT_EQ(anim->NormalizedTime(), 0);
}

TEST_F(AnimatorFixture, HookCanClearTheParameterThatLeadsIn) {
    // The hook is on Idle, not on Attack1, so Attack keeps its value of 2 throughout the attack
    // and is cleared on the way back. Without the hook the any-state transition would fire again
    // from Idle.
    anim->AddStateHook("Idle", std::make_unique<ResetAttack>());
    Frames(1);
    anim->SetInteger("Attack", 2);
    Frames(1);
    EXPECT_EQ(anim->CurrentState(), "Attack1");
    EXPECT_EQ(anim->GetInteger("Attack"), 2);
    Frames(30);
    EXPECT_EQ(anim->CurrentState(), "Idle");
    EXPECT_EQ(anim->GetInteger("Attack"), 0);
}

TEST_F(AnimatorFixture, EventsFireOncePerPass) {
    struct Case {
        const char* what;
        float dt;
        int frames;
        int expected;
    };
    // Walk loops every second with an event at half a second.
    const Case cases[] = {
        {"small steps over three passes", 0.02f, 150, 3},
        {"a step landing exactly on the event", 0.25f, 2, 1},
        {"long frames that skip whole passes", 2.5f, 2, 5},
    };
    anim->SetInteger("State", 1);  // keeps the machine in Walk
    // Three seconds in small steps pass the event at 0.5, 1.5 and 2.5. Two steps of 0.25 s end
    // exactly on it and count it once. Two steps of 2.5 s cover five passes, and the event at 2.5,
    // where the first step ends, must not be counted again by the second.
    for (const Case& c : cases) {
        // Play restarts the clip from its beginning, so no case inherits the phase of the one
        // before. The counter is cleared after it for the same reason.
        anim->Play("Walk");
        events->calls = 0;
        Frames(c.frames, c.dt);
        EXPECT_EQ(events->calls, c.expected) << c.what;
    }
}

TEST_F(AnimatorFixture, EventsOfASingleClipFireOnceAndPassTheirArgument) {
    anim->SetController(WithoutAttackExit());
    anim->Play("Attack1");
    // 50 frames are one second, twice the clip's length, so an event that wrongly repeated would
    // show.
    Frames(50);
    EXPECT_EQ(anim->CurrentState(), "Attack1");
    EXPECT_EQ(events->calls, 1);
    EXPECT_EQ(events->lastArg, 7);
}

TEST_F(AnimatorFixture, DampedFloatConverges) {
    // 60 steps make one second, which is ten damping times of 0.1 s, long enough to come within
    // 0.001 of the target. The value must never fall back or overshoot on the way.
    const float dt = 1.f / 60;
    float last = 0;
    for (int i = 1; i <= 60; ++i) {
        anim->SetFloat("Forward", 1, 0.1f, dt);
        float v = anim->GetFloat("Forward");
        EXPECT_GE(v, last) << "frame " << i;
        EXPECT_LE(v, 1.f) << "frame " << i;
        last = v;
        // Six steps of 1/60 s are one damping time. The tolerance accepts 0.53 to 0.65, which
        // takes in the 0.632 of an exact exponential approach.
        if (i == 6) {
            EXPECT_NEAR(v, 0.59f, 0.06f) << "about 60% after one damping time";
        }
    }
    EXPECT_NEAR(last, 1.f, 1e-3f);
    anim->SetFloat("Forward", 0.25f);
    EXPECT_EQ(anim->GetFloat("Forward"), 0.25f) << "an undamped set jumps";
}

TEST_F(AnimatorFixture, BlendedTransitionReportsBothStatesInThePose) {
    anim->SetBool("Grounded", false);
    Frames(1);
    EXPECT_EQ(anim->CurrentState(), "Fall");
    anim->SetBool("Grounded", true);
    // This frame only starts the blend, at weight 0. The five after it bring 0.1 s of the 0.2 s,
    // hence the weight of 0.5 while Idle is already the current state.
    Frames(1);
    Frames(5);  // 0.1 s into a 0.2 s blend
    AnimatorPose pose = anim->Pose();
    EXPECT_EQ(pose.state, "Idle");
    EXPECT_EQ(pose.clip, "idle");
    EXPECT_EQ(pose.previousState, "Fall");
    EXPECT_NEAR(pose.weight, 0.5f, 1e-4f);
    EXPECT_TRUE(anim->IsInTransition());
    // Eleven frames, 0.22 s, have now gone into the blend, so it is over: no previous state
    // remains and Idle has full weight.
    Frames(6);
    pose = anim->Pose();
    EXPECT_EQ(pose.previousState, "");
    EXPECT_EQ(pose.weight, 1);
}

TEST_F(AnimatorFixture, SingleClipPoseHoldsAtTheEnd) {
    anim->SetController(WithoutAttackExit());
    anim->Play("Attack1");
    // 0.8 s of a 0.5 s clip gives a normalized time of about 1.6. That value keeps counting, while
    // the time in the pose is held at 1.
    Frames(40);
    EXPECT_EQ(anim->Pose().time, 1);
    EXPECT_GT(anim->NormalizedTime(), 1);
}

TEST_F(AnimatorFixture, UnknownNamesAreLoggedOnce) {
    // The capture has to exist before the calls whose messages it counts. Stat is set twice and
    // also read, yet must give a single message.
    LogCapture log;
    anim->SetInteger("Stat", 1);
    anim->SetInteger("Stat", 2);
    anim->SetInteger("Forward", 1);  // a float parameter
    anim->Play("Attack3");
    EXPECT_EQ(anim->GetInteger("Stat"), 0);
    EXPECT_EQ(log.Count("Animator on 'Wolf': parameter 'Stat' does not exist"), 1);
    EXPECT_EQ(log.Count("Animator on 'Wolf': parameter 'Forward' is not of type int"), 1);
    EXPECT_EQ(log.Count("Animator on 'Wolf': no state 'Attack3' to play"), 1);
    EXPECT_EQ(anim->CurrentState(), "Idle");
}

TEST_F(AnimatorFixture, SwitchingTheObjectOffResetsTheMachine) {
    anim->SetInteger("State", 1);
    Frames(2);
    EXPECT_EQ(anim->CurrentState(), "Walk");
    object->SetActive(false);
    Frames(2);
    object->SetActive(true);
    // No frame has run since the object came back, so the reset must already have happened by the
    // time SetActive returns. Parameters return to their defaults along with the state.
    EXPECT_EQ(anim->CurrentState(), "Idle");
    EXPECT_EQ(anim->GetInteger("State"), 0);
    // A value set right after the object comes back (as a creature does when enabled) holds.
    anim->SetInteger("State", 1);
    Frames(1);
    EXPECT_EQ(anim->CurrentState(), "Walk");
}

TEST(AnimatorSystem, AdvancesOnlyLiveAnimators) {
    Scene scene;
    auto controller = MakeController();
    SceneObject* a = scene.CreateObject("A");
    SceneObject* b = scene.CreateObject("B");
    auto* animA = a->AddComponent<Animator>();
    auto* animB = b->AddComponent<Animator>();
    animA->SetController(controller);
    animB->SetController(controller);
    // Both animators share a controller, but disabling B must take it off the system's list at
    // once, before any frame is stepped.
    animB->SetEnabled(false);
    EXPECT_EQ(scene.GetSystem<AnimatorSystem>().Animators().size(), 1u);
    scene.Step(0.5f);
    EXPECT_NEAR(animA->NormalizedTime(), 0.5f, 1e-5f);
    EXPECT_EQ(animB->NormalizedTime(), 0);
    scene.DestroyImmediate(a);
    // A is destroyed and B is still disabled, so nothing is left to advance. The step that follows
    // checks that the system copes with an empty list.
    EXPECT_TRUE(scene.GetSystem<AnimatorSystem>().Animators().empty());
    scene.Step(0.1f);
}

TEST(AnimatorSystem, MissingControllerIsReportedOnce) {
    Scene scene;
    LogCapture log;
    auto* anim = scene.CreateObject("Bare")->AddComponent<Animator>();
    // Play and the two steps each run without a controller, yet the message must appear once in
    // total and the current state stay empty.
    anim->Play("Idle");
    scene.Step(0.1f);
    scene.Step(0.1f);
    EXPECT_EQ(anim->CurrentState(), "");
    EXPECT_EQ(log.Count("Animator on 'Bare': has no controller"), 1);
}

}  // namespace
