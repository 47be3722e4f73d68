/*
 * Checks number fields against their declared ranges and words the problems found. OutOfRange
 * hands a RangeCheck to the caller's function, which walks the fields with it; the checker adds
 * one line per bad number and changes no value. While inside arrays and records it keeps their
 * names in path_, so a line shows the whole way to the value.
 */
#include "platform/core/Fields.h"

#include <charconv>
#include <cmath>

namespace wp {
namespace {

// Whole numbers in plain decimals ("100000", not "1e+05"), others in their shortest form.
std::string Number(double v) {
    // The limit keeps the cast within long long. Infinity fails it and NaN fails the comparison
    // before it, so both go to to_chars.
    if (v == std::floor(v) && std::fabs(v) < 1e15) return std::to_string(static_cast<long long>(v));
    char buf[32];
    // to_chars writes no terminating null; the text ends at res.ptr.
    auto res = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, res.ptr);
}

// Checks the values a visitor is shown; arrays and records are walked whole.
class RangeCheck final : public FieldVisitor {
public:
    explicit RangeCheck(std::vector<std::string>& out) : out_(out) {}

    void Value(const char*, bool&) override {}
    void Value(const char* name, int& v, const Range& r) override {
        if (!r.Contains(double(v))) Report(name, Number(v), r);
    }
    void Value(const char* name, float& v, const Range& r) override { Check(name, &v, 1, r); }
    void Value(const char*, std::string&) override {}
    void Value(const char* name, vec2& v, const Range& r) override { Check(name, &v.x, 2, r); }
    void Value(const char* name, vec3& v, const Range& r) override { Check(name, &v.x, 3, r); }
    void Value(const char* name, vec4& v, const Range& r) override { Check(name, &v.x, 4, r); }
    void Value(const char*, quat&) override {}
    void Value(const char* name, Color& v, const Range& r) override { Check(name, &v.r, 4, r); }
    void Object(const char*, SceneObject*&) override {}
    void ComponentRef(const char*, Component*&, const RefTarget&) override {}
    void AssetField(const char*, AssetRef&, std::string_view) override {}
    void Enum(const char*, int&, std::span<const char* const>) override {}
    void Array(const char* name, ArrayAccess& a) override {
        path_.push_back(Name(name));
        for (size_t i = 0; i < a.Size(); ++i) {
            // Set again for each element, because an array nested in the previous one leaves its
            // own last index here.
            index_ = i;
            a.VisitElement(i, *this);
        }
        path_.pop_back();
    }
    void Record(const char* name, RecordAccess& r) override {
        // The name is fixed now, before an array inside the record can overwrite index_.
        path_.push_back(Name(name));
        r.VisitFields(*this);
        path_.pop_back();
    }

private:
    // An array element has no name: its index stands in.
    std::string Name(const char* name) const { return name[0] ? std::string(name) : std::to_string(index_); }
    // Reads n floats starting at v, so the components of a vector or colour must lie next to each
    // other in memory.
    void Check(const char* name, const float* v, int n, const Range& r) {
        for (int i = 0; i < n; ++i) {
            // Code can hold what no file can: infinities and NaN are never in range.
            if (std::isfinite(v[i]) && r.Contains(v[i])) continue;
            Report(name, Number(double(v[i])), r, n > 1 ? i : -1);
        }
    }
    // A bad y in element 2 of an array "points" gives points/2/1: path_ holds the array's name,
    // the empty element name becomes the index, and component adds the 1.
    void Report(const char* name, const std::string& value, const Range& r, int component = -1) {
        std::string where;
        for (const std::string& p : path_) where += p + "/";
        where += Name(name);
        if (component >= 0) where += "/" + std::to_string(component);
        out_.push_back(where + ": " + value + " is not " + r.Text());
    }

    std::vector<std::string>& out_;
    std::vector<std::string> path_;
    size_t index_ = 0;
};

}  // namespace

std::string Range::Text() const {
    const bool low = std::isfinite(min), high = std::isfinite(max);
    std::string s;
    if (low && high && !minExcluded) s = "from " + Number(min) + " to " + Number(max);
    else if (low && high) s = "above " + Number(min) + " and at most " + Number(max);
    else if (low) s = (minExcluded ? "above " : "at least ") + Number(min);
    else if (high) s = "at most " + Number(max);
    // An empty unit still declares a range but prints nothing: kColorRange reads "from 0 to 1".
    if (!s.empty() && unit && unit[0]) s += std::string(" (") + unit + ")";
    return s;
}

std::vector<std::string> OutOfRange(const std::function<void(FieldVisitor&)>& visitFields) {
    std::vector<std::string> out;
    RangeCheck check(out);
    visitFields(check);
    return out;
}

}  // namespace wp
