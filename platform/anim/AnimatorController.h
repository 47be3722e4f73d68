#pragma once
// An animator controller: the data of one state machine, shared by every
// animator that uses it. Parameters, states (each playing one clip), the
// transitions between them and the state the machine starts in.
//
// Build one in code with the Add* helpers, or load it from a JSON file
// (asset kind "controller"; see LoadAnimatorController for the format).

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/ComponentType.h"

namespace wp {

enum class ParameterType { Int, Float, Bool };

struct AnimatorParameter {
    std::string name;
    ParameterType type = ParameterType::Int;
    float defaultValue = 0;  // ints and bools are stored as floats (bool: 0 or 1)
};

// An operation called by name on the animator's object when the clip passes `time`.
struct AnimationEvent {
    float time = 0;  // seconds into the clip, 0 .. length
    std::string op;
    OpArg arg;
};

struct AnimationClip {
    std::string name;
    float length = 1;  // seconds at speed 1; always > 0
    bool loop = false;
    float speed = 1;  // playback rate; 2 plays the clip in half its length
    std::vector<AnimationEvent> events;  // sorted by time
};

struct AnimatorState {
    std::string name;
    AnimationClip clip;
    std::vector<std::string> hooks;  // state hook names (see StateHook.h), run on entry
};

enum class ConditionOp { Equals, NotEquals, Greater, Less };

struct TransitionCondition {
    int parameter = 0;  // index into parameters
    ConditionOp op = ConditionOp::Equals;
    float value = 0;
};

struct AnimatorTransition {
    int from = -1;  // state index; -1 for a transition from any state
    int to = 0;
    std::vector<TransitionCondition> conditions;  // all must hold
    // With an exit time the transition also waits until the state's normalised
    // time reaches `exitTime` (on a looping clip with exitTime < 1: each pass).
    bool hasExitTime = false;
    float exitTime = 1;
    float duration = 0;              // blend time in seconds; 0 switches at once
    bool canTransitionToSelf = false;  // any-state transitions only
};

class AnimatorController {
public:
    static constexpr const char* kAssetKind = "controller";

    std::string name;  // file path for loaded controllers, for error lines
    std::vector<AnimatorParameter> parameters;
    std::vector<AnimatorState> states;
    std::vector<AnimatorTransition> transitions;
    int defaultState = 0;

    // Builders for controllers written in code; each returns the new index.
    int AddParameter(std::string paramName, ParameterType type, float defaultValue = 0);
    int AddState(std::string stateName, AnimationClip clip, std::vector<std::string> hooks = {});
    // Returns the transition so its conditions and timing can be filled in.
    AnimatorTransition& AddTransition(std::string_view from, std::string_view to);
    AnimatorTransition& AddAnyStateTransition(std::string_view to);
    // Adds a condition on a parameter by name to `t`.
    void AddCondition(AnimatorTransition& t, std::string_view parameter, ConditionOp op, float value);

    int FindParameter(std::string_view paramName) const;  // -1 when missing
    int FindState(std::string_view stateName) const;      // -1 when missing

    // Checks indices, clip lengths and that every transition can end; "" when valid.
    std::string Validate() const;
};

// Parses a controller from JSON text; `fileName` names the file in errors.
// Returns nullptr and fills `error` with the first problem, one line in the
// format of every content file ("<file>: <JSON pointer>: expected ...", see
// platform/core/Json.h) on bad input. A member the format does not know is a
// problem too, so a misspelt one never goes unnoticed.
//
//   {
//     "parameters": [{"name": "State", "type": "int", "default": 0},
//                    {"name": "Forward", "type": "float"}, {"name": "Grounded", "type": "bool"}],
//     "defaultState": "Idle",
//     "states": [{"name": "Idle", "hooks": ["RandomNumber"],
//                 "clip": {"name": "idle", "length": 2, "loop": true, "speed": 1,
//                          "events": [{"time": 0.4, "op": "NewEvent", "arg": 1}]}}],
//     "transitions": [{"from": "Idle", "to": "Walk", "duration": 0.1,
//                      "exitTime": 0.9,   // optional
//                      "conditions": [{"parameter": "State", "op": "equals", "value": 1}]}],
//     "anyStateTransitions": [{"to": "Death", "canTransitionToSelf": false, "conditions": [...]}]
//   }
//
// Condition ops: "equals", "notEquals" (int and bool), "greater", "less" (int and float).
std::shared_ptr<AnimatorController> ParseAnimatorController(std::string_view json, const std::string& fileName,
                                                            std::string& error);
// Reads the file at `path` (Files.h: a regular file of at most 64 MB) and parses it.
std::shared_ptr<AnimatorController> LoadAnimatorController(const std::string& path, std::string& error);

// Registers the "controller" asset loader and the content kind of files named
// *.controller.json for the content check (called by RegisterAnimComponents).
void RegisterControllerLoader();

}  // namespace wp
