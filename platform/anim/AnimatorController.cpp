#include "platform/anim/AnimatorController.h"

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/core/Assets.h"

namespace wp {

int AnimatorController::AddParameter(std::string paramName, ParameterType type, float defaultValue) {
    parameters.push_back({std::move(paramName), type, defaultValue});
    return static_cast<int>(parameters.size()) - 1;
}

int AnimatorController::AddState(std::string stateName, AnimationClip clip, std::vector<std::string> hooks) {
    std::sort(clip.events.begin(), clip.events.end(),
              [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
    states.push_back({std::move(stateName), std::move(clip), std::move(hooks)});
    return static_cast<int>(states.size()) - 1;
}

AnimatorTransition& AnimatorController::AddTransition(std::string_view from, std::string_view to) {
    AnimatorTransition t;
    t.from = FindState(from);
    t.to = FindState(to);
    transitions.push_back(t);
    return transitions.back();
}

AnimatorTransition& AnimatorController::AddAnyStateTransition(std::string_view to) {
    AnimatorTransition t;
    t.from = -1;
    t.to = FindState(to);
    transitions.push_back(t);
    return transitions.back();
}

void AnimatorController::AddCondition(AnimatorTransition& t, std::string_view parameter, ConditionOp op,
                                      float value) {
    t.conditions.push_back({FindParameter(parameter), op, value});
}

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

std::string AnimatorController::Validate() const {
    const int stateCount = static_cast<int>(states.size());
    if (stateCount == 0) return "a controller needs at least one state";
    if (defaultState < 0 || defaultState >= stateCount) return "the default state is not one of the states";
    for (const AnimatorState& s : states) {
        if (!(s.clip.length > 0)) return "state '" + s.name + "': clip length must be above 0";
        if (!(s.clip.speed >= 0)) return "state '" + s.name + "': clip speed must not be negative";
    }
    for (size_t i = 0; i < transitions.size(); ++i) {
        const AnimatorTransition& t = transitions[i];
        std::string where = "transition " + std::to_string(i);
        if (t.from < -1 || t.from >= stateCount) return where + ": unknown source state";
        if (t.to < 0 || t.to >= stateCount) return where + ": unknown target state";
        // Without either the transition would fire every frame.
        if (t.conditions.empty() && !t.hasExitTime) return where + ": needs a condition or an exit time";
        if (t.duration < 0) return where + ": duration must not be negative";
        for (const TransitionCondition& c : t.conditions) {
            if (c.parameter < 0 || c.parameter >= static_cast<int>(parameters.size()))
                return where + ": condition on an unknown parameter";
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

using nlohmann::json;

// Small readers that name the field on failure; each returns false with `error` set.
struct Reader {
    const std::string& file;
    std::string& error;

    bool Fail(const std::string& field, const std::string& problem) {
        error = file + ": " + field + ": " + problem;
        return false;
    }
    bool String(const json& j, const char* key, const std::string& field, std::string& out, bool required) {
        auto it = j.find(key);
        if (it == j.end()) return required ? Fail(field + "." + key, "missing") : true;
        if (!it->is_string()) return Fail(field + "." + key, "must be a string");
        out = it->get<std::string>();
        return true;
    }
    bool Number(const json& j, const char* key, const std::string& field, float& out) {
        auto it = j.find(key);
        if (it == j.end()) return true;
        if (!it->is_number()) return Fail(field + "." + key, "must be a number");
        out = it->get<float>();
        return true;
    }
    bool Bool(const json& j, const char* key, const std::string& field, bool& out) {
        auto it = j.find(key);
        if (it == j.end()) return true;
        if (!it->is_boolean()) return Fail(field + "." + key, "must be true or false");
        out = it->get<bool>();
        return true;
    }
    bool Array(const json& j, const char* key, const std::string& field, const json*& out) {
        static const json empty = json::array();
        auto it = j.find(key);
        out = &empty;
        if (it == j.end()) return true;
        if (!it->is_array()) return Fail(field + "." + key, "must be an array");
        out = &*it;
        return true;
    }
};

bool ParseValue(Reader& r, const json& v, ParameterType type, const std::string& field, float& out) {
    if (type == ParameterType::Bool) {
        if (!v.is_boolean()) return r.Fail(field, "must be true or false");
        out = v.get<bool>() ? 1.f : 0.f;
    } else if (type == ParameterType::Int) {
        if (!v.is_number_integer()) return r.Fail(field, "must be a whole number");
        out = static_cast<float>(v.get<int>());
    } else {
        if (!v.is_number()) return r.Fail(field, "must be a number");
        out = v.get<float>();
    }
    return true;
}

bool ParseClip(Reader& r, const json& j, const std::string& field, AnimationClip& clip) {
    if (!j.is_object()) return r.Fail(field, "must be an object");
    if (!r.String(j, "name", field, clip.name, false)) return false;
    if (!r.Number(j, "length", field, clip.length)) return false;
    if (!r.Bool(j, "loop", field, clip.loop)) return false;
    if (!r.Number(j, "speed", field, clip.speed)) return false;
    if (!(clip.length > 0)) return r.Fail(field + ".length", "must be above 0");
    if (!(clip.speed >= 0)) return r.Fail(field + ".speed", "must not be negative");
    const json* events;
    if (!r.Array(j, "events", field, events)) return false;
    for (size_t i = 0; i < events->size(); ++i) {
        const json& e = (*events)[i];
        std::string ef = field + ".events[" + std::to_string(i) + "]";
        if (!e.is_object()) return r.Fail(ef, "must be an object");
        AnimationEvent ev;
        if (!r.Number(e, "time", ef, ev.time) || !r.String(e, "op", ef, ev.op, true)) return false;
        if (ev.time < 0 || ev.time > clip.length) return r.Fail(ef + ".time", "must lie within the clip's length");
        if (ev.op.empty()) return r.Fail(ef + ".op", "must not be empty");
        if (auto a = e.find("arg"); a != e.end()) {
            if (a->is_string()) ev.arg = a->get<std::string>();
            else if (a->is_boolean()) ev.arg = a->get<bool>();
            else if (a->is_number_integer()) ev.arg = a->get<int>();
            else if (a->is_number()) ev.arg = a->get<float>();
            else return r.Fail(ef + ".arg", "must be a string, number or true/false");
        }
        clip.events.push_back(std::move(ev));
    }
    return true;
}

bool ParseTransition(Reader& r, const json& j, const std::string& field, bool anyState,
                     AnimatorController& c, AnimatorTransition& t) {
    if (!j.is_object()) return r.Fail(field, "must be an object");
    if (!anyState) {
        std::string from;
        if (!r.String(j, "from", field, from, true)) return false;
        t.from = c.FindState(from);
        if (t.from < 0) return r.Fail(field + ".from", "unknown state '" + from + "'");
    }
    std::string to;
    if (!r.String(j, "to", field, to, true)) return false;
    t.to = c.FindState(to);
    if (t.to < 0) return r.Fail(field + ".to", "unknown state '" + to + "'");
    if (j.contains("exitTime")) {
        t.hasExitTime = true;
        if (!r.Number(j, "exitTime", field, t.exitTime)) return false;
        if (t.exitTime < 0) return r.Fail(field + ".exitTime", "must not be negative");
    }
    if (!r.Number(j, "duration", field, t.duration)) return false;
    if (t.duration < 0) return r.Fail(field + ".duration", "must not be negative");
    if (!r.Bool(j, "canTransitionToSelf", field, t.canTransitionToSelf)) return false;
    const json* conditions;
    if (!r.Array(j, "conditions", field, conditions)) return false;
    for (size_t i = 0; i < conditions->size(); ++i) {
        const json& cj = (*conditions)[i];
        std::string cf = field + ".conditions[" + std::to_string(i) + "]";
        if (!cj.is_object()) return r.Fail(cf, "must be an object");
        std::string param, op;
        if (!r.String(cj, "parameter", cf, param, true) || !r.String(cj, "op", cf, op, true)) return false;
        TransitionCondition cond;
        cond.parameter = c.FindParameter(param);
        if (cond.parameter < 0) return r.Fail(cf + ".parameter", "unknown parameter '" + param + "'");
        if (op == "equals") cond.op = ConditionOp::Equals;
        else if (op == "notEquals") cond.op = ConditionOp::NotEquals;
        else if (op == "greater") cond.op = ConditionOp::Greater;
        else if (op == "less") cond.op = ConditionOp::Less;
        else return r.Fail(cf + ".op", "unknown op '" + op + "' (equals, notEquals, greater, less)");
        auto v = cj.find("value");
        if (v == cj.end()) return r.Fail(cf + ".value", "missing");
        ParameterType type = c.parameters[cond.parameter].type;
        // Ordered comparisons on ints take any number, as the threshold may lie between two values.
        ParameterType valueType = (type == ParameterType::Int && cond.op != ConditionOp::Equals &&
                                   cond.op != ConditionOp::NotEquals) ? ParameterType::Float : type;
        if (!ParseValue(r, *v, valueType, cf + ".value", cond.value)) return false;
        t.conditions.push_back(cond);
    }
    return true;
}

}  // namespace

std::shared_ptr<AnimatorController> ParseAnimatorController(std::string_view text, const std::string& fileName,
                                                            std::string& error) {
    Reader r{fileName, error};
    json j = json::parse(text, nullptr, false);
    if (j.is_discarded()) {
        r.Fail("(file)", "not valid JSON");
        return nullptr;
    }
    if (!j.is_object()) {
        r.Fail("(file)", "must be a JSON object");
        return nullptr;
    }
    auto c = std::make_shared<AnimatorController>();
    c->name = fileName;

    const json* list;
    if (!r.Array(j, "parameters", "", list)) return nullptr;
    for (size_t i = 0; i < list->size(); ++i) {
        const json& p = (*list)[i];
        std::string f = "parameters[" + std::to_string(i) + "]";
        if (!p.is_object()) return r.Fail(f, "must be an object"), nullptr;
        AnimatorParameter param;
        std::string type = "int";
        if (!r.String(p, "name", f, param.name, true) || !r.String(p, "type", f, type, false)) return nullptr;
        if (type == "int") param.type = ParameterType::Int;
        else if (type == "float") param.type = ParameterType::Float;
        else if (type == "bool") param.type = ParameterType::Bool;
        else return r.Fail(f + ".type", "unknown type '" + type + "' (int, float, bool)"), nullptr;
        if (c->FindParameter(param.name) >= 0) return r.Fail(f + ".name", "duplicate '" + param.name + "'"), nullptr;
        if (auto d = p.find("default"); d != p.end())
            if (!ParseValue(r, *d, param.type, f + ".default", param.defaultValue)) return nullptr;
        c->parameters.push_back(std::move(param));
    }

    if (!r.Array(j, "states", "", list)) return nullptr;
    if (list->empty()) return r.Fail("states", "needs at least one state"), nullptr;
    for (size_t i = 0; i < list->size(); ++i) {
        const json& s = (*list)[i];
        std::string f = "states[" + std::to_string(i) + "]";
        if (!s.is_object()) return r.Fail(f, "must be an object"), nullptr;
        std::string stateName;
        if (!r.String(s, "name", f, stateName, true)) return nullptr;
        if (c->FindState(stateName) >= 0) return r.Fail(f + ".name", "duplicate '" + stateName + "'"), nullptr;
        AnimationClip clip;
        clip.name = stateName;
        if (auto cj = s.find("clip"); cj != s.end())
            if (!ParseClip(r, *cj, f + ".clip", clip)) return nullptr;
        std::vector<std::string> hooks;
        const json* hookList;
        if (!r.Array(s, "hooks", f, hookList)) return nullptr;
        for (size_t h = 0; h < hookList->size(); ++h) {
            if (!(*hookList)[h].is_string())
                return r.Fail(f + ".hooks[" + std::to_string(h) + "]", "must be a string"), nullptr;
            hooks.push_back((*hookList)[h].get<std::string>());
        }
        c->AddState(std::move(stateName), std::move(clip), std::move(hooks));
    }

    std::string defaultName = c->states.front().name;
    if (!r.String(j, "defaultState", "", defaultName, false)) return nullptr;
    c->defaultState = c->FindState(defaultName);
    if (c->defaultState < 0) return r.Fail("defaultState", "unknown state '" + defaultName + "'"), nullptr;

    for (int pass = 0; pass < 2; ++pass) {
        const char* key = pass == 0 ? "transitions" : "anyStateTransitions";
        if (!r.Array(j, key, "", list)) return nullptr;
        for (size_t i = 0; i < list->size(); ++i) {
            AnimatorTransition t;
            if (!ParseTransition(r, (*list)[i], std::string(key) + "[" + std::to_string(i) + "]", pass == 1, *c, t))
                return nullptr;
            c->transitions.push_back(std::move(t));
        }
    }

    if (std::string problem = c->Validate(); !problem.empty()) {
        error = fileName + ": " + problem;
        return nullptr;
    }
    return c;
}

std::shared_ptr<AnimatorController> LoadAnimatorController(const std::string& path, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path + ": cannot open the file";
        return nullptr;
    }
    std::stringstream text;
    text << in.rdbuf();
    return ParseAnimatorController(text.str(), path, error);
}

void RegisterControllerLoader() {
    Assets::RegisterLoader(AnimatorController::kAssetKind,
                           [](const std::string& fullPath, std::string& error) -> std::shared_ptr<const void> {
                               return LoadAnimatorController(fullPath, error);
                           });
}

}  // namespace wp
