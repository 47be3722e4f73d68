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
//         t.State("timer", &Creature::timer_);     // private state for the world hash
//     }
//
// Every type with a Describe says what it holds beyond its fields that decides
// a later frame (timers, flags, a chosen target, a body's velocity): with
// State, once per value, or with NoState when its fields are all there is.
// A test walks every registered type and names any that said neither, so a
// new component cannot be left out of the world hash by forgetting.

#include <concepts>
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
#include "platform/core/Random.h"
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
    // Private state that decides later frames: hashed with the fields, never
    // written to files. Base type's first.
    std::vector<FieldInfo> state;
    // Set by State or NoState: the type has said what it adds to the world hash.
    bool stateDeclared = false;

    void VisitFields(Component& c, FieldVisitor& v) const;
    // Copies of the private state values (the component is left as it is).
    void VisitState(Component& c, FieldVisitor& v) const;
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

namespace detail {
// State values a field cannot hold take a form one can: a weak reference
// (anything with Get() giving a pointer, assets aside) its target, a double
// or a wide integer its exact digits, a random source its whole state.
std::string ExactText(double v);
template <class V>
auto StateValue(const V& v) {
    using P = std::remove_cvref_t<V>;
    if constexpr (!std::is_base_of_v<AssetRef, P> && requires { { v.Get() } -> std::convertible_to<const void*>; })
        return const_cast<std::remove_const_t<std::remove_pointer_t<decltype(v.Get())>>*>(v.Get());
    else if constexpr (std::is_same_v<P, double>)
        return ExactText(v);
    else if constexpr (std::is_integral_v<P> && !std::is_same_v<P, int> && !std::is_same_v<P, bool>)
        return std::to_string(v);
    else if constexpr (std::is_same_v<P, Random>)
        return std::to_string(v.Position()) + "/" + std::to_string(v.Stream());
    else
        return P(v);
}
}  // namespace detail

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
        type_.state.insert(type_.state.begin(), base.state.begin(), base.state.end());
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

    // Private state for the world hash: a data member (private ones too, since
    // Describe is the type's own), a const member function, or a callable
    // taking `const T&`, giving any value a field could hold. Weak
    // references count by their target.
    template <class G>
    TypeBuilder& State(const char* name, G get) {
        type_.state.push_back({name, [get](void* owner, FieldVisitor& v, const char* n) {
                                   const T& self = *static_cast<const T*>(owner);
                                   auto value = detail::StateValue(std::invoke(get, self));
                                   VisitField(v, n, value);
                               },
                               AnyValue("")});
        type_.stateDeclared = true;
        return *this;
    }
    // Nothing beyond the fields decides a later frame.
    TypeBuilder& NoState() {
        type_.stateDeclared = true;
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
