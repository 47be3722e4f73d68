// The shipped animator controllers: each loads, speaks the vocabulary the
// creature and player code drive it with, reaches every state from the
// parameter values that call for it, poses the animal with a motion the
// renderer knows, and fires one impact event per attack clip.
//
// The state hooks belong to the game; here stand-ins under the same names
// record their entries (and the player's finisher clears "Attack", as the
// real one does), so the controllers are checked on their own.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/anim/Animator.h"
#include "platform/anim/RegisterAnim.h"
#include "platform/core/Assets.h"
#include "platform/core/Scene.h"
#include "platform/view/AnimalModel.h"

namespace {

using namespace wp;

// All three creature controllers are held to one vocabulary and one case table, so a state or
// parameter added to one of them has to suit the tests of the other two as well.
const char* const kCreatureControllers[] = {"animators/quadruped_small.controller.json",
                                            "animators/quadruped_large.controller.json",
                                            "animators/predator.controller.json"};
const char* const kPlayerController = "animators/player.controller.json";

// Hooks are registered as types under a name and the tests hold no pointer to an instance, so what
// the hooks see goes through this one global record. Use() resets it before each controller.
struct HookLog {
    int randomIdleEntries = 0;
    // Use() sets this back to 0, so a test that wants another draw has to write it after Use() and
    // before Idle is entered.
    int nextRandomIdle = 0;  // what the stand-in draws
    int creatureFinishes = 0;
    int playerFinishes = 0;
};
HookLog gHooks;

// Replaces chance with a value the test picks, which makes the branch taken out of Idle
// predictable. The parameter is written on entry, so it is already set while the idle clip runs.
class RandomNumberStandIn : public StateHook {
    void OnStateEnter(Animator& a) override {
        ++gHooks.randomIdleEntries;
        a.SetInteger("RandomIdle", gHooks.nextRandomIdle);
    }
};
// Counts and leaves "State" alone, so a test that holds it at 5 can watch the creature remain in
// its stance.
class CreatureFinisherStandIn : public StateHook {
    void OnStateEnter(Animator&) override { ++gHooks.creatureFinishes; }
};
// Writing 0 on entry is what ends a bite: the tests set "Attack" once and leave it, so without
// this the parameter would still hold the variant when the clip is over.
class PlayerFinisherStandIn : public StateHook {
    void OnStateEnter(Animator& a) override {
        ++gHooks.playerFinishes;
        a.SetInteger("Attack", 0);
    }
};

// Stands in for the damage components the attack clips call.
class ImpactRecorder : public Component {
    WP_COMPONENT(ImpactRecorder)
public:
    // Use() fills this in before any clip can run; NewEvent() reads through it without a null
    // check.
    Animator* animator = nullptr;
    std::vector<std::pair<std::string, float>> impacts;  // state and its normalised time at the call
    // The state name is copied into a string at the moment of the call, so the record stays right
    // after the animator has moved on to another state.
    void NewEvent() { impacts.emplace_back(std::string(animator->CurrentState()), animator->NormalizedTime()); }
    // Publishes the method under the event name, so a clip's event can reach it on the animator's
    // object.
    static void Describe(TypeBuilder<ImpactRecorder>& t) { t.Op("NewEvent", &ImpactRecorder::NewEvent); }
};

// A failed load is reported here with EXPECT, since ASSERT cannot be used in a function that
// returns a value. Callers follow up with ASSERT_TRUE on the pointer. The downcast is unchecked
// and relies on the asset kind requested above it.
std::shared_ptr<const AnimatorController> Load(const std::string& path) {
    Asset<AnimatorController> asset;
    std::string error;
    EXPECT_TRUE(Assets::Load(AnimatorController::kAssetKind, path, asset, error)) << error;
    return std::static_pointer_cast<const AnimatorController>(asset.data);
}

// GoogleTest builds a new fixture, and so a new scene, for each TEST_F. Inside one test the same
// object and animator go through many Use() calls, one for each case.
struct ControllerFixture : ::testing::Test {
    // Runs once before the first test of the suite, so the hook names are known before any
    // controller that mentions them is loaded.
    static void SetUpTestSuite() {
        RegisterAnimComponents();
        RegisterStateHook<RandomNumberStandIn>("RandomNumber");
        RegisterStateHook<CreatureFinisherStandIn>("CreatureAttackFinisher");
        RegisterStateHook<PlayerFinisherStandIn>("PlayerAttackFinisher");
    }

    // Must stay the first member: the initialisers below create the object and its components from
    // it, and members are initialised in declaration order.
    Scene scene;
    SceneObject* object = scene.CreateObject("Animal");
    Animator* anim = object->AddComponent<Animator>();
    ImpactRecorder* recorder = object->AddComponent<ImpactRecorder>();
    // Use() and Run() both step by this, so a test that wants another frame rate changes it before
    // calling Use().
    float dt = 1.0f / 60;

    // Clears the records before the controller is set, so the first entry into the default state
    // is counted: afterwards one idle draw or one player finish is already on the books. The
    // ASSERT leaves this helper but not the test that called it.
    void Use(const std::string& path) {
        gHooks = {};
        recorder->animator = anim;
        recorder->impacts.clear();
        auto c = Load(path);
        ASSERT_TRUE(c);
        anim->SetController(c);
        Run(dt);  // the default state is entered on the first step
    }
    // The small margin keeps rounding in the summed time from adding a frame. Run(0.05f) takes
    // three steps at 1/60 (t = 0, 0.017, 0.033) and one step at 1/20; Run(dt) is exactly one step.
    // A span that is no multiple of dt is rounded up.
    void Run(float seconds) {
        for (float t = 0; t < seconds - 1e-4f; t += dt) scene.Step(dt);
    }
    // Valid after a successful Use(); before that there may be no controller data to dereference.
    const AnimatorController& Controller() const {
        return *static_cast<const AnimatorController*>(anim->controller.data.get());
    }
};

// Both checks let the test go on, so one run lists all the missing or mistyped parameters. The
// type is looked at only when the index is valid.
int ParamIndex(const AnimatorController& c, const char* name, ParameterType type) {
    int i = c.FindParameter(name);
    EXPECT_GE(i, 0) << c.name << ": no parameter " << name;
    if (i >= 0) {
        EXPECT_EQ(c.parameters[i].type, type) << c.name << ": " << name;
    }
    return i;
}

// An unknown state counts as having no such hook, so the caller's expectation fails instead of a
// negative index being used.
bool HasHook(const AnimatorController& c, const char* state, const char* hook) {
    int s = c.FindState(state);
    if (s < 0) return false;
    for (const std::string& h : c.states[s].hooks)
        if (h == hook) return true;
    return false;
}

TEST_F(ControllerFixture, LoadWithTheVocabularyAndKnownPoses) {
    for (const char* path : kCreatureControllers) {
        SCOPED_TRACE(path);
        auto c = Load(path);
        ASSERT_TRUE(c);
        ParamIndex(*c, "State", ParameterType::Int);
        ParamIndex(*c, "RandomIdle", ParameterType::Int);
        // These states are started by name through Play() and not reached by a parameter alone, so
        // renaming one would break the code that plays it.
        for (const char* played : {"Idle", "Attack1", "Attack2"}) EXPECT_GE(c->FindState(played), 0) << played;
        EXPECT_TRUE(HasHook(*c, "Idle", "RandomNumber"));
        EXPECT_TRUE(HasHook(*c, "Ready", "CreatureAttackFinisher"));
    }
    auto p = Load(kPlayerController);
    ASSERT_TRUE(p);
    ParamIndex(*p, "Forward", ParameterType::Float);
    ParamIndex(*p, "Grounded", ParameterType::Bool);
    ParamIndex(*p, "Attack", ParameterType::Int);
    ParamIndex(*p, "Death", ParameterType::Int);
    // Defaults are stored as numbers whatever the type, so a Bool that starts true reads as 1.
    EXPECT_EQ(p->parameters[p->FindParameter("Grounded")].defaultValue, 1) << "standing at the start";
    EXPECT_TRUE(HasHook(*p, "Idle", "PlayerAttackFinisher"));

    // Every state poses the animal with a motion of its own; the renderer's
    // fallback (idle) is only meant for the idle state itself.
    std::vector<const char*> all(std::begin(kCreatureControllers), std::end(kCreatureControllers));
    all.push_back(kPlayerController);
    for (const char* path : all) {
        auto c = Load(path);
        ASSERT_TRUE(c);
        for (const AnimatorState& s : c->states) {
            AnimalMotion m = MotionForState(s.name);
            EXPECT_TRUE(m != AnimalMotion::Idle || s.name == "Idle") << path << ": " << s.name;
            // The renderer runs loops on its own clock and one-shots on the clip's; they must agree.
            if (!MotionLoops(m)) {
                // The check goes one way: a one-shot motion must not sit on a looping clip, while
                // a looping motion puts no demand on its clip.
                EXPECT_FALSE(s.clip.loop) << path << ": " << s.name;
            }
        }
    }
}

// A creature step: start in `from`, set "State", optionally play a state by name, wait.
struct CreatureCase {
    const char* what;
    const char* from;
    // As the table uses it: 0 idle, 1 walk, 2 run, 3 and 4 the two deaths, 5 attacking.
    int state;
    // Its first character decides whether anything is played, so it must never be null.
    const char* play;
    // What the idle hook will draw: 1 leads on to Idle2, 0 to another pass of Idle.
    int randomIdle;
    // Counted from the moment "State" is set. Short waits catch a state while it runs, long ones
    // let the clip end and the transition after it finish.
    float seconds;
    const char* expected;
};

// Some rows are pairs that differ only in the wait: with "State" 1 and Attack2 played, 0.3 s still
// finds Attack2 and 3 s finds Walk, which shows that the order is kept until the strike is over.
const CreatureCase kCreatureCases[] = {
    {"idle stays idle", "Idle", 0, "", 0, 0.5f, "Idle"},
    {"walk", "Idle", 1, "", 0, 0.5f, "Walk"},
    {"run (also chasing and a companion's return)", "Idle", 2, "", 0, 0.5f, "Run"},
    {"walk to idle", "Walk", 0, "", 0, 0.5f, "Idle"},
    {"walk to run", "Walk", 2, "", 0, 0.5f, "Run"},
    {"run to walk", "Run", 1, "", 0, 0.5f, "Walk"},
    {"run to idle", "Run", 0, "", 0, 0.5f, "Idle"},
    {"idle played by name", "Run", 0, "Idle", 0, 0.05f, "Idle"},
    {"grazing variant when the draw says 1", "Idle", 0, "", 1, 4.2f, "Idle2"},
    {"idle again, drawn anew, when it says 0", "Idle", 0, "", 0, 4.2f, "Idle"},
    {"grazing ends in idle", "Idle2", 0, "", 0, 4.5f, "Idle"},
    {"grazing interrupted by a walk", "Idle2", 1, "", 0, 0.5f, "Walk"},
    {"first death", "Walk", 3, "", 0, 0.5f, "Death1"},
    {"second death", "Run", 4, "", 0, 0.5f, "Death2"},
    {"death interrupts a strike", "Attack1", 3, "", 0, 0.3f, "Death1"},
    {"the dead stay down", "Death1", 1, "", 0, 3, "Death1"},
    {"first strike", "Walk", 5, "Attack1", 0, 0.1f, "Attack1"},
    {"second strike", "Run", 5, "Attack2", 0, 0.1f, "Attack2"},
    {"between strikes: the stance", "Walk", 5, "Attack1", 0, 3, "Ready"},
    {"a walk order waits for the strike", "Walk", 1, "Attack2", 0, 0.3f, "Attack2"},
    {"then walks", "Walk", 1, "Attack2", 0, 3, "Walk"},
    {"chase after the strike", "Walk", 2, "Attack1", 0, 3, "Run"},
    {"idle after the strike", "Walk", 0, "Attack2", 0, 3, "Idle"},
};

TEST_F(ControllerFixture, CreatureStatesFollowTheParameters) {
    for (const char* path : kCreatureControllers) {
        for (const CreatureCase& c : kCreatureCases) {
            SCOPED_TRACE(std::string(path) + ": " + c.what);
            Use(path);
            // Has to come after Use(), which zeroes it, and before Play(), which may enter Idle
            // and draw at once.
            gHooks.nextRandomIdle = c.randomIdle;
            anim->Play(c.from);
            Run(0.05f);
            anim->SetInteger("State", c.state);
            // No frame runs between setting "State" and this call, so the controller meets the
            // order and the strike in the same step.
            if (*c.play) anim->Play(c.play);
            Run(c.seconds);
            EXPECT_EQ(anim->CurrentState(), c.expected);
        }
    }
}

TEST_F(ControllerFixture, IdleDrawsAVariantEachTimeItStarts) {
    for (const char* path : kCreatureControllers) {
        SCOPED_TRACE(path);
        Use(path);
        EXPECT_EQ(gHooks.randomIdleEntries, 1) << "the default idle draws too";
        anim->Play("Idle");
        // No frame has run since Play(), so this also checks that Play() enters the state at once
        // and that replaying the current state counts as a new entry.
        EXPECT_EQ(gHooks.randomIdleEntries, 2);
        // Drawing 0 keeps idling, and each new pass draws again.
        float idleLength = Controller().states[Controller().FindState("Idle")].clip.length;
        // Two full passes end within this time, and the extra 0.1 s makes sure that the second end
        // is passed. Two entries so far plus two more give the 4 expected below.
        Run(idleLength * 2 + 0.1f);
        EXPECT_EQ(gHooks.randomIdleEntries, 4);
        EXPECT_EQ(anim->CurrentState(), "Idle");
    }
}

TEST_F(ControllerFixture, CreatureStrikesHitOnceAndEndInTheFinisher) {
    // The coarse step can jump right over an event's time between two frames; the event must still
    // fire, and only once.
    for (float step : {1.0f / 60, 1.0f / 20}) {
        for (const char* path : kCreatureControllers) {
            for (const char* attack : {"Attack1", "Attack2"}) {
                SCOPED_TRACE(std::string(path) + " " + attack + " dt " + std::to_string(step));
                dt = step;
                Use(path);
                anim->SetInteger("State", 5);
                // The second round shows that a strike can be repeated from the stance. The
                // records are not cleared in between, so the counts below grow with the strike
                // number.
                for (int strike = 1; strike <= 2; ++strike) {
                    anim->Play(attack);
                    Run(0.05f);
                    EXPECT_EQ(gHooks.creatureFinishes, strike - 1) << "the finisher waits for the clip's end";
                    Run(3);
                    EXPECT_EQ(anim->CurrentState(), "Ready");
                    ASSERT_EQ(recorder->impacts.size(), size_t(strike));
                    EXPECT_EQ(gHooks.creatureFinishes, strike);
                }
                for (const auto& [state, time] : recorder->impacts) {
                    EXPECT_EQ(state, attack);
                    // The bite lands in the middle of the motion, not as it starts or ends.
                    EXPECT_GT(time, 0.2f);
                    EXPECT_LT(time, 0.75f);
                }
            }
        }
    }
}

// A player step: start in `from` (with the parameters that put it there), then
// drive the parameters each frame as the controller does, and wait.
struct PlayerCase {
    const char* what;
    const char* from;
    // The target that "Forward" is damped towards, not its value on the first frame. This is why
    // coming to a stop from a run is given 1.2 s.
    float forward;
    bool grounded;
    // Set once before the frames run. The finisher clears it on entering Idle, so the longer rows
    // can end in Walk or Run again.
    int attack;
    int death;
    float seconds;
    const char* expected;
};

// Where a row sets both "Attack" and "Death", it checks their priority: attack 2 with death 1 from
// Idle must give Death1.
const PlayerCase kPlayerCases[] = {
    {"standing", "Idle", 0, true, 0, 0, 0.5f, "Idle"},
    {"walking speed (about 0.4)", "Idle", 0.4f, true, 0, 0, 0.5f, "Walk"},
    {"running speed", "Idle", 1, true, 0, 0, 0.6f, "Run"},
    {"walk to run", "Walk", 1, true, 0, 0, 0.6f, "Run"},
    {"run to walk", "Run", 0.4f, true, 0, 0, 0.6f, "Walk"},
    {"run to a stop", "Run", 0, true, 0, 0, 1.2f, "Idle"},
    {"walk to a stop", "Walk", 0, true, 0, 0, 0.8f, "Idle"},
    {"leaving the ground standing", "Idle", 0, false, 0, 0, 0.3f, "Jump"},
    {"leaving the ground walking", "Walk", 0.4f, false, 0, 0, 0.3f, "Jump"},
    {"leaving the ground running", "Run", 1, false, 0, 0, 0.3f, "Jump"},
    {"a long fall stays airborne", "Jump", 0.4f, false, 0, 0, 2, "Jump"},
    {"landing standing", "Jump", 0, true, 0, 0, 0.3f, "Idle"},
    {"landing walking", "Jump", 0.4f, true, 0, 0, 0.3f, "Walk"},
    {"landing running", "Jump", 1, true, 0, 0, 0.3f, "Run"},
    {"first bite", "Walk", 0.4f, true, 1, 0, 0.2f, "Attack1"},
    {"second bite", "Run", 1, true, 2, 0, 0.2f, "Attack2"},
    {"third bite", "Idle", 0, true, 3, 0, 0.2f, "Attack3"},
    {"a bite in the air", "Jump", 0.4f, false, 1, 0, 0.2f, "Attack1"},
    {"walking on after a bite", "Walk", 0.4f, true, 1, 0, 2, "Walk"},
    {"running on after a bite", "Run", 1, true, 3, 0, 2.5f, "Run"},
    {"first death", "Walk", 0.4f, true, 0, 1, 0.3f, "Death1"},
    {"second death", "Run", 1, true, 0, 2, 0.3f, "Death2"},
    {"death wins over a bite", "Idle", 0, true, 2, 1, 0.3f, "Death1"},
    {"death interrupts a bite", "Attack3", 0, true, 3, 2, 0.3f, "Death2"},
    {"dead in the air stays dead", "Jump", 0.4f, false, 0, 2, 2, "Death2"},
    {"the dead stay down", "Death1", 1, true, 3, 1, 3, "Death1"},
};

TEST_F(ControllerFixture, PlayerStatesFollowTheParameters) {
    // The parameters that go with a starting state, so that it is not left before the case's own
    // values arrive.
    struct Start {
        const char* state;
        float forward;
        bool grounded;
    };
    const Start starts[] = {{"Idle", 0, true}, {"Walk", 0.4f, true}, {"Run", 1, true}, {"Jump", 0.4f, false},
                            {"Attack3", 0, true}, {"Death1", 0, true}};
    for (const PlayerCase& c : kPlayerCases) {
        SCOPED_TRACE(c.what);
        Use(kPlayerController);
        for (const Start& s : starts) {
            // The loop is a lookup by name. A starting state absent from the list is not played,
            // and the ASSERT below then stops the test unless the animator happens to be there
            // already.
            if (std::string(s.state) != c.from) continue;
            // Set without damping, so the case starts from the full value: a stop from Run really
            // begins at 1.
            anim->SetFloat("Forward", s.forward);
            anim->SetBool("Grounded", s.grounded);
            if (std::string(s.state) == "Death1") anim->SetInteger("Death", 1);
            anim->Play(s.state);
        }
        ASSERT_EQ(anim->CurrentState(), c.from);
        anim->SetInteger("Attack", c.attack);
        anim->SetInteger("Death", c.death);
        // Counts frames as Run() does, but is written out because the parameters must be fed
        // before each step. At 1/60 a wait of 0.2 s is 12 frames.
        for (float t = 0; t < c.seconds - 1e-4f; t += dt) {
            // "Forward" is damped over 0.1 s each frame, as the player's controller sets it.
            anim->SetFloat("Forward", c.forward, 0.1f, dt);
            anim->SetBool("Grounded", c.grounded);
            scene.Step(dt);
        }
        EXPECT_EQ(anim->CurrentState(), c.expected);
    }
}

TEST_F(ControllerFixture, PlayerBitesHitOnceAndClearTheAttack) {
    for (float step : {1.0f / 60, 1.0f / 20}) {
        for (int variant : {1, 2, 3}) {
            SCOPED_TRACE("variant " + std::to_string(variant) + " dt " + std::to_string(step));
            dt = step;
            Use(kPlayerController);
            // Later checks compare against this baseline, so the entry made by Use() is not taken
            // for a finished bite.
            int finishesBefore = gHooks.playerFinishes;  // the default idle was entered once
            std::string clip = "Attack" + std::to_string(variant);
            for (int bite = 1; bite <= 2; ++bite) {
                // Written once for each bite and never cleared by the test, so the 0 read further
                // down can come only from the finisher.
                anim->SetInteger("Attack", variant);
                Run(0.1f);
                EXPECT_EQ(anim->CurrentState(), clip);
                // Holding the parameter during the clip neither restarts it nor bites twice.
                Run(0.3f);
                EXPECT_EQ(anim->GetInteger("Attack"), variant) << "no new bite is accepted mid-clip";
                Run(2);
                EXPECT_EQ(anim->CurrentState(), "Idle");
                EXPECT_EQ(anim->GetInteger("Attack"), 0) << "the finisher lets the next bite start";
                ASSERT_EQ(recorder->impacts.size(), size_t(bite));
                EXPECT_EQ(gHooks.playerFinishes - finishesBefore, bite);
            }
            for (const auto& [state, time] : recorder->impacts) {
                EXPECT_EQ(state, clip);
                EXPECT_GT(time, 0.2f);
                EXPECT_LT(time, 0.75f);
            }
        }
    }
}

}  // namespace
