#pragma once
// Field reflection: how a component (or a nested record) lists the fields that
// scene files set, that template copies carry over, and that tools write back.
//
// A type lists its fields once, in a static Describe function:
//
//     static void Describe(wp::TypeBuilder<Creature>& t) {
//         t.Field("walkSpeed", &Creature::walkSpeed, wp::Between(0, 100, "m/s"));
//     }
//
// A field's default is whatever a newly constructed object holds.
// Readers and writers (scene files, template copies) are FieldVisitors.
//
// A number field (int, float, the vectors and colours: every component) names
// its valid range and unit beside it. Scene and template files are checked
// against it when they are read, so a value that would crash or starve a
// library (a negative agent radius, a terrain of two billion vertices a side)
// is an error naming the file and the field, never a surprise deep inside
// Recast or Bullet. Code that sets fields itself can ask OutOfRange().

#include <array>
#include <functional>
#include <limits>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/core/Layers.h"
#include "platform/core/Math.h"

namespace wp {

class SceneObject;
class Component;
class FieldVisitor;
template <class T>
class WeakRef;

// The values a number field accepts (each component of a vector or colour),
// in the unit named. Both ends are included, except `min` when `minExcluded`.
// Build one with Between, Above or AnyValue.
struct Range {
    double min = -std::numeric_limits<double>::infinity();
    double max = std::numeric_limits<double>::infinity();
    const char* unit = nullptr;  // nullptr: no range was declared
    bool minExcluded = false;

    bool Declared() const { return unit != nullptr; }
    bool Contains(double v) const { return (minExcluded ? v > min : v >= min) && v <= max; }
    // A float field compares as floats, so an end written as 0.1 takes the float 0.1.
    bool Contains(float v) const {
        const float lo = static_cast<float>(min), hi = static_cast<float>(max);
        return (minExcluded ? v > lo : v >= lo) && v <= hi;
    }
    // "from 0 to 50 (metres)", "above 0 and at most 10 (metres)", "at least 1"; "" for any value.
    std::string Text() const;
};

// `min` to `max`, both included.
constexpr Range Between(double min, double max, const char* unit) { return {min, max, unit, false}; }
// More than `min` (a size that must not be 0), at most `max`.
constexpr Range Above(double min, double max, const char* unit) { return {min, max, unit, true}; }
// Every value of the type (offsets, layer masks, operation arguments), declared so.
constexpr Range AnyValue(const char* unit) {
    return {-std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity(), unit, false};
}
// Colours: each channel 0-1 unless a field says otherwise.
constexpr Range kColorRange = Between(0, 1, "");

// An asset named by its path under content/ (a sound clip, a picture, an animator
// controller, ...). `kind` picks the loader; `data` is what the loader made.
struct AssetRef {
    std::string path;
    std::shared_ptr<const void> data;
    bool operator==(const AssetRef& o) const { return path == o.path; }
};

// A typed asset reference: T declares `static constexpr const char* kAssetKind`.
template <class T>
struct Asset : AssetRef {
    using value_type = T;
    const T* Get() const { return static_cast<const T*>(data.get()); }
    const T* operator->() const { return Get(); }
    explicit operator bool() const { return data != nullptr; }
    static std::shared_ptr<const T> Share(const Asset& a) { return std::static_pointer_cast<const T>(a.data); }
};

// Which components a component reference accepts.
struct RefTarget {
    std::string_view typeName;
    bool (*accepts)(const Component*);
};

// Element access for arrays, so visitors can size and walk them.
class ArrayAccess {
public:
    virtual ~ArrayAccess() = default;
    virtual size_t Size() const = 0;
    virtual bool Resizable() const = 0;
    virtual void Resize(size_t n) = 0;
    virtual void VisitElement(size_t i, FieldVisitor& v) = 0;  // name "" for elements
};

// A nested record's fields.
class RecordAccess {
public:
    virtual ~RecordAccess() = default;
    virtual void VisitFields(FieldVisitor& v) = 0;
};

class FieldVisitor {
public:
    virtual ~FieldVisitor() = default;
    virtual void Value(const char* name, bool& v) = 0;
    // Number fields come with their valid range (of each component).
    virtual void Value(const char* name, int& v, const Range& range) = 0;
    virtual void Value(const char* name, float& v, const Range& range) = 0;
    virtual void Value(const char* name, std::string& v) = 0;
    virtual void Value(const char* name, vec2& v, const Range& range) = 0;
    virtual void Value(const char* name, vec3& v, const Range& range) = 0;
    virtual void Value(const char* name, vec4& v, const Range& range) = 0;
    virtual void Value(const char* name, quat& v) = 0;
    virtual void Value(const char* name, Color& v, const Range& range) = 0;
    // A scene object in the scene, or a template (a stored object that gets copied).
    virtual void Object(const char* name, SceneObject*& v) = 0;
    virtual void ComponentRef(const char* name, Component*& v, const RefTarget& target) = 0;
    virtual void AssetField(const char* name, AssetRef& v, std::string_view kind) = 0;
    // An enumeration stored by index into `names`.
    virtual void Enum(const char* name, int& v, std::span<const char* const> names) = 0;
    virtual void Array(const char* name, ArrayAccess& a) = 0;
    virtual void Record(const char* name, RecordAccess& r) = 0;
    // A layer mask field (LayerMaskField). Visitors with no use for names see its bits as an int.
    virtual void LayerMaskValue(const char* name, LayerMask& v) {
        int bits = static_cast<int>(v);
        Value(name, bits, AnyValue("layer mask"));
        v = static_cast<LayerMask>(bits);
    }
};

// Enumerations used as fields provide, next to their declaration:
//     std::span<const char* const> EnumNames(Creature::Type);
// returning the names in value order (values 0, 1, 2, ...).

// `range` applies to number fields and to each element of an array of numbers.
template <class T>
void VisitField(FieldVisitor& v, const char* name, T& value, const Range& range = {});

struct FieldInfo {
    std::string name;
    std::function<void(void* owner, FieldVisitor&, const char* name)> visit;
    Range range;
};

// Builds the field list of a record or component type T.
template <class T>
class FieldBuilder {
public:
    explicit FieldBuilder(std::vector<FieldInfo>& out) : out_(&out) {}

    // Number fields (and arrays of them) give their range: Between(0, 50, "metres").
    template <class M>
    FieldBuilder& Field(const char* name, M T::*member, Range range = {}) {
        out_->push_back({name,
                         [member, range](void* owner, FieldVisitor& v, const char* n) {
                             VisitField(v, n, static_cast<T*>(owner)->*member, range);
                         },
                         range});
        return *this;
    }

protected:
    std::vector<FieldInfo>* out_;
};

// A nested record type R has `static void Describe(wp::FieldBuilder<R>&)`.
template <class R>
const std::vector<FieldInfo>& RecordFields() {
    static const std::vector<FieldInfo> fields = [] {
        std::vector<FieldInfo> f;
        FieldBuilder<R> b(f);
        R::Describe(b);
        return f;
    }();
    return fields;
}

namespace detail {

template <class T>
struct IsVector : std::false_type {};
template <class E, class A>
struct IsVector<std::vector<E, A>> : std::true_type {};
template <class T>
struct IsStdArray : std::false_type {};
template <class E, size_t N>
struct IsStdArray<std::array<E, N>> : std::true_type {};

template <class T>
struct IsWeakRef : std::false_type {};
template <class T>
struct IsWeakRef<WeakRef<T>> : std::true_type {};

template <class T>
concept Record = requires(FieldBuilder<T>& b) { T::Describe(b); };

template <class T>
concept Scalar = std::is_same_v<T, bool> || std::is_same_v<T, int> || std::is_same_v<T, float> ||
                 std::is_same_v<T, std::string> || std::is_same_v<T, vec2> || std::is_same_v<T, vec3> ||
                 std::is_same_v<T, vec4> || std::is_same_v<T, quat> || std::is_same_v<T, Color>;

template <class Container>
class ContainerAccess final : public ArrayAccess {
public:
    ContainerAccess(Container& c, const Range& range) : c_(c), range_(range) {}
    size_t Size() const override { return c_.size(); }
    bool Resizable() const override { return IsVector<Container>::value; }
    void Resize(size_t n) override {
        if constexpr (IsVector<Container>::value) c_.resize(n);
    }
    void VisitElement(size_t i, FieldVisitor& v) override { VisitField(v, "", c_[i], range_); }

private:
    Container& c_;
    const Range& range_;
};

template <class R>
class RecordAccessOf final : public RecordAccess {
public:
    explicit RecordAccessOf(R& r) : r_(r) {}
    void VisitFields(FieldVisitor& v) override {
        for (const FieldInfo& f : RecordFields<R>()) f.visit(&r_, v, f.name.c_str());
    }

private:
    R& r_;
};

template <class T>
std::string_view ComponentTypeName() {
    if constexpr (requires { T::kTypeName; }) return T::kTypeName;
    else return "component";
}

}  // namespace detail

template <class T>
void VisitField(FieldVisitor& v, const char* name, T& value, const Range& range) {
    using detail::IsStdArray;
    using detail::IsVector;
    if constexpr (std::is_same_v<T, Color>) {
        v.Value(name, value, range.Declared() ? range : kColorRange);
    } else if constexpr (std::is_same_v<T, int> || std::is_same_v<T, float> || std::is_same_v<T, vec2> ||
                         std::is_same_v<T, vec3> || std::is_same_v<T, vec4>) {
        v.Value(name, value, range);
    } else if constexpr (detail::Scalar<T>) {
        v.Value(name, value);
    } else if constexpr (requires { typename T::WatchedBool; }) {
        // A flag that tells its owner when it flips: read and written as a plain
        // bool, and set only when the value differs (readers change nothing).
        bool b = value;
        v.Value(name, b);
        if (b != bool(value)) value = b;
    } else if constexpr (std::is_same_v<T, LayerMaskField>) {
        v.LayerMaskValue(name, value.bits);
    } else if constexpr (detail::IsWeakRef<T>::value) {
        // Read and written as the plain reference it guards (WeakRef.h).
        auto* target = value.Get();
        VisitField(v, name, target, range);
        value = target;
    } else if constexpr (std::is_same_v<T, SceneObject*>) {
        v.Object(name, value);
    } else if constexpr (std::is_pointer_v<T>) {
        using C = std::remove_pointer_t<T>;
        static_assert(std::is_base_of_v<Component, C>, "pointer fields must point to components or objects");
        static const RefTarget target{detail::ComponentTypeName<C>(),
                                      [](const Component* c) { return dynamic_cast<const C*>(c) != nullptr; }};
        Component* c = value;
        v.ComponentRef(name, c, target);
        value = c ? dynamic_cast<C*>(c) : nullptr;
    } else if constexpr (std::is_base_of_v<AssetRef, T>) {
        if constexpr (requires { T::value_type::kAssetKind; }) v.AssetField(name, value, T::value_type::kAssetKind);
        else v.AssetField(name, value, "");
    } else if constexpr (std::is_enum_v<T>) {
        int i = static_cast<int>(value);
        v.Enum(name, i, EnumNames(T{}));
        value = static_cast<T>(i);
    } else if constexpr (IsVector<T>::value || IsStdArray<T>::value) {
        detail::ContainerAccess<T> access(value, range);
        v.Array(name, access);
    } else {
        static_assert(detail::Record<T>, "unsupported field type: give the record a static Describe");
        detail::RecordAccessOf<T> access(value);
        v.Record(name, access);
    }
}

// The fields of `owner` (visited by `visitFields`) whose values lie outside
// their declared ranges, one line each: "settings/agentRadius: -1 is not from 0
// to 50 (metres)". For values that code sets, before they reach a library.
std::vector<std::string> OutOfRange(const std::function<void(FieldVisitor&)>& visitFields);

// The same for a nested record type (a copy is walked: visitors take fields by reference).
template <class R>
std::vector<std::string> RecordOutOfRange(R record) {
    return OutOfRange([&record](FieldVisitor& v) {
        for (const FieldInfo& f : RecordFields<R>()) f.visit(&record, v, f.name.c_str());
    });
}

}  // namespace wp
