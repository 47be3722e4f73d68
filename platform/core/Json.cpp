/*
 * Turns JSON text into a Value and values into typed results, with one-line messages that name the
 * file and, where known, the JSON pointer of the trouble. Load reads the file and hands its text
 * to Parse, where the library's parser drives a Builder that fills a fresh document and can stop
 * the parse by returning false. The Read functions convert single values and return an empty
 * string on success, otherwise an "expected ..., got ..." text. Node walks the finished document
 * and reports to a Problems list that it passes on to its children. Nodes keep pointers into the
 * document, so it must outlive them and stay unchanged while they are in use.
 */
#include "platform/core/Json.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <new>

#include "platform/core/Files.h"

namespace wp::json {
namespace {

// "line 3, column 7" of a byte offset, counted the way editors show them.
std::string Position(std::string_view text, size_t offset) {
    size_t line = 1, column = 1;
    for (size_t i = 0; i < offset && i < text.size(); ++i) {
        if (text[i] == '\n') ++line, column = 1;
        else ++column;
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

// Where nesting first goes deeper than the limit (only looked for once the parser refused it).
size_t TooDeepAt(std::string_view text) {
    // Brackets inside strings must not count, so strings are tracked, and the byte after a
    // backslash is skipped so that an escaped quote does not end one. The depth test matches
    // Builder::Open, which refuses a container when kMaxNesting are already open.
    int depth = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (inString) {
            if (c == '\\') ++i;
            else if (c == '"') inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > kMaxNesting) return i;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return text.size();
}

// The library's messages start with "[json.exception.parse_error.101] ".
std::string WithoutPrefix(const std::string& what) {
    // rfind from position 0 tests just the start of the text; a message without the prefix comes
    // back whole.
    size_t cut = what.find("] ");
    return what.rfind("[json.exception.", 0) == 0 && cut != std::string::npos ? what.substr(cut + 2) : what;
}

// Builds the document from the parser's events, the way the library's own
// builder does, but counting what it makes, keeping the nesting depth, knowing
// the JSON pointer of the value being read, and refusing repeated members.
class Builder {
public:
    using number_integer_t = Value::number_integer_t;
    using number_unsigned_t = Value::number_unsigned_t;
    using number_float_t = Value::number_float_t;
    using string_t = Value::string_t;
    using binary_t = Value::binary_t;

    explicit Builder(Value& root) : root_(root) {}

    std::string problem;   // set when the builder itself stopped the parse
    std::string pointer;   // where
    // Set without a problem text, because the builder does not know the text offset; Parse finds
    // the place with TooDeepAt.
    bool tooDeep = false;

    // The parser calls these handlers as it meets each item; a false return ends the parse.
    bool null() { return Add(nullptr); }
    bool boolean(bool v) { return Add(v); }
    bool number_integer(number_integer_t v) { return Add(v); }
    bool number_unsigned(number_unsigned_t v) { return Add(v); }
    bool number_float(number_float_t v, const string_t&) { return Add(v); }
    bool string(string_t& v) { return Add(std::move(v)); }
    bool binary(binary_t&) { return Stop("binary values are not JSON"); }

    bool start_object(std::size_t) { return Open(Value::value_t::object); }
    bool start_array(std::size_t) { return Open(Value::value_t::array); }
    // The null stored with the name is a placeholder that the member's value overwrites through
    // Slot(), so it is not counted as a value.
    bool key(string_t& k) {
        // Appended as it is: the map's own insert looks for the key first,
        // which makes an object of many members quadratic. Repeats are caught
        // when the object closes.
        Members(*stack_.back()).emplace_back(std::move(k), nullptr);
        return true;
    }
    bool end_object() {
        // The check comes before the pop because Unique needs the object on top of the stack, and
        // its parents below, to work out a pointer.
        if (!Unique(*stack_.back())) return false;
        stack_.pop_back();
        return true;
    }
    bool end_array() {
        stack_.pop_back();
        return true;
    }

    template <class Exception>
    bool parse_error(std::size_t, const std::string& token, const Exception& e) {
        if (e.id == 406) {
            // A number too large for a double: said with where it stands.
            pointer = Where(false);
            problem = "the number " + token + " is out of range";
        } else {
            // The pointer stays empty here, since the library's own text for a syntax error
            // already gives the line and column.
            problem = WithoutPrefix(e.what());
        }
        return false;
    }

private:
    using Container = std::vector<std::pair<const std::string, Value>>;
    static Container& Members(Value& object) { return object.get_ref<Value::object_t&>(); }

    bool Stop(std::string what, bool inside = false) {
        pointer = Where(inside);
        problem = std::move(what);
        return false;
    }

    // The value's slot in the open container (or the root), after the counts are checked.
    template <class T>
    bool Add(T&& v) {
        // Counted before Slot() makes an entry, so Where(false) still points at the value that was
        // refused.
        if (++values_ > kMaxValues)
            return Stop("more than " + std::to_string(kMaxValues) + " values, the most one file may hold");
        Slot() = Value(std::forward<T>(v));
        return true;
    }

    // A container is also counted as a value, through Add: [1, [2]] uses four values and two
    // containers. The depth is tested before anything is created, so a refused container leaves no
    // trace in the document.
    bool Open(Value::value_t type) {
        if (int(stack_.size()) >= kMaxNesting) {
            tooDeep = true;
            return false;
        }
        if (++containers_ > kMaxContainers)
            return Stop("more than " + std::to_string(kMaxContainers) + " objects and arrays, the most one file may hold");
        if (!Add(type)) return false;
        // Add has just created the container, so it is the root when nothing was open and
        // otherwise the newest entry of the innermost container.
        stack_.push_back(stack_.empty() ? &root_ : Last());
        return true;
    }

    // For an array each call appends a new element, so it must run once per value. For an object
    // it returns the entry that key() has just added.
    Value& Slot() {
        if (stack_.empty()) return root_;
        Value& top = *stack_.back();
        if (top.is_array()) {
            top.push_back(nullptr);
            return top.back();
        }
        return Members(top).back().second;
    }

    // Finds the entry that Slot() made last, without appending another array element.
    Value* Last() {
        Value& top = *stack_.back();
        return top.is_array() ? &top.back() : &Members(top).back().second;
    }

    // The pointer of the value being read. In every open container but the
    // innermost the current entry is the last one made; in the innermost, an
    // array's next element is not made yet (unless `inside` one just made).
    std::string Where(bool inside) const {
        std::string out;
        for (size_t i = 0; i < stack_.size(); ++i) {
            const Value& c = *stack_[i];
            bool innermost = i + 1 == stack_.size();
            if (c.is_array()) {
                size_t n = c.size();
                // If the third element of [10, 20, ...] is refused, n is 2 and so is the index. An
                // outer array already holds the element being read, so there the index is n - 1.
                size_t index = innermost && !inside ? n : (n ? n - 1 : 0);
                out += "/" + std::to_string(index);
            } else if (!c.empty()) {
                out += PointerToken(c.get_ref<const Value::object_t&>().back().first);
            }
        }
        return out;
    }

    bool Unique(Value& object) {
        const Container& m = Members(object);
        const std::string* repeated = nullptr;
        if (m.size() <= 16) {
            // Most objects are small: comparing every pair is cheaper than sorting.
            for (size_t i = 1; i < m.size() && !repeated; ++i)
                for (size_t j = 0; j < i; ++j)
                    if (m[i].first == m[j].first) {
                        repeated = &m[i].first;
                        break;
                    }
        } else {
            // Sorting pointers leaves the members in file order and copies no names; equal names
            // end up side by side.
            std::vector<const std::string*> keys;
            keys.reserve(m.size());
            for (auto& kv : m) keys.push_back(&kv.first);
            std::sort(keys.begin(), keys.end(), [](auto* a, auto* b) { return *a < *b; });
            for (size_t i = 1; i < keys.size() && !repeated; ++i)
                if (*keys[i] == *keys[i - 1]) repeated = keys[i];
        }
        if (!repeated) return true;
        // Where() names the object's last member; the pointer names the repeat instead.
        stack_.pop_back();
        // With the object popped, its parent is innermost and already holds it, hence Where(true).
        // For {"a": [{"b": 1, "b": 2}]} this gives "/a/0", and the repeated name makes it
        // "/a/0/b".
        std::string where = stack_.empty() ? std::string() : Where(true);
        pointer = where + PointerToken(*repeated);
        problem = "the member " + Describe(Value(*repeated)) + " is given twice";
        return false;
    }

    Value& root_;
    // The open containers, outermost first, as pointers into the document. They stay valid because
    // new entries go only into the innermost container, and the entries that moves about are
    // already closed.
    std::vector<Value*> stack_;
    size_t values_ = 0;
    size_t containers_ = 0;
};

}  // namespace

// Gives "file: pointer: what", or "file: what" when the pointer is empty. The file name is used as
// it is, so a caller escapes it first, as Load does.
std::string Message(std::string_view file, std::string_view pointer, std::string_view what) {
    std::string out(file);
    out += ": ";
    if (!pointer.empty()) {
        out += ShownPath(pointer);  // a member's name may hold a line break; the message keeps to one line
        out += ": ";
    }
    out += what;
    return out;
}

// A JSON pointer needs ~ and / escaped inside a name: "a/b~c" becomes "/a~1b~0c". Each character
// is handled once, so the ~ of an escape is not escaped again.
std::string PointerToken(std::string_view name) {
    std::string out = "/";
    for (char c : name) {
        if (c == '~') out += "~0";
        else if (c == '/') out += "~1";
        else out += c;
    }
    return out;
}

std::string Describe(const Value& value) {
    switch (value.type()) {
        case Value::value_t::null: return "null";
        case Value::value_t::object: return "an object";
        case Value::value_t::array: return "an array of " + std::to_string(value.size());
        case Value::value_t::string: {
            const std::string& s = value.get_ref<const std::string&>();
            // Long texts are cut so one message stays one readable line.
            Value shown = s.size() > 40 ? s.substr(0, 40) + "..." : s;
            // The cut counts bytes and may split a UTF-8 character; the replace handler writes a
            // substitute where the default one would throw.
            return shown.dump(-1, ' ', false, Value::error_handler_t::replace);
        }
        default: return value.dump(-1, ' ', false, Value::error_handler_t::replace);
    }
}

bool Parse(std::string_view text, std::string_view file, Value& out, std::string& error) {
    error.clear();
    try {
        Value doc;
        Builder builder(doc);
        // The last two arguments make anything after the document an error and refuse comments.
        bool ok = Value::sax_parse(text.begin(), text.end(), &builder, Value::input_format_t::json, true, false);
        if (ok) {
            // Assigned only after a complete parse, so a failed one leaves the caller's value as
            // it was.
            out = std::move(doc);
            return true;
        }
        if (builder.tooDeep) {
            error = Message(file, "", "nested deeper than " + std::to_string(kMaxNesting) + " levels at " +
                                          Position(text, TooDeepAt(text)));
        } else {
            error = Message(file, builder.pointer, builder.problem.empty() ? "not valid JSON" : builder.problem);
        }
    } catch (const std::bad_alloc&) {
        error = Message(file, "", "not enough memory to read the file");
    } catch (const std::exception& e) {
        error = Message(file, "", WithoutPrefix(e.what()));
    }
    return false;
}

bool Load(const std::string& path, Value& out, std::string& error, std::string_view shown, size_t maxBytes) {
    std::string name = ShownPath(shown.empty() ? std::string_view(path) : shown);
    // 0 asks for the default limit and larger values are cut to it, so a caller can lower the
    // limit but not raise it.
    if (maxBytes == 0 || maxBytes > kMaxContentFileBytes) maxBytes = kMaxContentFileBytes;
    // Parse catches its own allocation failures; this catch covers the buffer that holds the
    // file's text.
    try {
        std::string text, problem;
        if (!ReadWholeFile(path, maxBytes, text, problem)) {
            error = Message(name, "", problem);
            return false;
        }
        return Parse(text, name, out, error);
    } catch (const std::bad_alloc&) {
        error = Message(name, "", "not enough memory to read the file");
        return false;
    }
}

// ---- values ----

std::string ReadBool(const Value& v, bool& out) {
    if (!v.is_boolean()) return "expected true or false, got " + Describe(v);
    out = v.get<bool>();
    return {};
}

std::string ReadInt(const Value& v, int& out) {
    double d = 0;
    // Unsigned must be tested first, because is_number_integer() is true for unsigned values too,
    // and reading 18446744073709551615 as int64_t would give -1. Values above INT32_MAX become
    // 1e300, which the range test below refuses.
    if (v.is_number_unsigned()) {
        auto u = v.get<uint64_t>();
        d = u > uint64_t(INT32_MAX) ? 1e300 : double(u);
    } else if (v.is_number_integer()) {
        d = double(v.get<int64_t>());
    } else if (v.is_number_float()) {
        d = v.get<double>();
        // 2.0 is accepted as 2, while 2.5 is refused.
        if (d != std::floor(d)) return "expected an integer, got " + Describe(v);
    } else {
        return "expected an integer, got " + Describe(v);
    }
    if (d < double(INT32_MIN) || d > double(INT32_MAX)) return "expected a 32-bit integer, got " + Describe(v);
    out = static_cast<int>(d);
    return {};
}

std::string ReadFloat(const Value& v, float& out) {
    if (!v.is_number()) return "expected a number, got " + Describe(v);
    double d = v.get<double>();
    // Anything below the largest float plus half a step rounds to a finite float,
    // which is also what the shortest text of FLT_MAX reads back as.
    static const double limit = double(std::numeric_limits<float>::max()) + std::ldexp(1.0, 103);
    // The largest floats lie 2^104 apart, so half a step is 2^103. The limit itself would round to
    // infinity, hence the strict comparison, and the negated form refuses NaN as well.
    if (!(std::fabs(d) < limit)) return "expected a number in float range, got " + Describe(v);
    out = static_cast<float>(d);
    return {};
}

std::string ReadString(const Value& v, std::string& out) {
    if (!v.is_string()) return "expected a string, got " + Describe(v);
    out = v.get<std::string>();
    return {};
}

namespace {

// On failure out may be partly filled, so callers pass a local array and use it only on success.
bool Numbers(const Value& v, size_t n, float* out) {
    if (!v.is_array() || v.size() != n) return false;
    for (size_t i = 0; i < n; ++i)
        if (!ReadFloat(v[i], out[i]).empty()) return false;
    return true;
}

}  // namespace

std::string ReadVec2(const Value& v, vec2& out) {
    float f[2];
    if (!Numbers(v, 2, f)) return "expected an array of 2 numbers [x, y], got " + Describe(v);
    out = {f[0], f[1]};
    return {};
}

std::string ReadVec3(const Value& v, vec3& out) {
    float f[3];
    if (!Numbers(v, 3, f)) return "expected an array of 3 numbers [x, y, z], got " + Describe(v);
    out = {f[0], f[1], f[2]};
    return {};
}

std::string ReadVec4(const Value& v, vec4& out) {
    float f[4];
    if (!Numbers(v, 4, f)) return "expected an array of 4 numbers [x, y, z, w], got " + Describe(v);
    out = {f[0], f[1], f[2], f[3]};
    return {};
}

std::string ReadRotation(const Value& v, quat& out) {
    float f[4];
    // Numbers demands the exact count, so three entries mean Euler angles and four a quaternion,
    // with no overlap.
    if (Numbers(v, 3, f)) {
        out = Euler(f[0], f[1], f[2]);
        return {};
    }
    if (!Numbers(v, 4, f))
        return "expected Euler angles in degrees [x, y, z] or a quaternion [x, y, z, w], got " + Describe(v);
    // The file puts w last, while glm's constructor takes it first.
    quat q(f[3], f[0], f[1], f[2]);
    // A length of 1.00005 is close enough to keep, [0, 0, 0, 2] is divided down to [0, 0, 0, 1],
    // and a length near zero or overflowing to infinity is refused because dividing by it gives no
    // rotation.
    float len = glm::length(q);
    // Written quaternions are unit already and are kept bit for bit.
    if (std::fabs(len - 1.0f) < 1e-4f) out = q;
    else if (len > 1e-6f && std::isfinite(len)) out = q / len;
    else return "expected a quaternion of non-zero length, got " + Describe(v);
    return {};
}

std::string ReadColor(const Value& v, Color& out) {
    float f[4] = {1, 1, 1, 1};
    if (Numbers(v, 4, f) || Numbers(v, 3, f)) {
        // A three-number colour gets alpha 1.
        out = {f[0], f[1], f[2], v.size() == 4 ? f[3] : 1.0f};
        return {};
    }
    if (v.is_string() && ParseHexColor(v.get_ref<const std::string&>(), out)) return {};
    return "expected a colour [r, g, b, a] or \"#RRGGBBAA\", got " + Describe(v);
}

std::string NameList(std::span<const char* const> names) {
    std::string out;
    for (size_t i = 0; i < names.size(); ++i) {
        // Three names give "a, b or c" and two give "a or b".
        if (i) out += i + 1 == names.size() ? " or " : ", ";
        out += names[i];
    }
    return out;
}

// The match is exact, case included, and the result is the name's index, so names must stand in
// value order. A number is refused even if it would be a valid index.
std::string ReadEnum(const Value& v, std::span<const char* const> names, int& out) {
    if (v.is_string()) {
        const std::string& s = v.get_ref<const std::string&>();
        for (size_t i = 0; i < names.size(); ++i)
            if (s == names[i]) {
                out = static_cast<int>(i);
                return {};
            }
    }
    return "expected one of " + NameList(names) + ", got " + Describe(v);
}

// ---- problems and nodes ----

bool Problems::Add(std::string_view pointer, std::string_view what) {
    AddLine(Message(file_, pointer, what));
    // Returning false lets a caller record the problem and pass on the failure in one expression,
    // as Node::Fail does.
    return false;
}

// After kMaxProblems lines the next one is replaced by a closing note. The note takes the size
// past both tests, so later lines are dropped and the list stays bounded.
void Problems::AddLine(std::string line) {
    if (lines_.size() < kMaxProblems) lines_.push_back(std::move(line));
    else if (lines_.size() == kMaxProblems)
        lines_.push_back(Message(file_, "", "more than " + std::to_string(kMaxProblems) + " problems; the rest are not listed"));
}

const std::string& Problems::First() const {
    // Static, so the returned reference stays valid when there are no problems.
    static const std::string none;
    return lines_.empty() ? none : lines_.front();
}

// The library gives a number or string a size of 1; here they count as 0, as an absent value does,
// so a loop over elements does nothing.
size_t Node::Size() const { return value_ && (value_->is_array() || value_->is_object()) ? value_->size() : 0; }

// Wraps an entry the caller has already found. The value's address is kept, so it must be the one
// inside the document, not a copy.
Node Node::Member(const std::string& key, const Value& value) const {
    return Node(problems_, &value, pointer_ + PointerToken(key), pointer_, key);
}

// A missing member, or a parent that is no object, still gives a node: its value is null, but its
// pointer and key are filled in so that Required can name what is missing.
Node Node::operator[](std::string_view key) const {
    std::string name(key);
    const Value* found = nullptr;
    if (IsObject())
        if (auto it = value_->find(name); it != value_->end()) found = &*it;
    return Node(problems_, found, pointer_ + PointerToken(name), pointer_, name);
}

Node Node::operator[](size_t index) const {
    const Value* found = IsArray() && index < value_->size() ? &(*value_)[index] : nullptr;
    std::string name = std::to_string(index);
    return Node(problems_, found, pointer_ + "/" + name, pointer_, name);
}

bool Node::Fail(std::string_view what) const { return problems_->Add(pointer_, what); }

bool Node::ExpectObject() const {
    // An absent value passes, here and in ExpectArray, since being optional is not a type error;
    // Required is the separate check for presence.
    if (!Present() || value_->is_object()) return true;
    return Fail("expected an object, got " + Describe(*value_));
}

bool Node::ExpectArray() const {
    if (!Present() || value_->is_array()) return true;
    return Fail("expected an array, got " + Describe(*value_));
}

// An absent value succeeds and leaves out alone, so the caller's default stands. Both ends are
// allowed: with 0 to 50 metres, 50 is stored, while -1 leaves out alone and reports "expected a
// number from 0 to 50 (metres), got -1".
bool Node::ReadBetween(float& out, float min, float max, const char* unit) const {
    if (!Present()) return true;
    float v = 0;
    if (std::string expected = ReadFloat(*value_, v); !expected.empty()) return Fail(expected);
    if (!(v >= min && v <= max)) {
        char range[96];
        std::snprintf(range, sizeof range, "expected a number from %g to %g (%s), got ", double(min), double(max), unit);
        return Fail(range + Describe(*value_));
    }
    out = v;
    return true;
}

bool Node::Required() const {
    if (Present()) return true;
    // Reported at the parent's pointer, because the missing member has no place of its own in the
    // file.
    return problems_->Add(parent_, "expected a member " + Describe(Value(key_)));
}

bool Node::OnlyMembers(std::initializer_list<const char*> known) const {
    if (!IsObject()) return true;
    // The loop goes on after an unknown member, so one pass reports each of them at its own
    // pointer. Add returns false, and nothing sets ok back to true.
    bool ok = true;
    std::span<const char* const> names(known.begin(), known.size());
    for (auto& [key, value] : value_->items()) {
        bool found = false;
        for (const char* k : known) found |= key == k;
        if (!found) ok = problems_->Add(pointer_ + PointerToken(key), "unknown member (expected " + NameList(names) + ")");
    }
    return ok;
}

}  // namespace wp::json
