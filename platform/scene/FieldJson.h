#pragma once
// Field values to and from JSON: the reader and writer that scene and template
// files use. Both walk a component's (or record's) field list as FieldVisitors.
// Values are read with the readers of platform/core/Json.h, so a number, a
// vector or a colour reads the same here as in every other file, and each
// number (each component) is then held to the range its field declares.
// Internal to the scene-file service; the public API is SceneFiles.h.

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <unordered_set>
#include <variant>
#include <vector>

#include "platform/core/Fields.h"
#include "platform/core/Json.h"

namespace wp::scenefile {

using Json = json::Value;

// One problem found in a file: where (an RFC 6901 pointer) and what.
struct Problem {
    std::string pointer;
    std::string message;
};

// A float as the shortest decimal that reads back to the same float.
Json FloatJson(float f);

// What a file sets in one component: read once while the file is checked and
// applied to the component made when the scene is built, so checking never
// makes components. Each entry belongs to one call of the type's field list
// into a visitor, by its number in the order of calls, and holds the value
// read. An array or record the file gives has an entry of its own (an array's
// length, Given for a record) before its elements' entries; one the file
// leaves out has none, and neither do its elements, so the reader's and the
// applier's call numbers always agree. An entry takes 24 bytes, texts and
// assets aside: the loader's memory grows with the values the file gives.
struct FieldPatch {
    struct Count { uint32_t n; };  // an array's length
    struct Given {};               // a record
    struct Null {};                // a reference to nothing
    struct Ref { uint32_t index; };    // into the loader's references
    struct Text { uint32_t index; };   // into texts
    struct Asset { uint32_t index; };  // into assets
    struct Mask { LayerMask bits; };
    using Slot =
        std::variant<bool, int, float, vec2, vec3, vec4, quat, Color, Count, Given, Null, Ref, Text, Asset, Mask>;
    struct Entry {
        uint32_t call;
        Slot value;
    };
    std::vector<Entry> entries;
    std::vector<std::string> texts;
    std::vector<AssetRef> assets;  // loaded while checking, kept cached until built
};

// Where the references of a file lead. While a file is checked they are only
// noted (each gets a number in `ref`, kept in the patch); they are resolved
// once the whole file is known, and looked up by their number when it is
// built. Each returns "" or, when the file may hold no such reference, why.
class References {
public:
    virtual ~References() = default;
    virtual std::string Object(const std::string& path, const std::string& pointer, uint32_t& ref) = 0;
    virtual std::string Template(const std::string& path, const std::string& pointer, uint32_t& ref) = 0;
    virtual std::string ComponentRef(const std::string& path, const std::string& pointer, const RefTarget& target,
                                     uint32_t& ref) = 0;
};

// The objects and components the noted references lead to, once built.
class BuiltReferences {
public:
    virtual ~BuiltReferences() = default;
    virtual SceneObject* Object(uint32_t ref) = 0;
    virtual Component* ComponentRef(uint32_t ref) = 0;
};

// Reads the members of a JSON object into a patch, checking each against the
// field it sets. The fields are visited on `scratch`, a component (or record)
// of the right type whose values do not matter: only the patch is kept. A
// member missing from the file leaves the field at its default; a member that
// no field has is a problem.
class JsonReader final : public FieldVisitor {
public:
    JsonReader(References& refs, std::vector<Problem>& problems, FieldPatch& patch);

    // Reads `object` (at `pointer`) for the fields that `visitFields` visits.
    // `reserved` members belong to the caller; `owner` names the type in messages.
    void ReadObject(const Json& object, const std::string& pointer,
                    const std::function<void(FieldVisitor&)>& visitFields,
                    std::initializer_list<std::string_view> reserved, std::string_view owner);

    void Value(const char* name, bool& v) override;
    void Value(const char* name, int& v, const Range& range) override;
    void Value(const char* name, float& v, const Range& range) override;
    void Value(const char* name, std::string& v) override;
    void Value(const char* name, vec2& v, const Range& range) override;
    void Value(const char* name, vec3& v, const Range& range) override;
    void Value(const char* name, vec4& v, const Range& range) override;
    void Value(const char* name, quat& v) override;
    void Value(const char* name, Color& v, const Range& range) override;
    void Object(const char* name, SceneObject*& v) override;
    void ComponentRef(const char* name, Component*& v, const RefTarget& target) override;
    void AssetField(const char* name, AssetRef& v, std::string_view kind) override;
    void Enum(const char* name, int& v, std::span<const char* const> names) override;
    void Array(const char* name, ArrayAccess& a) override;
    void Record(const char* name, RecordAccess& r) override;
    void LayerMaskValue(const char* name, LayerMask& v) override;

private:
    struct Frame {
        const Json* object;
        std::string pointer;
        std::unordered_set<std::string> seen;
    };
    // The value for field `name` (or the current array element for ""), or
    // nullptr if absent. Counts the call either way.
    const Json* Find(const char* name, std::string& pointer);
    void Fail(const std::string& pointer, std::string message);
    void Keep(FieldPatch::Slot value) { patch_.entries.push_back({call_, value}); }
    void KeepRef(const std::string& pointer, const std::string& error, uint32_t ref) {
        if (error.empty()) Keep(FieldPatch::Ref{ref});
        else Fail(pointer, error);
    }
    void KeepAsset(const AssetRef& v) {
        Keep(FieldPatch::Asset{Count(patch_.assets.size())});
        patch_.assets.push_back(v);
    }
    // Reads field `name` with `read` (one of json::Read*) and keeps the value.
    template <class T, class F>
    void Read(const char* name, T& v, F read);
    // The same for a number, vector or colour, also held to its range (each component).
    template <class T, class F>
    void ReadNumber(const char* name, T& v, F read, const Range& range);
    uint32_t Count(size_t n) const { return static_cast<uint32_t>(n); }  // below the file's value limit
    void ReadMembers(const Json& object, const std::string& pointer, const std::function<void(FieldVisitor&)>& visit,
                     std::initializer_list<std::string_view> reserved, std::string_view owner);

    References& refs_;
    std::vector<Problem>& problems_;
    FieldPatch& patch_;
    std::vector<Frame> frames_;
    const Json* element_ = nullptr;
    std::string elementPointer_;
    uint32_t call_ = 0;
};

// Sets a component's fields from a patch that was read for its type.
void ApplyPatch(Component& c, const FieldPatch& patch, BuiltReferences& refs);

// How the writer names references: the loader's inverse.
struct ReferenceNames {
    std::function<Json(const SceneObject*)> object;     // path string, {"template": ...} or null
    std::function<Json(const Component*)> component;  // "/path:Type" or null
};

// Writes every field into a JSON object, member by member in field order.
class JsonWriter final : public FieldVisitor {
public:
    JsonWriter(Json& out, const ReferenceNames& names);

    void Value(const char* name, bool& v) override { Put(name, v); }
    void Value(const char* name, int& v, const Range&) override { Put(name, v); }
    void Value(const char* name, float& v, const Range&) override { Put(name, FloatJson(v)); }
    void Value(const char* name, std::string& v) override { Put(name, v); }
    void Value(const char* name, vec2& v, const Range&) override;
    void Value(const char* name, vec3& v, const Range&) override;
    void Value(const char* name, vec4& v, const Range&) override;
    void Value(const char* name, quat& v) override;
    void Value(const char* name, Color& v, const Range&) override;
    void Object(const char* name, SceneObject*& v) override;
    void ComponentRef(const char* name, Component*& v, const RefTarget& target) override;
    void AssetField(const char* name, AssetRef& v, std::string_view kind) override;
    void Enum(const char* name, int& v, std::span<const char* const> names) override;
    void Array(const char* name, ArrayAccess& a) override;
    void Record(const char* name, RecordAccess& r) override;
    void LayerMaskValue(const char* name, LayerMask& v) override;

private:
    void Put(const char* name, Json value);

    std::vector<Json*> targets_;  // the object being filled, innermost last
    Json* element_ = nullptr;     // the slot of the array element being written
    const ReferenceNames& names_;
};

// Members of `value` that differ from `base`, recursing into objects; arrays
// and other values are kept whole when they differ. Objects that end up empty are dropped.
Json Difference(const Json& value, const Json& base);

}  // namespace wp::scenefile
