/*
 * Keeps one name-sorted table of component types and answers lookups of types, fields and
 * operations by name. TypeOf adds a type the first time it is asked for, so a name can be found
 * only after that. For calls by name, FindOp gives the operation, ConvertOpArg fits the argument
 * to it, and ReportUnknownOperation handles a name that has none.
 */
#include "platform/core/ComponentType.h"

#include <cassert>
#include <cstdio>
#include <map>

#include "platform/core/Log.h"

namespace wp {
namespace {

// Built on first use, so a type registered during static initialization still finds a constructed
// map.
std::map<std::string, const ComponentType*, std::less<>>& Registry() {
    static std::map<std::string, const ComponentType*, std::less<>> registry;
    return registry;
}

#ifdef NDEBUG
bool gAssertOnUnknown = false;
#else
bool gAssertOnUnknown = true;
#endif

}  // namespace

void ComponentType::VisitFields(Component& c, FieldVisitor& v) const {
    for (const FieldInfo& f : fields) f.visit(&c, v, f.name.c_str());
}

// Hexadecimal floating point loses no bits, so two doubles that differ in the last place give
// different text, which rounded decimals could hide.
std::string detail::ExactText(double v) {
    if (v == 0) v = 0;  // -0 and 0 alike
    char text[40];
    std::snprintf(text, sizeof text, "%a", v);
    return text;
}

void ComponentType::VisitState(Component& c, FieldVisitor& v) const {
    for (const FieldInfo& f : state) f.visit(&c, v, f.name.c_str());
}

const Operation* ComponentType::FindOp(std::string_view op) const {
    // The unordered map has no lookup by string_view, hence the temporary string.
    auto it = ops.find(std::string(op));
    return it == ops.end() ? nullptr : &it->second;
}

const FieldInfo* ComponentType::FindField(std::string_view field) const {
    for (const FieldInfo& f : fields)
        if (f.name == field) return &f;
    return nullptr;
}

// Stores the pointer without owning it; a second type of the same name replaces the first.
void ComponentRegistry::Add(const ComponentType* type) { Registry()[type->name] = type; }

const ComponentType* ComponentRegistry::Find(std::string_view name) {
    auto& r = Registry();
    auto it = r.find(name);
    return it == r.end() ? nullptr : it->second;
}

std::vector<const ComponentType*> ComponentRegistry::All() {
    std::vector<const ComponentType*> out;
    for (auto& [name, type] : Registry()) out.push_back(type);
    return out;
}

void SetAssertOnUnknownOperation(bool on) { gAssertOnUnknown = on; }
bool AssertOnUnknownOperation() { return gAssertOnUnknown; }

void ReportUnknownOperation(std::string_view component, std::string_view op) {
    std::string line = std::string(component) + " has no operation '" + std::string(op) + "'";
    // Logged before the assert, which may end the program.
    Log::Error(line);
    if (gAssertOnUnknown) {
        assert(false && "unknown operation called by name (see the error line above)");
    }
}

// On success `out` holds exactly the wanted alternative, which TypeBuilder's Invoke relies on in
// std::get. On failure `out` is left as it was. Int 3 becomes 3.0f for a float, but 3.5f is
// refused for an int.
bool ConvertOpArg(const OpArg& in, OpArgKind want, OpArg& out) {
    switch (want) {
        // Any argument given is dropped.
        case OpArgKind::None: out = std::monostate{}; return true;
        case OpArgKind::String:
            if (auto* s = std::get_if<std::string>(&in)) { out = *s; return true; }
            return false;
        case OpArgKind::Int:
            if (auto* i = std::get_if<int>(&in)) { out = *i; return true; }
            if (auto* b = std::get_if<bool>(&in)) { out = *b ? 1 : 0; return true; }
            return false;
        case OpArgKind::Float:
            if (auto* f = std::get_if<float>(&in)) { out = *f; return true; }
            if (auto* i = std::get_if<int>(&in)) { out = static_cast<float>(*i); return true; }
            return false;
        case OpArgKind::Bool:
            if (auto* b = std::get_if<bool>(&in)) { out = *b; return true; }
            if (auto* i = std::get_if<int>(&in)) { out = *i != 0; return true; }
            return false;
    }
    return false;
}

}  // namespace wp
