/*
 * Turns the JSON text of a controller file into an AnimatorController, and offers the Add* helpers
 * that build the same data in code. Loading reads the file, parses the JSON, walks it with the
 * Parse* functions and ends in Validate, which also suits controllers made by hand. Transitions
 * and conditions store indices instead of names, so states and parameters have to exist before
 * anything refers to them. Each Parse* step returns false at the first problem it meets; the
 * caller then gets that one message and no controller.
 */
#include "platform/anim/AnimatorController.h"

#include <algorithm>
#include <charconv>

#include "platform/core/Assets.h"
#include "platform/core/ContentFiles.h"
#include "platform/core/Files.h"
#include "platform/core/Json.h"

namespace wp {

int AnimatorController::AddParameter(std::string paramName, ParameterType type, float defaultValue) {
    parameters.push_back({std::move(paramName), type, defaultValue});
    return static_cast<int>(parameters.size()) - 1;
}

// Sorting here is what keeps AnimationClip's events in time order; Validate does not check it, so
// a state pushed straight into `states` must arrive sorted. std::sort is not stable, so events
// with equal times may swap places.
int AnimatorController::AddState(std::string stateName, AnimationClip clip, std::vector<std::string> hooks) {
    std::sort(clip.events.begin(), clip.events.end(),
              [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
    states.push_back({std::move(stateName), std::move(clip), std::move(hooks)});
    return static_cast<int>(states.size()) - 1;
}

// Both names are looked up now, so add the states first. An unknown `to` is stored as -1, which
// Validate reports. The reference points into the `transitions` vector and may dangle once another
// transition is added, so fill in conditions and timing before the next Add call.
AnimatorTransition& AnimatorController::AddTransition(std::string_view from, std::string_view to) {
    AnimatorTransition t;
    t.from = FindState(from);
    t.to = FindState(to);
    transitions.push_back(t);
    return transitions.back();
}

AnimatorTransition& AnimatorController::AddAnyStateTransition(std::string_view to) {
    AnimatorTransition t;
    // -1 marks a transition that may leave any state. The returned reference has the same short
    // life as AddTransition's.
    t.from = -1;
    t.to = FindState(to);
    transitions.push_back(t);
    return transitions.back();
}

// An unknown parameter name is stored as index -1 and shows up only in Validate. For a bool
// parameter, pass 0 or 1 as `value`, the form in which bools are stored.
void AnimatorController::AddCondition(AnimatorTransition& t, std::string_view parameter, ConditionOp op,
                                      float value) {
    t.conditions.push_back({FindParameter(parameter), op, value});
}

// Linear search in which the first match wins: if code adds two parameters of one name, the later
// one can't be reached by name.
int AnimatorController::FindParameter(std::string_view paramName) const {
    for (size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].name == paramName) return static_cast<int>(i);
    return -1;
}

int AnimatorController::FindState(std::string_view stateName) const {
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].name == stateName) return static_cast<int>(i);
    return -1;
}

// Stops at the first problem found. It changes nothing, so it can be run again after a controller
// built in code has been corrected.
std::string AnimatorController::Validate() const {
    const int stateCount = static_cast<int>(states.size());
    if (stateCount == 0) return "a controller needs at least one state";
    if (defaultState < 0 || defaultState >= stateCount) return "the default state is not one of the states";
    for (const AnimatorState& s : states) {
        // Written as a negated comparison so that NaN is refused too; `length <= 0` would be false
        // for NaN and let it through. The speed test below works the same way, but accepts 0.
        if (!(s.clip.length > 0)) return "state '" + s.name + "': clip length must be above 0";
        if (!(s.clip.speed >= 0)) return "state '" + s.name + "': clip speed must not be negative";
    }
    for (size_t i = 0; i < transitions.size(); ++i) {
        const AnimatorTransition& t = transitions[i];
        std::string where = "transition " + std::to_string(i);
        // -1 passes because it stands for any state; the target has no such special value. With
        // three states, `from` may be -1 to 2 and `to` 0 to 2.
        if (t.from < -1 || t.from >= stateCount) return where + ": unknown source state";
        if (t.to < 0 || t.to >= stateCount) return where + ": unknown target state";
        // Without either the transition would fire every frame.
        if (t.conditions.empty() && !t.hasExitTime) return where + ": needs a condition or an exit time";
        if (t.duration < 0) return where + ": duration must not be negative";
        for (const TransitionCondition& c : t.conditions) {
            if (c.parameter < 0 || c.parameter >= static_cast<int>(parameters.size()))
                return where + ": condition on an unknown parameter";
            // Indexing is valid only after the range check above. Int parameters match neither of
            // the two tests below, so they accept all four operators.
            ParameterType type = parameters[c.parameter].type;
            bool ordered = c.op == ConditionOp::Greater || c.op == ConditionOp::Less;
            if (type == ParameterType::Float && !ordered)
                return where + ": float parameter '" + parameters[c.parameter].name +
                       "' can only be compared with greater or less";
            if (type == ParameterType::Bool && ordered)
                return where + ": bool parameter '" + parameters[c.parameter].name +
                       "' can only be compared with equals or notEquals";
        }
    }
    return {};
}

namespace {

using json::Node;

// Both tables follow the order of their enums, ParameterType here and ConditionOp below. ReadEnum
// gets only the table and the variable, so a new enumerator needs its name at the same position.
const char* const kParameterTypes[] = {"int", "float", "bool"};
const char* const kConditionOps[] = {"equals", "notEquals", "greater", "less"};

// std::to_chars gives the shortest text that reads back as the same float: 0.4f becomes "0.4",
// where std::to_string gives "0.400000". It writes no terminating zero, so the string is cut at
// `res.ptr`.
std::string Short(float f) {
    char buf[32];
    auto res = std::to_chars(buf, buf + sizeof buf, f);
    return std::string(buf, res.ptr);
}

// `out` goes in holding the fallback and comes out as the float form in which every parameter type
// is stored: true becomes 1, the integer 3 becomes 3.0. Starting each local from `out` keeps the
// fallback when the member is absent.
bool ParseValue(const Node& v, ParameterType type, float& out) {
    if (type == ParameterType::Bool) {
        bool b = out != 0;
        if (!v.Read(b)) return false;
        out = b ? 1.f : 0.f;
    } else if (type == ParameterType::Int) {
        int i = static_cast<int>(out);
        if (!v.Read(i)) return false;
        // A float holds whole numbers exactly up to 16777216; beyond that, neighbouring ints can
        // share one value.
        out = static_cast<float>(i);
    } else {
        return v.Read(out);
    }
    return true;
}

bool ParseEvent(const Node& e, float length, AnimationEvent& ev) {
    if (!e.ExpectObject() || !e.OnlyMembers({"time", "op", "arg"})) return false;
    if (!e["time"].Read(ev.time) || !e["op"].Need(ev.op)) return false;
    // Both ends are allowed: in a clip of length 2, an event at 0 or at 2 passes and one at 2.5
    // fails.
    if (ev.time < 0 || ev.time > length)
        return e["time"].Fail("expected a time within the clip's length, 0 to " + Short(length) + ", got " +
                              json::Describe(e["time"].Get()));
    if (ev.op.empty()) return e["op"].Fail("expected an operation name, got \"\"");
    Node a = e["arg"];
    if (!a.Present()) return true;
    const json::Value& v = a.Get();
    // The JSON type picks the argument's type. The integer test has to precede is_number, which is
    // true for integers as well: 1 arrives as an int, 1.5 as a float.
    if (v.is_string()) ev.arg = v.get<std::string>();
    else if (v.is_boolean()) ev.arg = v.get<bool>();
    else if (v.is_number_integer()) {
        int i = 0;
        if (!a.Read(i)) return false;
        ev.arg = i;
    } else if (v.is_number()) {
        float f = 0;
        if (!a.Read(f)) return false;
        ev.arg = f;
    } else {
        return a.Fail("expected a string, a number or true/false, got " + json::Describe(v));
    }
    return true;
}

// `clip` comes in with its defaults, and with the state's name already set by ParseStates, so
// members left out keep those values: length 1, speed 1, no loop.
bool ParseClip(const Node& j, AnimationClip& clip) {
    if (!j.ExpectObject() || !j.OnlyMembers({"name", "length", "loop", "speed", "events"})) return false;
    if (!j["name"].Read(clip.name) || !j["length"].Read(clip.length) || !j["loop"].Read(clip.loop) ||
        !j["speed"].Read(clip.speed))
        return false;
    // The length has to be settled before the events are read, since ParseEvent measures each time
    // against it.
    if (!(clip.length > 0)) return j["length"].Fail("expected a length above 0 seconds, got " + json::Describe(j["length"].Get()));
    if (!(clip.speed >= 0)) return j["speed"].Fail("expected a speed of 0 or more, got " + json::Describe(j["speed"].Get()));
    Node events = j["events"];
    if (!events.ExpectArray()) return false;
    for (size_t i = 0; i < events.Size(); ++i) {
        AnimationEvent ev;
        if (!ParseEvent(events[i], clip.length, ev)) return false;
        // Events are kept in file order here; AddState sorts them when the state is added.
        clip.events.push_back(std::move(ev));
    }
    return true;
}

// A state's name as a member: false with "no state ..." when there is none of that name.
bool StateIndex(const Node& n, const AnimatorController& c, int& out) {
    std::string name;
    if (!n.Need(name)) return false;
    // A missing name must fail here, because a -1 left in a transition's `from` would mean any
    // state.
    out = c.FindState(name);
    return out >= 0 || n.Fail("no state " + json::Describe(json::Value(name)));
}

// The parameter is resolved first, as its type decides which operators are allowed and how the
// value is read.
bool ParseCondition(const Node& cj, const AnimatorController& c, TransitionCondition& cond) {
    if (!cj.ExpectObject() || !cj.OnlyMembers({"parameter", "op", "value"})) return false;
    std::string param;
    if (!cj["parameter"].Need(param)) return false;
    cond.parameter = c.FindParameter(param);
    if (cond.parameter < 0) return cj["parameter"].Fail("no parameter " + json::Describe(json::Value(param)));
    // Required() comes first because `cond.op` already holds Equals, and a forgotten "op" must not
    // pass as that.
    if (!cj["op"].Required() || !cj["op"].ReadEnum(kConditionOps, cond.op)) return false;
    if (!cj["value"].Required()) return false;
    ParameterType type = c.parameters[cond.parameter].type;
    // Ordered comparisons on ints take any number, as the threshold may lie between two values.
    bool ordered = cond.op == ConditionOp::Greater || cond.op == ConditionOp::Less;
    // Validate has the same two rules, but failing here ties the message to the "op" member in the
    // file.
    if (type == ParameterType::Float && !ordered)
        return cj["op"].Fail("a float parameter can only be compared with greater or less");
    if (type == ParameterType::Bool && ordered)
        return cj["op"].Fail("a bool parameter can only be compared with equals or notEquals");
    // For an int parameter, "greater" with 1.5 is read as a float and keeps its 1.5, so 2 is the
    // first value above it. With "equals" the value is read as an int.
    ParameterType valueType = type == ParameterType::Int && ordered ? ParameterType::Float : type;
    return ParseValue(cj["value"], valueType, cond.value);
}

// For an any-state transition `t.from` is never read and keeps its default of -1. The two member
// lists differ so that "from" there, or "canTransitionToSelf" on an ordinary transition, is
// reported as unknown.
bool ParseTransition(const Node& j, bool anyState, AnimatorController& c, AnimatorTransition& t) {
    if (!j.ExpectObject()) return false;
    if (anyState ? !j.OnlyMembers({"to", "exitTime", "duration", "canTransitionToSelf", "conditions"})
                 : !j.OnlyMembers({"from", "to", "exitTime", "duration", "conditions"}))
        return false;
    if (!anyState && !StateIndex(j["from"], c, t.from)) return false;
    if (!StateIndex(j["to"], c, t.to)) return false;
    // Presence alone turns the exit time on, so an explicit 0 counts too. The value can't tell,
    // since `exitTime` is 1 by default.
    if (j["exitTime"].Present()) {
        t.hasExitTime = true;
        if (!j["exitTime"].Read(t.exitTime)) return false;
        if (t.exitTime < 0) return j["exitTime"].Fail("expected an exit time of 0 or more, got " + json::Describe(j["exitTime"].Get()));
    }
    if (!j["duration"].Read(t.duration) || !j["canTransitionToSelf"].Read(t.canTransitionToSelf)) return false;
    if (t.duration < 0) return j["duration"].Fail("expected a duration of 0 or more, got " + json::Describe(j["duration"].Get()));
    Node conditions = j["conditions"];
    if (!conditions.ExpectArray()) return false;
    for (size_t i = 0; i < conditions.Size(); ++i) {
        TransitionCondition cond;
        if (!ParseCondition(conditions[i], c, cond)) return false;
        t.conditions.push_back(cond);
    }
    if (t.conditions.empty() && !t.hasExitTime)
        return j.Fail("expected conditions or an exit time: without either the transition fires every frame");
    return true;
}

bool ParseParameters(const Node& list, AnimatorController& c) {
    if (!list.ExpectArray()) return false;
    for (size_t i = 0; i < list.Size(); ++i) {
        Node p = list[i];
        AnimatorParameter param;
        if (!p.ExpectObject() || !p.OnlyMembers({"name", "type", "default"})) return false;
        if (!p["name"].Need(param.name) || !p["type"].ReadEnum(kParameterTypes, param.type)) return false;
        // `param` is not in the list yet, so a match means an earlier entry has the name. Later
        // lookups by name therefore have one possible result.
        if (c.FindParameter(param.name) >= 0)
            return p["name"].Fail("a second parameter " + json::Describe(json::Value(param.name)));
        // The type must be known by now, as it decides how the default is read. Without a
        // "default" the parameter starts at 0.
        if (!ParseValue(p["default"], param.type, param.defaultValue)) return false;
        c.parameters.push_back(std::move(param));
    }
    return true;
}

bool ParseStates(const Node& list, AnimatorController& c) {
    // Unlike the other lists, this one has to be present and non-empty: the machine needs a state
    // to start in.
    if (!list.Required() || !list.ExpectArray()) return false;
    if (list.Size() == 0) return list.Fail("expected at least one state, got an array of 0");
    for (size_t i = 0; i < list.Size(); ++i) {
        Node s = list[i];
        if (!s.ExpectObject() || !s.OnlyMembers({"name", "clip", "hooks"})) return false;
        std::string stateName;
        if (!s["name"].Need(stateName)) return false;
        if (c.FindState(stateName) >= 0)
            return s["name"].Fail("a second state " + json::Describe(json::Value(stateName)));
        AnimationClip clip;
        // A clip without its own "name" takes the state's; ParseClip overwrites this when one is
        // given.
        clip.name = stateName;
        if (!ParseClip(s["clip"], clip)) return false;
        std::vector<std::string> hooks;
        Node hookList = s["hooks"];
        if (!hookList.ExpectArray()) return false;
        for (size_t h = 0; h < hookList.Size(); ++h) {
            std::string hook;
            if (!hookList[h].Read(hook)) return false;
            hooks.push_back(std::move(hook));
        }
        // Goes through AddState for its sorting of the clip's events. `stateName` can be moved
        // from now that the clip has its copy.
        c.AddState(std::move(stateName), std::move(clip), std::move(hooks));
    }
    return true;
}

bool ParseController(const Node& root, AnimatorController& c) {
    if (!root.ExpectObject() ||
        !root.OnlyMembers({"parameters", "defaultState", "states", "transitions", "anyStateTransitions"}))
        return false;
    // Parameters and states come before the transitions whatever their order in the file, since
    // transitions look both up by name.
    if (!ParseParameters(root["parameters"], c) || !ParseStates(root["states"], c)) return false;
    // The first state is the default unless "defaultState" names another.
    c.defaultState = 0;
    if (root["defaultState"].Present() && !StateIndex(root["defaultState"], c, c.defaultState)) return false;
    // Pass 0 reads the ordinary transitions and pass 1 the any-state ones, so in `c.transitions`
    // the ordinary ones stand first, even if the file lists them last.
    for (int pass = 0; pass < 2; ++pass) {
        Node list = root[pass == 0 ? "transitions" : "anyStateTransitions"];
        if (!list.ExpectArray()) return false;
        for (size_t i = 0; i < list.Size(); ++i) {
            AnimatorTransition t;
            if (!ParseTransition(list[i], pass == 1, c, t)) return false;
            c.transitions.push_back(std::move(t));
        }
    }
    return true;
}

}  // namespace

std::shared_ptr<AnimatorController> ParseAnimatorController(std::string_view text, const std::string& fileName,
                                                            std::string& error) {
    json::Value doc;
    if (!json::Parse(text, fileName, doc, error)) return nullptr;
    auto c = std::make_shared<AnimatorController>();
    c->name = fileName;
    json::Problems problems(fileName);
    // `problems` gathers what the nodes report, and its first entry becomes the error. The
    // half-filled controller is dropped on return.
    if (!ParseController(json::Node(problems, doc), *c)) {
        error = problems.First();
        return nullptr;
    }
    // Last check on the finished data, by the same rules as for controllers built in code. Its
    // messages name a state or transition instead of a place in the JSON, hence the empty pointer.
    if (std::string problem = c->Validate(); !problem.empty()) {
        error = json::Message(fileName, "", problem);
        return nullptr;
    }
    return c;
}

// The file is opened by `path`, while errors and the controller's `name` use the form ShownPath
// returns.
std::shared_ptr<AnimatorController> LoadAnimatorController(const std::string& path, std::string& error) {
    std::string text, problem;
    if (!ReadWholeFile(path, kMaxContentFileBytes, text, problem)) {
        error = json::Message(ShownPath(path), "", problem);
        return nullptr;
    }
    return ParseAnimatorController(text, ShownPath(path), error);
}

void RegisterControllerLoader() {
    // The shared_ptr converts to one of const void and still destroys an AnimatorController. On
    // failure it is null and `error` holds the reason.
    Assets::RegisterLoader(AnimatorController::kAssetKind,
                           [](const std::string& fullPath, std::string& error) -> std::shared_ptr<const void> {
                               return LoadAnimatorController(fullPath, error);
                           });
    // The content check does a full load and drops the result, keeping only the error. A file adds
    // at most one problem per run, because loading stops at the first. The path goes through
    // Assets::Resolve here, whereas the loader above is handed a full path.
    ContentFiles::Register({"animator controller", "animator controllers",
                            [](std::string_view path) { return path.ends_with(".controller.json"); },
                            [](const std::string& path, std::vector<std::string>& problems) {
                                std::string error;
                                if (!LoadAnimatorController(Assets::Resolve(path), error)) problems.push_back(error);
                            }});
}

}  // namespace wp
