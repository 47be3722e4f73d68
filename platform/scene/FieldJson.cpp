/*
 * Moves component fields between JSON and memory through the FieldVisitor interface. JsonReader
 * checks the values of an object and records the good ones in a FieldPatch; ApplyPatch later sets
 * them on a component, and JsonWriter turns fields back into JSON. Patch entries carry no names:
 * reader and applier both number their visitor calls, and an entry belongs to the call with its
 * number. A type must therefore visit its fields in the same order both times. References to
 * objects and components stay numbers in the patch until it is applied.
 */
#include "platform/scene/FieldJson.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "platform/core/Assets.h"
#include "platform/core/Component.h"
#include "platform/core/ComponentType.h"
#include "platform/core/Layers.h"

namespace wp::scenefile {

using json::Describe;
using json::PointerToken;

// A layer mask of every layer, named and unnamed.
constexpr const char* kEveryLayer = "Everything";

// Gives the double that prints as the float's shortest text. A plain conversion of 0.1f would be
// written as 0.10000000149011612; going through the text "0.1" gives 0.1.
Json FloatJson(float f) {
    // JSON has no way to write infinity or NaN, so they become null.
    if (!std::isfinite(f)) return nullptr;
    char buf[64];
    // to_chars adds no terminator, which strtod needs, so one is written at the returned end.
    auto res = std::to_chars(buf, buf + sizeof buf, f);
    *res.ptr = '\0';
    // The double nearest the shortest float text prints back as that text.
    return std::strtod(buf, nullptr);
}

// ---- reading ----

JsonReader::JsonReader(References& refs, std::vector<Problem>& problems, FieldPatch& patch)
    : refs_(refs), problems_(problems), patch_(patch) {}

// Reads one whole object. The patch it fills fits fields visited in this same order, and problems
// are collected rather than stopping at the first.
void JsonReader::ReadObject(const Json& object, const std::string& pointer,
                            const std::function<void(FieldVisitor&)>& visitFields,
                            std::initializer_list<std::string_view> reserved, std::string_view owner) {
    // PatchApplier starts its count at zero too, so the numbers of both walks agree.
    call_ = 0;
    ReadMembers(object, pointer, visitFields, reserved, owner);
}

// Shared by the top object and nested records. The frame on the stack tells Find which object to
// search and remembers the names asked for.
void JsonReader::ReadMembers(const Json& object, const std::string& pointer,
                             const std::function<void(FieldVisitor&)>& visit,
                             std::initializer_list<std::string_view> reserved, std::string_view owner) {
    frames_.push_back({&object, pointer, {}});
    // Set aside so that a nameless visit inside this object cannot pick up an array element from
    // outside it.
    const Json* savedElement = element_;
    element_ = nullptr;
    visit(*this);
    element_ = savedElement;
    Frame frame = std::move(frames_.back());
    frames_.pop_back();
    // Unknown keys can be told apart once the visit is over, because the type's field names are
    // known just from what it asked for.
    for (auto& [key, value] : object.items()) {
        if (frame.seen.count(key)) continue;
        bool isReserved = false;
        for (std::string_view r : reserved) isReserved |= r == key;
        if (!isReserved) Fail(pointer + PointerToken(key), "unknown field of " + std::string(owner));
    }
}

// Looks up the value for the current visitor call. Null means the file does not give the field,
// and callers then leave it at its present value.
const Json* JsonReader::Find(const char* name, std::string& pointer) {
    // Counted even when the field is missing, since the applier counts that call as well.
    ++call_;
    if (name[0] == '\0') {
        pointer = elementPointer_;
        const Json* e = element_;
        element_ = nullptr;  // an element is read once, by the one field it holds
        return e;
    }
    Frame& f = frames_.back();
    auto it = f.object->find(name);
    if (it == f.object->end()) return nullptr;
    // Marked as seen before its value is checked, so a bad value is not reported as an unknown
    // field too.
    f.seen.insert(name);
    pointer = f.pointer + PointerToken(name);
    return &*it;
}

void JsonReader::Fail(const std::string& pointer, std::string message) {
    // An empty pointer means the whole document and is shown as "/".
    problems_.push_back({pointer.empty() ? "/" : pointer, std::move(message)});
}

template <class T, class F>
void JsonReader::Read(const char* name, T& v, F read) {
    std::string p;
    const Json* j = Find(name, p);
    if (!j) return;
    // The read functions return an empty text on success and otherwise the message to report, so a
    // failed value never reaches Keep.
    if (std::string expected = read(*j, v); !expected.empty()) return Fail(p, std::move(expected));
    Keep(v);
}

void JsonReader::Value(const char* name, bool& v) { Read(name, v, json::ReadBool); }

namespace {

// The components of a number field that its range holds each of.
size_t Components(float& v, const float*& out) { return out = &v, 1; }
// The comma expression sets the pointer, then yields the count. The caller steps through the
// floats from there, so the members must lie next to each other in memory.
size_t Components(vec2& v, const float*& out) { return out = &v.x, 2; }
size_t Components(vec3& v, const float*& out) { return out = &v.x, 3; }
size_t Components(vec4& v, const float*& out) { return out = &v.x, 4; }
size_t Components(Color& v, const float*& out) { return out = &v.r, 4; }

}  // namespace

// Reads the value, then holds it to the range. An out-of-range value gets no patch entry, but v
// may already hold it, so callers go by the problem list.
template <class T, class F>
void JsonReader::ReadNumber(const char* name, T& v, F read, const Range& range) {
    std::string p;
    const Json* j = Find(name, p);
    if (!j) return;
    const std::string within = range.Text();
    if (std::string expected = read(*j, v); !expected.empty()) {
        // A number beyond what the type holds (1e10 for an int, 1e39 for a float) is told the field's range.
        const bool number = std::is_same_v<T, int> ? j->is_number() && j->get<double>() == std::floor(j->get<double>())
                                                   : std::is_same_v<T, float> && j->is_number();
        if (number && !within.empty())
            expected = std::string(std::is_same_v<T, int> ? "expected an integer " : "expected a number ") + within +
                       ", got " + Describe(*j);
        return Fail(p, std::move(expected));
    }
    bool good = true;
    if constexpr (std::is_same_v<T, int>) {
        if (!range.Contains(double(v))) {
            Fail(p, "expected an integer " + within + ", got " + Describe(*j));
            good = false;
        }
    } else {
        const float* f = nullptr;
        size_t n = Components(v, f);
        // Given as an array, a component beyond the range is named by its index; "#RRGGBB" colours hold 0-1.
        if (n > 1 && j->is_array()) n = std::min(n, j->size());
        else if (n > 1) n = 0;
        // For [0.2, 1.5, 0.3] and a range of 0 to 1 the problem is placed at index 1. The loop
        // goes on, so several bad components are reported together.
        for (size_t i = 0; i < n; ++i) {
            if (range.Contains(f[i])) continue;
            const bool whole = !j->is_array();
            Fail(whole ? p : p + "/" + std::to_string(i),
                 "expected a number " + within + ", got " + Describe(whole ? *j : (*j)[i]));
            good = false;
        }
    }
    if (good) Keep(v);
}

// Every number a scene or template file gives a field is read by these, held to the field's range.
void JsonReader::Value(const char* name, int& v, const Range& range) { ReadNumber(name, v, json::ReadInt, range); }
void JsonReader::Value(const char* name, float& v, const Range& range) {
    ReadNumber(name, v, json::ReadFloat, range);
}

void JsonReader::Value(const char* name, std::string& v) {
    std::string p;
    const Json* j = Find(name, p);
    if (!j) return;
    if (std::string expected = json::ReadString(*j, v); !expected.empty()) return Fail(p, std::move(expected));
    // The slot holds the index the text is about to get, so it is taken before the push: with two
    // texts stored it is 2.
    Keep(FieldPatch::Text{Count(patch_.texts.size())});
    patch_.texts.push_back(v);
}
void JsonReader::Value(const char* name, vec2& v, const Range& range) { ReadNumber(name, v, json::ReadVec2, range); }
void JsonReader::Value(const char* name, vec3& v, const Range& range) { ReadNumber(name, v, json::ReadVec3, range); }
void JsonReader::Value(const char* name, vec4& v, const Range& range) { ReadNumber(name, v, json::ReadVec4, range); }
void JsonReader::Value(const char* name, quat& v) { Read(name, v, json::ReadRotation); }
void JsonReader::Value(const char* name, Color& v, const Range& range) {
    ReadNumber(name, v, json::ReadColor, range);
}

// The object is not set here, hence the unnamed parameter: the path or template is turned into a
// number that PatchApplier resolves later.
void JsonReader::Object(const char* name, SceneObject*&) {
    std::string p;
    const Json* j = Find(name, p);
    if (!j) return;
    if (j->is_null()) {
        // An explicit null gets an entry, so applying it clears the field; a missing field gets
        // none and keeps its default.
        Keep(FieldPatch::Null{});
    } else if (j->is_string()) {
        uint32_t ref = 0;
        std::string error = refs_.Object(j->get<std::string>(), p, ref);
        KeepRef(p, error, ref);
    } else if (j->is_object() && j->size() == 1 && j->contains("template") && (*j)["template"].is_string()) {
        uint32_t ref = 0;
        std::string error = refs_.Template((*j)["template"].get<std::string>(), p + "/template", ref);
        KeepRef(p, error, ref);
    } else {
        Fail(p, "expected an object path such as \"/Canvas/HUD\", a template {\"template\": \"templates/name\"} "
                "or null, got " + Describe(*j));
    }
}

// Works as Object does, with the target type passed along so the path can be checked against it.
void JsonReader::ComponentRef(const char* name, Component*&, const RefTarget& target) {
    std::string p;
    const Json* j = Find(name, p);
    if (!j) return;
    if (j->is_null()) {
        Keep(FieldPatch::Null{});
    } else if (j->is_string()) {
        uint32_t ref = 0;
        std::string error = refs_.ComponentRef(j->get<std::string>(), p, target, ref);
        KeepRef(p, error, ref);
    } else {
        Fail(p, "expected a path to a " + std::string(target.typeName) + " such as \"/Object:" +
                    std::string(target.typeName) + "\" or null, got " + Describe(*j));
    }
}

void JsonReader::AssetField(const char* name, AssetRef& v, std::string_view kind) {
    std::string p;
    const Json* j = Find(name, p);
    if (!j) return;
    if (j->is_null()) {
        v = AssetRef{};
        // The empty reference is kept as an entry, so null in the file overrides an asset set by
        // default.
        KeepAsset(v);
        return;
    }
    if (!j->is_string()) {
        Fail(p, "expected an asset path under the content folder, got " + Describe(*j));
        return;
    }
    std::string error;
    // Loaded once, here; the patch keeps it cached until the scene holds it.
    if (!Assets::Load(kind, j->get<std::string>(), v, error)) {
        v = AssetRef{};
        Fail(p, error);
        return;
    }
    KeepAsset(v);
}

// The file gives a name; the field and the patch hold its index in names.
void JsonReader::Enum(const char* name, int& v, std::span<const char* const> names) {
    Read(name, v, [names](const Json& j, int& out) { return json::ReadEnum(j, names, out); });
}

// An array given in the file replaces the whole of a resizable one, while a fixed one has to match
// in length. Elements are visited under an empty name, which makes Find return element_.
void JsonReader::Array(const char* name, ArrayAccess& a) {
    std::string p;
    const Json* j = Find(name, p);
    if (!j) return;
    if (!j->is_array()) {
        Fail(p, "expected an array, got " + Describe(*j));
        return;
    }
    if (a.Resizable()) {
        // Bounded by the file's own size, so a hostile length cannot ask for more memory than it holds.
        a.Resize(j->size());
    } else if (a.Size() != j->size()) {
        Fail(p, "expected an array of " + std::to_string(a.Size()) + ", got " + Describe(*j));
        return;
    }
    // Kept before the elements are visited: each visit raises the call number, and this entry has
    // to carry the array's own.
    Keep(FieldPatch::Count{Count(j->size())});
    for (size_t i = 0; i < j->size(); ++i) {
        // Set anew on each turn, because the visit uses the element up and nested arrays overwrite
        // the pointer text.
        element_ = &(*j)[i];
        elementPointer_ = p + "/" + std::to_string(i);
        a.VisitElement(i, *this);
    }
    element_ = nullptr;
}

void JsonReader::Record(const char* name, RecordAccess& r) {
    std::string p;
    const Json* j = Find(name, p);
    if (!j) return;
    if (!j->is_object()) {
        Fail(p, "expected an object with the record's fields, got " + Describe(*j));
        return;
    }
    // Marks the record as present, so the applier knows to visit its fields; without the entry it
    // skips them, as the reader does for a missing record.
    Keep(FieldPatch::Given{});
    ReadMembers(*j, p, [&r](FieldVisitor& v) { r.VisitFields(v); }, {}, "the record");
}

void JsonReader::LayerMaskValue(const char* name, LayerMask& v) {
    std::string p;
    const Json* j = Find(name, p);
    if (!j) return;
    if (j->is_string() && j->get_ref<const std::string&>() == kEveryLayer) {
        v = ~LayerMask{0};
        Keep(FieldPatch::Mask{v});
        return;
    }
    if (!j->is_array()) {
        Fail(p, "expected an array of layer names such as [\"Ground\", \"Default\"] or \"Everything\", got " +
                    Describe(*j));
        return;
    }
    // Built apart from v, so one bad name leaves the field untouched. An empty array is valid and
    // selects no layer.
    LayerMask mask = 0;
    bool good = true;
    for (size_t i = 0; i < j->size(); ++i) {
        const Json& e = (*j)[i];
        // A number names a layer without a name (what the writer makes of one).
        int index = e.is_string() ? Layers::Index(e.get_ref<const std::string&>()) : -1;
        // The range is tested on 64 bits before narrowing: 4294967299 cut down to an int would
        // pass as layer 3.
        if (e.is_number_integer() && e.get<int64_t>() >= 0 && e.get<int64_t>() < Layers::kCount) index = e.get<int>();
        if (index < 0) {
            Fail(p + "/" + std::to_string(i), "expected a layer name, got " + Describe(e));
            good = false;
        }
        mask |= Layers::Bit(index);
    }
    if (!good) return;
    v = mask;
    Keep(FieldPatch::Mask{v});
}

// ---- applying what was read ----

namespace {

// Walks the field list as JsonReader did, counting the same calls, and sets
// each field that has an entry.
class PatchApplier final : public FieldVisitor {
public:
    // The patch is read without being changed and the position in it lives here, so one patch can
    // be applied to many components, with a new applier for each.
    PatchApplier(const FieldPatch& patch, BuiltReferences& refs) : patch_(patch), refs_(refs) {}

    void Value(const char*, bool& v) override { Set(v); }
    void Value(const char*, int& v, const Range&) override { Set(v); }
    void Value(const char*, float& v, const Range&) override { Set(v); }
    void Value(const char*, std::string& v) override {
        if (const FieldPatch::Slot* s = Next()) v = patch_.texts[std::get<FieldPatch::Text>(*s).index];
    }
    void Value(const char*, vec2& v, const Range&) override { Set(v); }
    void Value(const char*, vec3& v, const Range&) override { Set(v); }
    void Value(const char*, vec4& v, const Range&) override { Set(v); }
    void Value(const char*, quat& v) override { Set(v); }
    void Value(const char*, Color& v, const Range&) override { Set(v); }
    // Three outcomes: no entry leaves the field alone, a null entry clears it, and a reference is
    // looked up among the built objects.
    void Object(const char*, SceneObject*& v) override {
        if (const FieldPatch::Slot* s = Next())
            v = std::holds_alternative<FieldPatch::Ref>(*s) ? refs_.Object(std::get<FieldPatch::Ref>(*s).index) : nullptr;
    }
    void ComponentRef(const char*, Component*& v, const RefTarget& target) override {
        if (const FieldPatch::Slot* s = Next()) {
            Component* c = std::holds_alternative<FieldPatch::Ref>(*s)
                               ? refs_.ComponentRef(std::get<FieldPatch::Ref>(*s).index)
                               : nullptr;
            // The type is tested again on the component actually found; one of another type
            // becomes null instead of being stored under the wrong type.
            v = c && target.accepts(c) ? c : nullptr;
        }
    }
    void AssetField(const char*, AssetRef& v, std::string_view) override {
        if (const FieldPatch::Slot* s = Next()) v = patch_.assets[std::get<FieldPatch::Asset>(*s).index];
    }
    void Enum(const char*, int& v, std::span<const char* const>) override { Set(v); }
    void Array(const char*, ArrayAccess& a) override {
        const FieldPatch::Slot* s = Next();
        if (!s) return;
        size_t n = std::get<FieldPatch::Count>(*s).n;
        if (a.Resizable()) a.Resize(n);
        // Bounded by both sizes, so a container that ends up shorter than the patch is not
        // overrun.
        for (size_t i = 0; i < n && i < a.Size(); ++i) a.VisitElement(i, *this);
    }
    void Record(const char*, RecordAccess& r) override {
        // When the entry is missing the inner fields are not visited, which matches the reader and
        // keeps the counts in step.
        if (Next()) r.VisitFields(*this);
    }
    void LayerMaskValue(const char*, LayerMask& v) override {
        if (const FieldPatch::Slot* s = Next()) v = std::get<FieldPatch::Mask>(*s).bits;
    }

private:
    // The entry of this call, if the file gave one.
    const FieldPatch::Slot* Next() {
        ++call_;
        const auto& entries = patch_.entries;
        // Entries lie in rising call order, so one forward cursor is enough. With entries for
        // calls 2 and 5, call 1 finds nothing, call 2 takes the first, and calls 3 and 4 wait for
        // the second.
        if (at_ < entries.size() && entries[at_].call == call_) return &entries[at_++].value;
        return nullptr;
    }
    template <class T>
    void Set(T& v) {
        // std::get throws if the slot holds another type, which happens when the visits no longer
        // match those of the reader.
        if (const FieldPatch::Slot* s = Next()) v = std::get<T>(*s);
    }

    const FieldPatch& patch_;
    BuiltReferences& refs_;
    size_t at_ = 0;
    uint32_t call_ = 0;
};

}  // namespace

// The component must be of the type whose fields were visited when the patch was read, since
// entries are matched by call number alone.
void ApplyPatch(Component& c, const FieldPatch& patch, BuiltReferences& refs) {
    if (patch.entries.empty()) return;
    PatchApplier applier(patch, refs);
    c.Type().VisitFields(c, applier);
}

// ---- writing ----

JsonWriter::JsonWriter(Json& out, const ReferenceNames& names) : names_(names) {
    // An object passed in keeps its members and gains the written ones; anything else is replaced.
    // The writer keeps a pointer to it, so out must outlive the writer.
    if (!out.is_object()) out = Json::object();
    targets_.push_back(&out);
}

// An empty name means the array element being written. The pointer is cleared after use, so a
// second nameless write for the same element is dropped.
void JsonWriter::Put(const char* name, Json value) {
    if (name[0] == '\0') {
        if (element_) *element_ = std::move(value);
        element_ = nullptr;
        return;
    }
    (*targets_.back())[name] = std::move(value);
}

void JsonWriter::Value(const char* name, vec2& v, const Range&) {
    Put(name, Json::array({FloatJson(v.x), FloatJson(v.y)}));
}
void JsonWriter::Value(const char* name, vec3& v, const Range&) {
    Put(name, Json::array({FloatJson(v.x), FloatJson(v.y), FloatJson(v.z)}));
}
void JsonWriter::Value(const char* name, vec4& v, const Range&) {
    Put(name, Json::array({FloatJson(v.x), FloatJson(v.y), FloatJson(v.z), FloatJson(v.w)}));
}
void JsonWriter::Value(const char* name, quat& v) {
    // Quaternions as stored: Euler angles would not read back bit for bit.
    Put(name, Json::array({FloatJson(v.x), FloatJson(v.y), FloatJson(v.z), FloatJson(v.w)}));
}
void JsonWriter::Value(const char* name, Color& v, const Range&) {
    Put(name, Json::array({FloatJson(v.r), FloatJson(v.g), FloatJson(v.b), FloatJson(v.a)}));
}
void JsonWriter::Object(const char* name, SceneObject*& v) { Put(name, v ? names_.object(v) : Json(nullptr)); }
// Writes the name that ReferenceNames supplies for the component, or null when the field is unset,
// which the reader takes as an explicit null.
void JsonWriter::ComponentRef(const char* name, Component*& v, const RefTarget&) {
    Put(name, v ? names_.component(v) : Json(nullptr));
}
void JsonWriter::AssetField(const char* name, AssetRef& v, std::string_view) {
    // An empty path stands for no asset and becomes null, which reads back as an empty reference.
    Put(name, v.path.empty() ? Json(nullptr) : Json(v.path));
}
void JsonWriter::Enum(const char* name, int& v, std::span<const char* const> names) {
    if (v >= 0 && static_cast<size_t>(v) < names.size()) Put(name, names[static_cast<size_t>(v)]);
    else Put(name, v);  // out of range: written as is so the reader reports it
}

// Mirrors the reader: a full mask becomes one word, an unnamed layer such as 9 is written as the
// number 9, and an empty mask gives an empty array.
void JsonWriter::LayerMaskValue(const char* name, LayerMask& v) {
    if (v == ~LayerMask{0}) {
        Put(name, kEveryLayer);
        return;
    }
    Json names = Json::array();
    for (int i = 0; i < Layers::kCount; ++i)
        if (v & Layers::Bit(i)) names.push_back(Layers::Name(i).empty() ? Json(i) : Json(Layers::Name(i)));
    Put(name, std::move(names));
}

void JsonWriter::Array(const char* name, ArrayAccess& a) {
    Json* slot = element_;  // where this array goes when it is itself an element
    Json arr = Json::array();
    // The array gets its full length first, so the addresses taken below stay valid while elements
    // are filled in. An element that writes nothing stays null.
    for (size_t i = 0; i < a.Size(); ++i) arr.push_back(nullptr);
    for (size_t i = 0; i < a.Size(); ++i) {
        element_ = &arr[i];
        a.VisitElement(i, *this);
    }
    // The loop has used element_ for its own items; Put needs the outer slot back when this array
    // sits inside another one.
    element_ = slot;
    Put(name, std::move(arr));
}

// Builds the record in a local object on top of the target stack, then stores it through Put, so
// it lands under a name or in an array element alike.
void JsonWriter::Record(const char* name, RecordAccess& r) {
    Json obj = Json::object();
    Json* saved = element_;
    // Fields of the record belong to obj, not to the element that will hold the record, so the
    // slot is hidden during the visit.
    element_ = nullptr;
    targets_.push_back(&obj);
    r.VisitFields(*this);
    targets_.pop_back();
    element_ = saved;
    Put(name, std::move(obj));
}

// Keeps what value adds to or changes from base. For {a:1, b:{x:1, y:2}} against {a:1, b:{x:1,
// y:3}} the result is {b:{y:2}}. Arrays are taken whole, and keys found just in base leave no
// trace.
Json Difference(const Json& value, const Json& base) {
    if (!value.is_object() || !base.is_object()) return value;
    Json out = Json::object();
    for (auto& [key, v] : value.items()) {
        auto it = base.find(key);
        if (it == base.end()) {
            out[key] = v;
        } else if (v != *it) {
            Json d = v.is_object() && it->is_object() ? Difference(v, *it) : v;
            // A nested object that differs by nothing but missing keys gives an empty difference,
            // which is left out.
            if (!(d.is_object() && d.empty() && v.is_object())) out[key] = std::move(d);
        }
    }
    return out;
}

}  // namespace wp::scenefile
