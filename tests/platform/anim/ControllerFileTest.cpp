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

int gHookEntries = 0;
class TestHook : public StateHook {
    void OnStateEnter(Animator&) override { ++gHookEntries; }
};

TEST(ControllerFile, ParsesEveryPart) {
    std::string error;
    auto c = ParseAnimatorController(kGood, "good.json", error);
    ASSERT_TRUE(c) << error;
    ASSERT_EQ(c->parameters.size(), 4u);
    EXPECT_EQ(c->parameters[1].defaultValue, 1);
    EXPECT_EQ(c->parameters[3].type, ParameterType::Bool);
    EXPECT_EQ(c->states[c->defaultState].name, "Idle");
    const AnimationClip& idle = c->states[1].clip;
    EXPECT_EQ(idle.speed, 2);
    ASSERT_EQ(idle.events.size(), 2u);
    EXPECT_EQ(idle.events[0].time, 0.5f) << "events are kept in time order";
    EXPECT_EQ(std::get<int>(idle.events[0].arg), 3);
    EXPECT_EQ(std::get<std::string>(idle.events[1].arg), "left");
    ASSERT_EQ(c->transitions.size(), 3u);
    EXPECT_FALSE(c->transitions[0].hasExitTime);
    EXPECT_EQ(c->transitions[0].duration, 0.25f);
    EXPECT_TRUE(c->transitions[1].hasExitTime);
    EXPECT_EQ(c->transitions[1].exitTime, 0.75f);
    EXPECT_EQ(c->transitions[2].from, -1);
}

TEST(ControllerFile, BadInputNamesFileAndField) {
    struct Case {
        const char* json;
        const char* error;
    };
    const Case cases[] = {
        {"{", "bad.json: (file): not valid JSON"},
        {"[]", "bad.json: (file): must be a JSON object"},
        {R"({"states": []})", "bad.json: states: needs at least one state"},
        {R"({"states": [{"clip": {}}]})", "bad.json: states[0].name: missing"},
        {R"({"states": [{"name": "A", "clip": {"length": 0}}]})", "bad.json: states[0].clip.length: must be above 0"},
        {R"({"states": [{"name": "A", "clip": {"length": 1, "events": [{"time": 2, "op": "X"}]}}]})",
         "bad.json: states[0].clip.events[0].time: must lie within the clip's length"},
        {R"({"states": [{"name": "A"}, {"name": "A"}]})", "bad.json: states[1].name: duplicate 'A'"},
        {R"({"states": [{"name": "A"}], "defaultState": "B"})", "bad.json: defaultState: unknown state 'B'"},
        {R"({"parameters": [{"name": "P", "type": "double"}], "states": [{"name": "A"}]})",
         "bad.json: parameters[0].type: unknown type 'double' (int, float, bool)"},
        {R"({"parameters": [{"name": "P", "default": 1.5}], "states": [{"name": "A"}]})",
         "bad.json: parameters[0].default: must be a whole number"},
        {R"({"states": [{"name": "A"}], "transitions": [{"from": "A", "to": "C", "exitTime": 1}]})",
         "bad.json: transitions[0].to: unknown state 'C'"},
        {R"({"states": [{"name": "A"}], "transitions": [{"from": "A", "to": "A",
            "conditions": [{"parameter": "Q", "op": "equals", "value": 1}]}]})",
         "bad.json: transitions[0].conditions[0].parameter: unknown parameter 'Q'"},
        {R"({"parameters": [{"name": "P"}], "states": [{"name": "A"}], "transitions": [{"from": "A", "to": "A",
            "conditions": [{"parameter": "P", "op": "bigger", "value": 1}]}]})",
         "bad.json: transitions[0].conditions[0].op: unknown op 'bigger' (equals, notEquals, greater, less)"},
        {R"({"parameters": [{"name": "F", "type": "float"}], "states": [{"name": "A"}], "transitions": [{"from": "A",
            "to": "A", "conditions": [{"parameter": "F", "op": "equals", "value": 1}]}]})",
         "bad.json: transition 0: float parameter 'F' can only be compared with greater or less"},
        {R"({"states": [{"name": "A"}, {"name": "B"}], "transitions": [{"from": "A", "to": "B"}]})",
         "bad.json: transition 0: needs a condition or an exit time"},
        {R"({"states": [{"name": "A", "hooks": [3]}]})", "bad.json: states[0].hooks[0]: must be a string"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(ParseAnimatorController(c.json, "bad.json", error)) << c.json;
        EXPECT_EQ(error, c.error) << c.json;
    }
}

TEST(ControllerFile, LoadsAsAnAssetAndDrivesAnAnimator) {
    auto root = std::filesystem::temp_directory_path() / ("wp_anim_" + std::to_string(::getpid()));
    std::filesystem::create_directories(root / "anim");
    std::ofstream(root / "anim" / "wolf.json") << kGood;
    Assets::SetContentRoot(root.string());
    RegisterAnimComponents();
    RegisterStateHook<TestHook>("TestHook");

    Asset<AnimatorController> asset;
    std::string error;
    ASSERT_TRUE(Assets::Load("controller", "anim/wolf.json", asset, error)) << error;
    EXPECT_FALSE(Assets::Load("controller", "anim/missing.json", asset, error));
    EXPECT_NE(error.find("missing.json: cannot open the file"), std::string::npos) << error;
    ASSERT_TRUE(Assets::Load("controller", "anim/wolf.json", asset, error));

    Scene scene;
    auto* anim = scene.CreateObject("Deer")->AddComponent<Animator>();
    anim->controller = asset;
    gHookEntries = 0;
    scene.Step(0.02f);
    EXPECT_EQ(gHookEntries, 1);
    EXPECT_EQ(anim->GetInteger("RandomIdle"), 1);
    anim->SetInteger("State", 1);
    scene.Step(0.02f);
    EXPECT_EQ(anim->CurrentState(), "Walk");
    EXPECT_TRUE(anim->IsInTransition());

    Assets::SetContentRoot("content");
    std::filesystem::remove_all(root);
}

}  // namespace
