#include "platform/scene/FieldJson.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "platform/core/Assets.h"
#include "platform/core/Layers.h"

namespace wp::scenefile {

std::string PointerToken(std::string_view name) {
    std::string out = "/";
    for (char c : name) {
        if (c == '~') out += "~0";
        else if (c == '/') out += "~1";
        else out += c;
    }
    return out;
}

std::string Describe(const Json& value) {
    switch (value.type()) {
        case Json::value_t::null: return "null";
        case Json::value_t::object: return "an object";
        case Json::value_t::array: return "an array of " + std::to_string(value.size());
        case Json::value_t::string: {
            const std::string& s = value.get_ref<const std::string&>();
            // Long texts are cut so one message stays one readable line.
            Json shown = s.size() > 40 ? s.substr(0, 40) + "..." : s;
            return shown.dump(-1, ' ', false, Json::error_handler_t::replace);
        }
        default: return value.dump(-1, ' ', false, Json::error_handler_t::replace);
    }
}

bool FloatOf(const Json& value, float& out) {
    if (!value.is_number()) return false;
    double d = value.get<double>();
    // Anything below the largest float plus half a step rounds to a finite float,
    // which is also what the shortest text of FLT_MAX reads back as.
    static const double limit = double(std::numeric_limits<float>::max()) + std::ldexp(1.0, 103);
    if (!(std::fabs(d) < limit)) return false;
    out = static_cast<float>(d);
    return true;
}

Json FloatJson(float f) {
    if (!std::isfinite(f)) return nullptr;
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, f);
    *res.ptr = '\0';
    // The double nearest the shortest float text prints back as that text.
    return std::strtod(buf, nullptr);
}

// ---- reading ----

namespace {

// A layer mask of every layer, named and unnamed.
constexpr const char* kEveryLayer = "Everything";

bool ReadNumbers(const Json& v, size_t n, float* out) {
    if (!v.is_array() || v.size() != n) return false;
    for (size_t i = 0; i < n; ++i)
        if (!FloatOf(v[i], out[i])) return false;
    return true;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool ReadHexColor(const std::string& s, Color& c) {
    if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return false;
    float ch[4] = {1, 1, 1, 1};
    for (size_t i = 0; i * 2 + 1 < s.size(); ++i) {
        int hi = HexDigit(s[1 + i * 2]), lo = HexDigit(s[2 + i * 2]);
        if (hi < 0 || lo < 0) return false;
        ch[i] = static_cast<float>(hi * 16 + lo) / 255.0f;
    }
    c = {ch[0], ch[1], ch[2], ch[3]};
    return true;
}

std::string NameList(std::span<const char* const> names) {
    std::string out;
    for (size_t i = 0; i < names.size(); ++i) {
        if (i) out += i + 1 == names.size() ? " or " : ", ";
        out += names[i];
    }
    return out;
}

}  // namespace

JsonReader::JsonReader(References& refs, std::vector<Problem>& problems, std::vector<AssetRef>* keepAssets)
    : refs_(refs), problems_(problems), keepAssets_(keepAssets) {}

void JsonReader::ReadObject(const Json& object, const std::string& pointer,
                            const std::function<void(FieldVisitor&)>& visitFields,
                            std::initializer_list<std::string_view> reserved, std::string_view owner) {
    ReadMembers(object, pointer, visitFields, reserved, owner);
}

void JsonReader::ReadMembers(const Json& object, const std::string& pointer,
                             const std::function<void(FieldVisitor&)>& visit,
                             std::initializer_list<std::string_view> reserved, std::string_view owner) {
    frames_.push_back({&object, pointer, {}});
    const Json* savedElement = element_;
    element_ = nullptr;
    visit(*this);
    element_ = savedElement;
    Frame frame = std::move(frames_.back());
    frames_.pop_back();
    for (auto& [key, value] : object.items()) {
        if (frame.seen.count(key)) continue;
        bool isReserved = false;
        for (std::string_view r : reserved) isReserved |= r == key;
        if (!isReserved) Fail(pointer + PointerToken(key), "unknown field of " + std::string(owner));
    }
}

const Json* JsonReader::Find(const char* name, std::string& pointer) {
    if (name[0] == '\0') {
        pointer = elementPointer_;
        const Json* e = element_;
        element_ = nullptr;  // an element is read once, by the one field it holds
        return e;
    }
    Frame& f = frames_.back();
    auto it = f.object->find(name);
    if (it == f.object->end()) return nullptr;
    f.seen.insert(name);
    pointer = f.pointer + PointerToken(name);
    return &*it;
}

void JsonReader::Fail(const std::string& pointer, std::string message) {
    problems_.push_back({pointer.empty() ? "/" : pointer, std::move(message)});
}

void JsonReader::Value(const char* name, bool& v) {
    std::string p;
    const Json* j = Find(name, p);
    if (!j) return;
    if (j->is_boolean()) v = j->get<bool>();
    else Fail(p, "expected true or false, got " + Describe(*j));
}

void JsonReader::Value(const char* name, int& v, const Range& range) {
    std::string p;
    const Json* j = Find(name, p);
    if (!j) return;
    double d = 0;
    if (j->is_number_integer()) {
        if (j->is_number_unsigned()) {
            auto u = j->get<uint64_t>();
            d = u > uint64_t(INT32_MAX) ? 1e300 : double(u);
        } else {
            d = double(j->get<int64_t>());
        }
    } else if (j->is_number_float()) {
        d = j->get<double>();
        if (d != std::floor(d)) {
            Fail(p, "expected an integer, got " + Describe(*j));
            return;
        }
    } else {
        Fail(p, "expected an integer, got " + Describe(*j));
        return;
    }
    if (!range.Contains(d)) {
        Fail(p, "expected an integer " + range.Text() + ", got " + Describe(*j));
        return;
    }
    if (d < double(INT32_MIN) || d > double(INT32_MAX)) {
        Fail(p, "expected a 32-bit integer, got " + Describe(*j));
        return;
    }
    v = static_cast<int>(d);
}

bool JsonReader::InRange(const float* f, size_t n, const Range& range, const std::string& pointer,
                         const Json& src) {
    bool good = true;
    for (size_t i = 0; i < n; ++i) {
        if (range.Contains(f[i])) continue;
        good = false;
        const std::string at = n == 1 ? pointer : pointer + "/" + std::to_string(i);
        Fail(at, "expected a number " + range.Text() + ", got " + Describe(n == 1 ? src : src[i]));
    }
    return good;
}

void JsonReader::Value(const char* name, float& v, const Range& range) {
    std::string p;
    const Json* j = Find(name, p);
    if (!j) return;
    if (!j->is_number()) {
        Fail(p, "expected a number, got " + Describe(*j));
        return;
    }
    float f = 0;
    if (!FloatOf(*j, f)) {
        const std::string within = range.Text();
        Fail(p, "expected a number " + (within.empty() ? "in float range" : within) + ", got " +
                    Describe(*j));
        return;
    }
    if (InRange(&f, 1, range, p, *j)) v = f;
}

void JsonReader::Value(const char* name, std::string& v) {
    std::string p;
    const Json* j = Find(name, p);
    if (!j) return;
    if (j->is_string()) v = j->get<std::string>();
    else Fail(p, "expected a string, got " + Describe(*j));
}

void JsonReader::Value(const char* name, vec2& v, const Range& range) {
    std::string p;
    const Json* j = Find(name, p);
    if (!j) return;
    float f[2];
    if (ReadNumbers(*j, 2, f)) {
        if (InRange(f, 2, range, p, *j)) v = {f[0], f[1]};
    } else {
        Fail(p, "expected an array of 2 numbers [x, y], got " + Describe(*j));
    }
}

void JsonReader::Value(const char* name, vec3& v, const Range& range) {
    std::string p;
    const Json* j = Find(name, p);
    if (!j) return;
    float f[3];
    if (ReadNumbers(*j, 3, f)) {
        if (InRange(f, 3, range, p, *j)) v = {f[0], f[1], f[2]};
    } else {
        Fail(p, "expected an array of 3 numbers [x, y, z], got " + Describe(*j));
    }
}

void JsonReader::Value(const char* name, vec4& v, const Range& range) {
    std::string p;
    const Json* j = Find(name, p);
    if (!j) return;
    float f[4];
    if (ReadNumbers(*j, 4, f)) {
        if (InRange(f, 4, range, p, *j)) v = {f[0], f[1], f[2], f[3]};
    } else {
        Fail(p, "expected an array of 4 numbers [x, y, z, w], got " + Describe(*j));
    }
}

void JsonReader::Value(const char* name, quat& v) {
    std::string p;
    const Json* j = Find(name, p);
    if (!j) return;
    float f[4];
    if (ReadNumbers(*j, 3, f)) {
        v = Euler(f[0], f[1], f[2]);
    } else if (ReadNumbers(*j, 4, f)) {
        quat q(f[3], f[0], f[1], f[2]);
        float len = glm::length(q);
        // Written quaternions are unit already and are kept bit for bit.
        if (std::fabs(len - 1.0f) < 1e-4f) v = q;
        else if (len > 1e-6f && std::isfinite(len)) v = q / len;
        else Fail(p, "expected a quaternion of non-zero length, got " + Describe(*j));
    } else {
        Fail(p, "expected Euler angles in degrees [x, y, z] or a quaternion [x, y, z, w], got " + Describe(*j));
    }
}

void JsonReader::Value(const char* name, Color& v, const Range& range) {
    std::string p;
    const Json* j = Find(name, p);
    if (!j) return;
    float f[4] = {1, 1, 1, 1};
    if (ReadNumbers(*j, 4, f) || ReadNumbers(*j, 3, f)) {
        if (InRange(f, j->size(), range, p, *j)) v = {f[0], f[1], f[2], j->size() == 4 ? f[3] : 1.0f};
        return;
    }
    if (j->is_string() && ReadHexColor(j->get_ref<const std::string&>(), v)) return;
    Fail(p, "expected a colour [r, g, b, a] or \"#RRGGBBAA\", got " + Describe(*j));
}

void JsonReader::Object(const char* name, SceneObject*& v) {
    std::string p;
    const Json* j = Find(name, p);
    if (!j) return;
    std::string error;
    if (j->is_null()) {
        v = nullptr;
        return;
    }
    if (j->is_string()) {
        error = refs_.Object(j->get<std::string>(), p, v);
    } else if (j->is_object() && j->size() == 1 && j->contains("template") && (*j)["template"].is_string()) {
        error = refs_.Template((*j)["template"].get<std::string>(), p + "/template", v);
    } else {
        error = "expected an object path such as \"/Canvas/HUD\", a template {\"template\": \"templates/name\"} "
                "or null, got " + Describe(*j);
    }
    if (!error.empty()) Fail(p, std::move(error));
}

void JsonReader::ComponentRef(const char* name, Component*& v, const RefTarget& target) {
    std::string p;
    const Json* j = Find(name, p);
    if (!j) return;
    if (j->is_null()) {
        v = nullptr;
        return;
    }
    if (!j->is_string()) {
        Fail(p, "expected a path to a " + std::string(target.typeName) + " such as \"/Object:" +
                    std::string(target.typeName) + "\" or null, got " + Describe(*j));
        return;
    }
    std::string error = refs_.ComponentRef(j->get<std::string>(), p, target, v);
    if (!error.empty()) Fail(p, std::move(error));
}

void JsonReader::AssetField(const char* name, AssetRef& v, std::string_view kind) {
    std::string p;
    const Json* j = Find(name, p);
    if (!j) return;
    if (j->is_null()) {
        v = AssetRef{};
        return;
    }
    if (!j->is_string()) {
        Fail(p, "expected an asset path under the content folder, got " + Describe(*j));
        return;
    }
    std::string error;
    if (!Assets::Load(kind, j->get<std::string>(), v, error)) {
        v = AssetRef{};
        Fail(p, error);
        return;
    }
    if (keepAssets_ && v.data) keepAssets_->push_back(v);
}

void JsonReader::Enum(const char* name, int& v, std::span<const char* const> names) {
    std::string p;
    const Json* j = Find(name, p);
    if (!j) return;
    if (j->is_string()) {
        const std::string& s = j->get_ref<const std::string&>();
        for (size_t i = 0; i < names.size(); ++i)
            if (s == names[i]) {
                v = static_cast<int>(i);
                return;
            }
    }
    Fail(p, "expected one of " + NameList(names) + ", got " + Describe(*j));
}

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
    for (size_t i = 0; i < j->size(); ++i) {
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
    ReadMembers(*j, p, [&r](FieldVisitor& v) { r.VisitFields(v); }, {}, "the record");
}

void JsonReader::LayerMaskValue(const char* name, LayerMask& v) {
    std::string p;
    const Json* j = Find(name, p);
    if (!j) return;
    if (j->is_string() && j->get_ref<const std::string&>() == kEveryLayer) {
        v = ~LayerMask{0};
        return;
    }
    if (!j->is_array()) {
        Fail(p, "expected an array of layer names such as [\"Ground\", \"Default\"] or \"Everything\", got " +
                    Describe(*j));
        return;
    }
    LayerMask mask = 0;
    bool good = true;
    for (size_t i = 0; i < j->size(); ++i) {
        const Json& e = (*j)[i];
        // A number names a layer without a name (what the writer makes of one).
        int index = e.is_string() ? Layers::Index(e.get_ref<const std::string&>()) : -1;
        if (e.is_number_integer() && e.get<int64_t>() >= 0 && e.get<int64_t>() < Layers::kCount) index = e.get<int>();
        if (index < 0) {
            Fail(p + "/" + std::to_string(i), "expected a layer name, got " + Describe(e));
            good = false;
        }
        mask |= Layers::Bit(index);
    }
    if (good) v = mask;
}

// ---- writing ----

JsonWriter::JsonWriter(Json& out, const ReferenceNames& names) : names_(names) {
    if (!out.is_object()) out = Json::object();
    targets_.push_back(&out);
}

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
void JsonWriter::ComponentRef(const char* name, Component*& v, const RefTarget&) {
    Put(name, v ? names_.component(v) : Json(nullptr));
}
void JsonWriter::AssetField(const char* name, AssetRef& v, std::string_view) {
    Put(name, v.path.empty() ? Json(nullptr) : Json(v.path));
}
void JsonWriter::Enum(const char* name, int& v, std::span<const char* const> names) {
    if (v >= 0 && static_cast<size_t>(v) < names.size()) Put(name, names[static_cast<size_t>(v)]);
    else Put(name, v);  // out of range: written as is so the reader reports it
}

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
    for (size_t i = 0; i < a.Size(); ++i) arr.push_back(nullptr);
    for (size_t i = 0; i < a.Size(); ++i) {
        element_ = &arr[i];
        a.VisitElement(i, *this);
    }
    element_ = slot;
    Put(name, std::move(arr));
}

void JsonWriter::Record(const char* name, RecordAccess& r) {
    Json obj = Json::object();
    Json* saved = element_;
    element_ = nullptr;
    targets_.push_back(&obj);
    r.VisitFields(*this);
    targets_.pop_back();
    element_ = saved;
    Put(name, std::move(obj));
}

Json Difference(const Json& value, const Json& base) {
    if (!value.is_object() || !base.is_object()) return value;
    Json out = Json::object();
    for (auto& [key, v] : value.items()) {
        auto it = base.find(key);
        if (it == base.end()) {
            out[key] = v;
        } else if (v != *it) {
            Json d = v.is_object() && it->is_object() ? Difference(v, *it) : v;
            if (!(d.is_object() && d.empty() && v.is_object())) out[key] = std::move(d);
        }
    }
    return out;
}

}  // namespace wp::scenefile
