#pragma once
// Reading JSON content files: one parser, one set of limits and one error
// format for every file the engine reads (scene and template files, animator
// controllers, animal models, the controls file, the demo world).
//
// Every problem is one line naming the file, the JSON pointer of the value and
// what was expected:
//   content/models/wolf.json: /parts/3/size: expected an array of 3 numbers [x, y, z], got "big"
// A problem of the whole text has no pointer, and says where the text broke:
//   content/models/wolf.json: parse error at line 4, column 9: syntax error while parsing ...
//
// Limits, so that no file a reader accepts to open can exhaust the stack or
// the memory: the file is at most kMaxContentFileBytes (Files.h), nested at most
// kMaxNesting levels, and holds at most kMaxValues values of which at most
// kMaxContainers objects and arrays. The parsed document then takes at most a
// few hundred megabytes whatever the text; a member given twice in one object
// is refused too (it is always a mistake, and the second would silently win).
//
// Built as its own library, wp_json, beside wp_core: the services that read
// files (anim, input, view, scene) link it, and wp_core's own headers never
// include nlohmann-json, so code that only runs scenes never sees it.

#include <cstddef>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/Math.h"

namespace wp::json {

// Ordered, so files keep the order they were written in and saving is stable.
using Value = nlohmann::ordered_json;

inline constexpr int kMaxNesting = 200;
inline constexpr size_t kMaxValues = 8'000'000;
inline constexpr size_t kMaxContainers = 1'000'000;
// A file with more problems lists this many and says that there are more.
inline constexpr size_t kMaxProblems = 100;

// "<file>: <pointer>: <what>", or "<file>: <what>" without a pointer.
std::string Message(std::string_view file, std::string_view pointer, std::string_view what);
// "/" + the name with '~' and '/' escaped.
std::string PointerToken(std::string_view name);
// A short description of a value for "got ..." in messages: "fast" in quotes,
// numbers as written, "an object", "an array of 2", "null".
std::string Describe(const Value& value);

// Parses `text`, the content of `file` (as messages name it). False with one
// error line in `error` when the text is not JSON or breaks a limit above.
// Never throws: running out of memory is an error line too.
bool Parse(std::string_view text, std::string_view file, Value& out, std::string& error);
// Reads (see ReadWholeFile in Files.h: at most `maxBytes`, which may not
// exceed kMaxContentFileBytes) and parses `path`; messages name the file as
// `shown`, or as `path` when `shown` is empty.
bool Load(const std::string& path, Value& out, std::string& error, std::string_view shown = {},
          size_t maxBytes = 0);

// One reader per kind of value, used by every file format so a value reads and
// is described the same everywhere. Each returns "" and sets `out`, or what was
// expected ("expected a number, got \"fast\"") and leaves `out` as it was.
std::string ReadBool(const Value& v, bool& out);
std::string ReadInt(const Value& v, int& out);      // a whole number within 32 bits
std::string ReadFloat(const Value& v, float& out);  // a number within float range
std::string ReadString(const Value& v, std::string& out);
std::string ReadVec2(const Value& v, vec2& out);    // [x, y]
std::string ReadVec3(const Value& v, vec3& out);    // [x, y, z]
std::string ReadVec4(const Value& v, vec4& out);    // [x, y, z, w]
// Euler degrees [x, y, z] or a quaternion [x, y, z, w] (normalised unless it is unit already).
std::string ReadRotation(const Value& v, quat& out);
// [r, g, b], [r, g, b, a] (0-1) or "#RRGGBB" / "#RRGGBBAA".
std::string ReadColor(const Value& v, Color& out);
// A name out of `names`; `out` is its index.
std::string ReadEnum(const Value& v, std::span<const char* const> names, int& out);
// "a, b or c".
std::string NameList(std::span<const char* const> names);

// The problems of one file, in the order found, at most kMaxProblems.
class Problems {
public:
    explicit Problems(std::string file) : file_(std::move(file)) {}
    const std::string& File() const { return file_; }
    // Notes a problem at `pointer` ("" for the whole file). Returns false, so a
    // reader can `return problems.Add(...)`.
    bool Add(std::string_view pointer, std::string_view what);
    // A line made elsewhere (the parser's), taken as it is.
    void AddLine(std::string line);
    bool Empty() const { return lines_.empty(); }
    // The first problem, "" when there is none.
    const std::string& First() const;
    const std::vector<std::string>& Lines() const { return lines_; }

private:
    std::string file_;
    std::vector<std::string> lines_;
};

// A value of a document at its JSON pointer, for readers of formats that are
// not field lists. A member the file leaves out is a Node that is not
// present; reading it leaves the default in place. Nodes are cheap views of
// the document, which must outlive them.
class Node {
public:
    Node(Problems& problems, const Value& root) : problems_(&problems), value_(&root) {}

    bool Present() const { return value_ != nullptr; }
    const Value& Get() const { return *value_; }  // only when present
    const std::string& Pointer() const { return pointer_; }
    bool IsObject() const { return value_ && value_->is_object(); }
    bool IsArray() const { return value_ && value_->is_array(); }
    // Elements of an array, members of an object, else 0.
    size_t Size() const;

    // A member (not present when missing or when this is no object).
    Node operator[](std::string_view key) const;
    // An element (not present when out of range or when this is no array).
    Node operator[](size_t index) const;
    // Calls f(name, node) for each member of an object, in file order.
    template <class F>
    void Members(F&& f) const {
        if (!IsObject()) return;
        for (auto& [key, value] : value_->items()) f(key, Member(key, value));
    }

    // Notes a problem at this value and returns false.
    bool Fail(std::string_view what) const;
    // False (with a problem) when present but not an object / an array.
    bool ExpectObject() const;
    bool ExpectArray() const;
    // False (with "expected a member \"name\"" at the parent) when not present.
    bool Required() const;
    // A problem for each member not in `known`: "unknown member (expected a, b or c)".
    bool OnlyMembers(std::initializer_list<const char*> known) const;

    // Reads the value when present; false (with a problem) when it is of the
    // wrong kind. `Need` is Read for a member that must be there.
    bool Read(bool& out) const { return Use(ReadBool, out); }
    bool Read(int& out) const { return Use(ReadInt, out); }
    bool Read(float& out) const { return Use(ReadFloat, out); }
    bool Read(std::string& out) const { return Use(ReadString, out); }
    bool Read(vec3& out) const { return Use(ReadVec3, out); }
    bool Read(Color& out) const { return Use(ReadColor, out); }
    // A number from `min` to `max` (both included) when present, else a
    // problem naming the range in `unit`; `out` keeps its value on a problem.
    bool ReadBetween(float& out, float min, float max, const char* unit) const;
    template <class E>
    bool ReadEnum(std::span<const char* const> names, E& out) const {
        int i = static_cast<int>(out);
        if (!Present()) return true;
        std::string expected = json::ReadEnum(*value_, names, i);
        if (!expected.empty()) return Fail(expected);
        out = static_cast<E>(i);
        return true;
    }
    template <class T>
    bool Need(T& out) const {
        return Required() && Read(out);
    }

private:
    Node(Problems* p, const Value* v, std::string pointer, std::string parent, std::string key)
        : problems_(p), value_(v), pointer_(std::move(pointer)), parent_(std::move(parent)), key_(std::move(key)) {}
    Node Member(const std::string& key, const Value& value) const;
    template <class T>
    bool Use(std::string (*read)(const Value&, T&), T& out) const {
        if (!Present()) return true;
        std::string expected = read(*value_, out);
        return expected.empty() || Fail(expected);
    }

    Problems* problems_;
    const Value* value_;
    std::string pointer_;  // "" for the root
    std::string parent_;
    std::string key_;      // the member's name, for "expected a member ..."
};

}  // namespace wp::json
