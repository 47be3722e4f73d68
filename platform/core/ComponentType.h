#pragma once
// Component types: the registry of every component's name, factory, fields and
// named operations. Scene files create components by name; scheduled calls,
// timed sequences, animation events, host messages and interface bindings call
// operations by name.
//
// A component class says WP_COMPONENT(Name) in its body and may describe itself:
//
//     static void Describe(wp::TypeBuilder<Creature>& t) {
//         t.Field("walkSpeed", &Creature::walkSpeed);
//         t.Op("Idle", &Creature::Idle);          // void Idle()
//         t.Op("GetDamage", &Creature::Hit);      // void Hit(int), one argument at most
//         t.Sequence("Wander", &Creature::Wander); // wp::Sequence Wander()
//     }

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <unordered_map>
#include <variant>
#include <vector>

#include "platform/core/Fields.h"
#include "platform/core/Sequence.h"

namespace wp {

class Component;

// The one optional argument of an operation called by name.
using OpArg = std::variant<std::monostate, std::string, int, float, bool>;
enum class OpArgKind { None, String, Int, Float, Bool };

struct Operation {
    OpArgKind arg = OpArgKind::None;
    // Exactly one of these is set.
    std::function<void(Component&, const OpArg&)> call;
    std::function<wp::Sequence(Component&, const OpArg&)> sequence;
};

class ComponentType {
public:
    std::string name;
    std::function<std::unique_ptr<Component>()> create;  // empty for abstract types
    std::vector<FieldInfo> fields;                        // base type's first
    std::unordered_map<std::string, Operation> ops;       // includes the base type's

    void VisitFields(Component& c, FieldVisitor& v) const;
    const Operation* FindOp(std::string_view op) const;
    const FieldInfo* FindField(std::string_view field) const;
};

namespace ComponentRegistry {
void Add(const ComponentType* type);
const ComponentType* Find(std::string_view name);
std::vector<const ComponentType*> All();
}  // namespace ComponentRegistry

// In debug builds an unknown operation name asserts; in release (and in tests
// that turn this off) it logs one error line naming component and operation.
void SetAssertOnUnknownOperation(bool on);
bool AssertOnUnknownOperation();
void ReportUnknownOperation(std::string_view component, std::string_view op);
// Converts an argument to the kind the operation takes (an int for a float, ...).
bool ConvertOpArg(const OpArg& in, OpArgKind want, OpArg& out);

template <class T>
const ComponentType& TypeOf();

template <class T>
class TypeBuilder : public FieldBuilder<T> {
public:
    explicit TypeBuilder(ComponentType& type) : FieldBuilder<T>(type.fields), type_(type) {}

    // Inherit fields and operations of a described base component.
    template <class B>
    TypeBuilder& Base() {
        static_assert(std::is_base_of_v<B, T>);
        const ComponentType& base = TypeOf<B>();
        type_.fields.insert(type_.fields.begin(), base.fields.begin(), base.fields.end());
        for (auto& [n, op] : base.ops) type_.ops.emplace(n, op);
        return *this;
    }

    // The fields of a record R that the component derives from (after
    // Component), listed as its own: the same values can then also live in a
    // file of their own, as a data asset (Assets::RegisterRecordKind<R>).
    template <class R>
    TypeBuilder& RecordBase() {
        static_assert(std::is_base_of_v<R, T> && !std::is_base_of_v<Component, R>);
        for (const FieldInfo& f : RecordFields<R>())
            this->out_->push_back({f.name,
                                   [visit = f.visit](void* owner, FieldVisitor& v, const char* n) {
                                       visit(static_cast<R*>(static_cast<T*>(owner)), v, n);
                                   },
                                   f.range});
        return *this;
    }

    template <class R, class... A>
    TypeBuilder& Op(const char* name, R (T::*fn)(A...)) {
        static_assert(sizeof...(A) <= 1, "operations called by name take at most one argument");
        Operation op;
        op.arg = ArgKind<A...>();
        op.call = [fn](Component& c, const OpArg& a) { Invoke(static_cast<T&>(c), fn, a); };
        type_.ops[name] = std::move(op);
        return *this;
    }

    template <class... A>
    TypeBuilder& Sequence(const char* name, wp::Sequence (T::*fn)(A...)) {
        static_assert(sizeof...(A) <= 1, "sequences started by name take at most one argument");
        Operation op;
        op.arg = ArgKind<A...>();
        op.sequence = [fn](Component& c, const OpArg& a) { return Invoke(static_cast<T&>(c), fn, a); };
        type_.ops[name] = std::move(op);
        return *this;
    }

private:
    template <class... A>
    static OpArgKind ArgKind() {
        if constexpr (sizeof...(A) == 0) {
            return OpArgKind::None;
        } else {
            using P = std::remove_cvref_t<std::tuple_element_t<0, std::tuple<A...>>>;
            if constexpr (std::is_same_v<P, std::string> || std::is_same_v<P, std::string_view>)
                return OpArgKind::String;
            else if constexpr (std::is_same_v<P, int>) return OpArgKind::Int;
            else if constexpr (std::is_same_v<P, float>) return OpArgKind::Float;
            else if constexpr (std::is_same_v<P, bool>) return OpArgKind::Bool;
            else static_assert(sizeof(P) == 0, "argument must be string, int, float or bool");
        }
    }

    template <class F>
    static auto Invoke(T& self, F fn, const OpArg& a) {
        using Traits = FnTraits<F>;
        if constexpr (Traits::arity == 0) {
            return (self.*fn)();
        } else {
            using P = typename Traits::Arg;
            if constexpr (std::is_same_v<P, std::string_view>) return (self.*fn)(std::get<std::string>(a));
            else return (self.*fn)(std::get<P>(a));
        }
    }

    template <class F>
    struct FnTraits;
    template <class R>
    struct FnTraits<R (T::*)()> {
        static constexpr int arity = 0;
    };
    template <class R, class A>
    struct FnTraits<R (T::*)(A)> {
        static constexpr int arity = 1;
        using Arg = std::remove_cvref_t<A>;
    };

    ComponentType& type_;
};

template <class T>
const ComponentType& TypeOf() {
    static const ComponentType* type = [] {
        auto* t = new ComponentType();  // lives for the whole run, like the registry
        t->name = std::string(detail::ComponentTypeName<T>());
        if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>)
            t->create = [] { return std::unique_ptr<Component>(new T()); };
        if constexpr (requires(TypeBuilder<T>& b) { T::Describe(b); }) {
            TypeBuilder<T> b(*t);
            T::Describe(b);
        }
        ComponentRegistry::Add(t);
        return t;
    }();
    return *type;
}

}  // namespace wp

// Declares a component type's name and hooks it to the registry.
#define WP_COMPONENT(T)                                                          \
public:                                                                          \
    static constexpr std::string_view kTypeName = #T;                            \
    const ::wp::ComponentType& Type() const override { return ::wp::TypeOf<T>(); }
