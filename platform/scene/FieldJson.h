#pragma once
// Field values to and from JSON: the reader and writer that scene and template
// files use. Both walk a component's (or record's) field list as FieldVisitors.
// Internal to the scene-file service; the public API is SceneFiles.h.

#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/Fields.h"

namespace wp::scenefile {

// Ordered, so files keep the order they were written in and saving is stable.
using Json = nlohmann::ordered_json;

// One problem found in a file: where (an RFC 6901 pointer) and what.
struct Problem {
    std::string pointer;
    std::string message;
};

// "/" + the name with '~' and '/' escaped.
std::string PointerToken(std::string_view name);
// A short description of a value for "got ..." in messages: "fast" in quotes,
// numbers as written, "an object", "an array of 2", "null".
std::string Describe(const Json& value);
// A JSON number as a float; false when it is not a number or rounds beyond float range.
bool FloatOf(const Json& value, float& out);
// A float as the shortest decimal that reads back to the same float.
Json FloatJson(float f);

// Where the references of a file lead. Each returns "" and sets `out`, or
// returns what was expected. The loader answers differently while checking a
// file (against its planned tree) and while building (against real objects).
class References {
public:
    virtual ~References() = default;
    virtual std::string Object(const std::string& path, const std::string& pointer, SceneObject*& out) = 0;
    virtual std::string Template(const std::string& path, const std::string& pointer, SceneObject*& out) = 0;
    virtual std::string ComponentRef(const std::string& path, const std::string& pointer, const RefTarget& target,
                                     Component*& out) = 0;
};

// Sets fields from the members of a JSON object. A member missing from the file
// leaves the field as it is (its default); a member that no field has is a problem.
class JsonReader final : public FieldVisitor {
public:
    // Loaded assets are appended to `keepAssets` (when given) so they stay cached.
    JsonReader(References& refs, std::vector<Problem>& problems, std::vector<AssetRef>* keepAssets = nullptr);

    // Reads `object` (at `pointer`) into the fields that `visitFields` visits.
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
    // The value for field `name` (or the current array element for ""), or nullptr if absent.
    const Json* Find(const char* name, std::string& pointer);
    void Fail(const std::string& pointer, std::string message);
    // False (with a problem per component at pointer/i) when any of `f` is outside `range`.
    bool InRange(const float* f, size_t n, const Range& range, const std::string& pointer, const Json& src);
    void ReadMembers(const Json& object, const std::string& pointer, const std::function<void(FieldVisitor&)>& visit,
                     std::initializer_list<std::string_view> reserved, std::string_view owner);

    References& refs_;
    std::vector<Problem>& problems_;
    std::vector<AssetRef>* keepAssets_;
    std::vector<Frame> frames_;
    const Json* element_ = nullptr;
    std::string elementPointer_;
};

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
