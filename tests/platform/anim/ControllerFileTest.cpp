/*
 * Checks how an animator controller written as JSON is parsed, rejected and run. One valid text,
 * kGood, is parsed straight from memory in the first test and written to disk as an asset in the
 * last, where a scene steps an Animator that uses it. Between them a table of broken texts pins
 * the exact error message for each mistake. The last test depends on order: content root,
 * component and hook registration come before the load, and the load before the first step. The
 * content root and the hook counter are shared by the whole process, so that test sets both
 * itself.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "platform/anim/Animator.h"
#include "platform/anim/RegisterAnim.h"
#include "platform/core/Assets.h"
#include "platform/core/Scene.h"

namespace {

using namespace wp;

// The order of entries matters to the tests. Walk stands before Idle, so the default state has
// index 1 and a parser that simply took the first state would be caught. Idle's events are listed
// as 1.5 then 0.5, so they have to be sorted, and their arguments are one string and one integer
// to cover both kinds.
const char* kGood = R"({
  "parameters": [{"name": "State", "type": "int"},
                 {"name": "RandomIdle", "type": "int", "default": 1},
                 {"name": "Forward", "type": "float", "default": 0.5},
                 {"name": "Grounded", "type": "bool", "default": true}],
  "defaultState": "Idle",
  "states": [
    {"name": "Walk", "clip": {"name": "walk", "length": 1.2, "loop": true}},
    {"name": "Idle", "hooks": ["TestHook"], "clip": {"name": "idle", "length": 2, "loop": true, "speed": 2,
      "events": [{"time": 1.5, "op": "Step", "arg": "left"}, {"time": 0.5, "op": "Step", "arg": 3}]}}
  ],
  "transitions": [
    {"from": "Idle", "to": "Walk", "duration": 0.25, "conditions": [{"parameter": "State", "op": "equals", "value": 1}]},
    {"from": "Walk", "to": "Idle", "exitTime": 0.75, "conditions": [{"parameter": "Forward", "op": "less", "value": 0.1}]}
  ],
  "anyStateTransitions": [
    {"to": "Idle", "conditions": [{"parameter": "Grounded", "op": "equals", "value": false}]}
  ]
})";

// A global, because the hook is registered by type and named in the JSON, which leaves the test no
// instance to ask.
int gHookEntries = 0;
class TestHook : public StateHook {
    void OnStateEnter(Animator&) override { ++gHookEntries; }
};

// Parses from memory, so the name "good.json" is only a label and no such file is needed. The
// sizes are asserted before the elements are read, since indexing a shorter vector would be
// undefined behaviour.
TEST(ControllerFile, ParsesEveryPart) {
    std::string error;
    auto c = ParseAnimatorController(kGood, "good.json", error);
    ASSERT_TRUE(c) << error;
    ASSERT_EQ(c->parameters.size(), 4u);
    EXPECT_EQ(c->parameters[1].defaultValue, 1);
    EXPECT_EQ(c->parameters[3].type, ParameterType::Bool);
    // defaultState is an index into states, resolved from the name in the JSON.
    EXPECT_EQ(c->states[c->defaultState].name, "Idle");
    const AnimationClip& idle = c->states[1].clip;
    EXPECT_EQ(idle.speed, 2);
    ASSERT_EQ(idle.events.size(), 2u);
    EXPECT_EQ(idle.events[0].time, 0.5f) << "events are kept in time order";
    // std::get throws if the variant holds another type, so these two lines check the type of the
    // argument as well as its value.
    EXPECT_EQ(std::get<int>(idle.events[0].arg), 3);
    EXPECT_EQ(std::get<std::string>(idle.events[1].arg), "left");
    // Any-state transitions share one list with the ordinary ones and follow them: two plus one
    // makes three, and the last has from -1 in place of a state index.
    ASSERT_EQ(c->transitions.size(), 3u);
    // An exit time is optional. This transition gives none and relies on its condition alone,
    // while the next one gives 0.75.
    EXPECT_FALSE(c->transitions[0].hasExitTime);
    EXPECT_EQ(c->transitions[0].duration, 0.25f);
    EXPECT_TRUE(c->transitions[1].hasExitTime);
    EXPECT_EQ(c->transitions[1].exitTime, 0.75f);
    EXPECT_EQ(c->transitions[2].from, -1);
}

// Messages are compared whole, so a change of wording, of the path to the field or of the value
// shown has to be made here too.
TEST(ControllerFile, BadInputNamesFileAndField) {
    struct Case {
        std::string json;
        const char* error;
    };
    // Numbers fail at two stages: 1e999 does not fit a double, while 1e39 does but exceeds the
    // largest float, about 3.4e38. A parameter without a type counts as int, which is why a
    // default of 1.5 is refused. In the last case the text before the brackets is 11 characters
    // long and its object is level 1, so the bracket in column 12 opens level 2 and the one in
    // column 211 opens level 201, the first beyond the limit.
    const Case cases[] = {
        {"{", "bad.json: parse error at line 1, column 2: syntax error while parsing object key - unexpected end "
              "of input; expected string literal"},
        {"[]", "bad.json: expected an object, got an array of 0"},
        {R"({"states": []})", "bad.json: /states: expected at least one state, got an array of 0"},
        {R"({"states": [{"clip": {}}]})", "bad.json: /states/0: expected a member \"name\""},
        {R"({"states": [{"name": "A", "clip": {"length": 0}}]})",
         "bad.json: /states/0/clip/length: expected a length above 0 seconds, got 0"},
        {R"({"states": [{"name": "A", "clip": {"lenght": 2}}]})",
         "bad.json: /states/0/clip/lenght: unknown member (expected name, length, loop, speed or events)"},
        {R"({"states": [{"name": "A", "clip": {"length": 1e999}}]})",
         "bad.json: /states/0/clip/length: the number 1e999 is out of range"},
        {R"({"states": [{"name": "A", "clip": {"length": 1e39}}]})",
         "bad.json: /states/0/clip/length: expected a number in float range, got 1e+39"},
        {R"({"states": [{"name": "A", "clip": {"length": 1, "events": [{"time": 2, "op": "X"}]}}]})",
         "bad.json: /states/0/clip/events/0/time: expected a time within the clip's length, 0 to 1, got 2"},
        {R"({"states": [{"name": "A"}, {"name": "A"}]})", "bad.json: /states/1/name: a second state \"A\""},
        {R"({"states": [{"name": "A", "name": "B"}]})", "bad.json: /states/0/name: the member \"name\" is given twice"},
        {R"({"states": [{"name": "A"}], "defaultState": "B"})", "bad.json: /defaultState: no state \"B\""},
        {R"({"parameters": [{"name": "P", "type": "double"}], "states": [{"name": "A"}]})",
         "bad.json: /parameters/0/type: expected one of int, float or bool, got \"double\""},
        {R"({"parameters": [{"name": "P", "default": 1.5}], "states": [{"name": "A"}]})",
         "bad.json: /parameters/0/default: expected an integer, got 1.5"},
        {R"({"states": [{"name": "A"}], "transitions": [{"from": "A", "to": "C", "exitTime": 1}]})",
         "bad.json: /transitions/0/to: no state \"C\""},
        {R"({"states": [{"name": "A"}], "transitions": [{"from": "A", "to": "A",
            "conditions": [{"parameter": "Q", "op": "equals", "value": 1}]}]})",
         "bad.json: /transitions/0/conditions/0/parameter: no parameter \"Q\""},
        {R"({"parameters": [{"name": "P"}], "states": [{"name": "A"}], "transitions": [{"from": "A", "to": "A",
            "conditions": [{"parameter": "P", "op": "bigger", "value": 1}]}]})",
         "bad.json: /transitions/0/conditions/0/op: expected one of equals, notEquals, greater or less, got \"bigger\""},
        {R"({"parameters": [{"name": "F", "type": "float"}], "states": [{"name": "A"}], "transitions": [{"from": "A",
            "to": "A", "conditions": [{"parameter": "F", "op": "equals", "value": 1}]}]})",
         "bad.json: /transitions/0/conditions/0/op: a float parameter can only be compared with greater or less"},
        {R"({"states": [{"name": "A"}, {"name": "B"}], "transitions": [{"from": "A", "to": "B"}]})",
         "bad.json: /transitions/0: expected conditions or an exit time: without either the transition fires every "
         "frame"},
        {R"({"states": [{"name": "A"}], "anyStateTransitions": [{"from": "A", "to": "A", "exitTime": 1}]})",
         "bad.json: /anyStateTransitions/0/from: unknown member (expected to, exitTime, duration, "
         "canTransitionToSelf or conditions)"},
        {R"({"states": [{"name": "A", "hooks": [3]}]})", "bad.json: /states/0/hooks/0: expected a string, got 3"},
        {R"({"states": )" + std::string(300, '[') + std::string(300, ']') + "}",
         "bad.json: nested deeper than 200 levels at line 1, column 211"},
    };
    // The checks are EXPECTs and print the JSON, so one wrong message does not hide the cases
    // after it.
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(ParseAnimatorController(c.json, "bad.json", error)) << c.json;
        EXPECT_EQ(error, c.error) << c.json;
    }
}

TEST(ControllerFile, LoadsAsAnAssetAndDrivesAnAnimator) {
    // The process id keeps test runs going on at the same time out of each other's directory.
    auto root = std::filesystem::temp_directory_path() / ("wp_anim_" + std::to_string(::getpid()));
    std::filesystem::create_directories(root / "anim");
    // The temporary stream closes at the end of the statement, so the text is fully on disk before
    // the load below.
    std::ofstream(root / "anim" / "wolf.json") << kGood;
    Assets::SetContentRoot(root.string());
    RegisterAnimComponents();
    // Registered ahead of the load because the Idle state in wolf.json refers to the hook by this
    // name.
    RegisterStateHook<TestHook>("TestHook");

    Asset<AnimatorController> asset;
    std::string error;
    ASSERT_TRUE(Assets::Load("controller", "anim/wolf.json", asset, error)) << error;
    EXPECT_FALSE(Assets::Load("controller", "anim/missing.json", asset, error));
    EXPECT_EQ(error, root.string() + "/anim/missing.json: no such file");
    // Loaded again because the failed load above was given the same asset variable; the rest of
    // the test then does not depend on what a failure leaves in it.
    ASSERT_TRUE(Assets::Load("controller", "anim/wolf.json", asset, error));

    Scene scene;
    auto* anim = scene.CreateObject("Deer")->AddComponent<Animator>();
    anim->controller = asset;
    // Cleared just before the first step, so the count covers only this animator entering its
    // default state, Idle.
    gHookEntries = 0;
    scene.Step(0.02f);
    EXPECT_EQ(gHookEntries, 1);
    EXPECT_EQ(anim->GetInteger("RandomIdle"), 1);
    // Meets the Idle to Walk condition. Grounded is still true by default, so the any-state
    // transition back to Idle stays out of the way.
    anim->SetInteger("State", 1);
    scene.Step(0.02f);
    // The new state is current as soon as the transition starts; the blend of 0.25 is far from
    // over after a step of 0.02.
    EXPECT_EQ(anim->CurrentState(), "Walk");
    EXPECT_TRUE(anim->IsInTransition());

    // Later tests in the same process would otherwise look for content in the directory removed
    // next.
    Assets::SetContentRoot("content");
    std::filesystem::remove_all(root);
}

}  // namespace
