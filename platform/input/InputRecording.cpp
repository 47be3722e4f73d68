/*
 * Turns one frame of raw input into a line of JSON and back, and plays such frames into the input
 * as a source. WriteRecordedFrame leaves out most members that hold nothing, and ReadRecordedFrame
 * fills a fresh frame from those present, so the two must agree on names, shapes and defaults.
 * Parsing goes through LineReader, whose methods share one error string and return false on the
 * first problem. ReplayedInput::Read then merges the frame in next_ with what other sources have
 * already given.
 */
#include "platform/input/InputRecording.h"

#include <cmath>
#include <limits>

#include "platform/core/Json.h"

namespace wp {

namespace {

using Json = json::Value;

Json Pair(vec2 v) { return Json::array({v.x, v.y}); }

// Keys are stored by name, so a recording still reads correctly if the order of the Key values
// changes. The list follows that order, not the order of pressing.
Json KeyNames(const std::bitset<kKeyCount>& keys) {
    Json out = Json::array();
    for (int k = 0; k < kKeyCount; ++k)
        if (keys.test(size_t(k))) out.push_back(std::string(KeyName(Key(k))));
    return out;
}

// Holds references to the document, the place name and the caller's error string, so it must not
// outlive them. For its member readers an absent member is a success that leaves the target alone,
// while a present one of the wrong shape is an error.
struct LineReader {
    const Json& doc;
    const std::string& where;
    std::string& error;

    // Returns false so that a caller can report and leave in one statement. The text reads like
    // "<where>: touches[2]: must be [id, x, y, dx, dy]".
    bool Fail(const std::string& member, const std::string& problem) {
        error = where + ": " + member + ": " + problem;
        return false;
    }
    // Whole numbers pass as well as fractions; `member` serves the error message alone.
    bool Float(const Json& j, const std::string& member, float& out) {
        if (!j.is_number()) return Fail(member, "must be a number");
        out = j.get<float>();
        return true;
    }
    bool Vec(const char* member, vec2& out) {
        if (!doc.contains(member)) return true;
        const Json& j = doc[member];
        if (!j.is_array() || j.size() != 2) return Fail(member, "must be [x, y]");
        return Float(j[0], std::string(member) + "[0]", out.x) && Float(j[1], std::string(member) + "[1]", out.y);
    }
    template <class T>
    bool Bits(const char* member, T& out) {
        if (!doc.contains(member)) return true;
        // The range is checked at 64 bits before narrowing: with an eight-bit T, 256 is refused
        // where a plain conversion would wrap it to 0. Negative numbers and fractions fail the
        // unsigned test.
        if (!doc[member].is_number_unsigned() || doc[member].get<uint64_t>() > std::numeric_limits<T>::max())
            return Fail(member, "must be a whole number from 0 to " + std::to_string(std::numeric_limits<T>::max()));
        out = doc[member].get<T>();
        return true;
    }
    bool Keys(const char* member, std::bitset<kKeyCount>& out) {
        if (!doc.contains(member)) return true;
        const Json& j = doc[member];
        if (!j.is_array()) return Fail(member, "must be a list of key names");
        for (size_t i = 0; i < j.size(); ++i) {
            std::string m = std::string(member) + "[" + std::to_string(i) + "]";
            if (!j[i].is_string()) return Fail(m, "must be a key name");
            auto key = KeyFromName(j[i].get<std::string>());
            if (!key) return Fail(m, "unknown key '" + j[i].get<std::string>() + "'");
            // Sets bits and clears none, so a key listed twice counts once.
            out.set(size_t(*key));
        }
        return true;
    }
    bool Touches(std::vector<Touch>& out) {
        if (!doc.contains("touches")) return true;
        const Json& j = doc["touches"];
        if (!j.is_array()) return Fail("touches", "must be a list");
        for (size_t i = 0; i < j.size(); ++i) {
            std::string m = "touches[" + std::to_string(i) + "]";
            const Json& t = j[i];
            // The id may be negative, so it is tested as an integer, not as an unsigned one.
            // Checking the size first keeps the indexing below within the list.
            if (!t.is_array() || t.size() != 5 || !t[0].is_number_integer()) return Fail(m, "must be [id, x, y, dx, dy]");
            Touch touch;
            touch.id = t[0].get<int>();
            if (!Float(t[1], m, touch.position.x) || !Float(t[2], m, touch.position.y) ||
                !Float(t[3], m, touch.delta.x) || !Float(t[4], m, touch.delta.y))
                return false;
            out.push_back(touch);
        }
        return true;
    }
    // Axes and buttons are lists of pairs, not JSON objects, so a name that occurs twice in a
    // frame and the order of the entries both survive.
    bool Named(RawInput& in) {
        if (doc.contains("axes")) {
            const Json& j = doc["axes"];
            if (!j.is_array()) return Fail("axes", "must be a list");
            for (size_t i = 0; i < j.size(); ++i) {
                std::string m = "axes[" + std::to_string(i) + "]";
                if (!j[i].is_array() || j[i].size() != 2 || !j[i][0].is_string()) return Fail(m, "must be [name, value]");
                float v = 0;
                if (!Float(j[i][1], m, v)) return false;
                in.axes.emplace_back(j[i][0].get<std::string>(), v);
            }
        }
        if (doc.contains("buttons")) {
            const Json& j = doc["buttons"];
            if (!j.is_array()) return Fail("buttons", "must be a list");
            for (size_t i = 0; i < j.size(); ++i) {
                if (!j[i].is_array() || j[i].size() != 2 || !j[i][0].is_string() || !j[i][1].is_boolean())
                    return Fail("buttons[" + std::to_string(i) + "]", "must be [name, true or false]");
                in.buttons.emplace_back(j[i][0].get<std::string>(), j[i][1].get<bool>());
            }
        }
        if (doc.contains("buttonsPressed")) {
            const Json& j = doc["buttonsPressed"];
            if (!j.is_array()) return Fail("buttonsPressed", "must be a list of names");
            for (size_t i = 0; i < j.size(); ++i) {
                if (!j[i].is_string()) return Fail("buttonsPressed[" + std::to_string(i) + "]", "must be a name");
                in.buttonsPressed.push_back(j[i].get<std::string>());
            }
        }
        return true;
    }
    // Text and editing keys share one list because their order matters: text, then an editing key,
    // then more text must be replayed in that sequence.
    bool Typed(std::vector<Typing>& out) {
        if (!doc.contains("typed")) return true;
        const Json& j = doc["typed"];
        if (!j.is_array()) return Fail("typed", "must be a list");
        for (size_t i = 0; i < j.size(); ++i) {
            std::string m = "typed[" + std::to_string(i) + "]";
            const Json& t = j[i];
            // The tests run left to right, so the size is known to be 2 before either element is
            // looked at.
            if (!t.is_array() || t.size() != 2 || !t[0].is_string() || !t[1].is_string() ||
                (t[0] != "text" && t[0] != "key"))
                return Fail(m, "must be [\"text\", text] or [\"key\", editing key]");
            Typing typing;
            if (t[0] == "text") {
                typing.text = t[1].get<std::string>();
            } else {
                typing.key = EditKeyFromName(t[1].get<std::string>());
                if (!typing.key) return Fail(m, "unknown editing key '" + t[1].get<std::string>() + "'");
            }
            out.push_back(std::move(typing));
        }
        return true;
    }
    bool Pad(RawInput& in) {
        if (!doc.contains("pad")) return true;
        const Json& j = doc["pad"];
        // The list has no axis names, just positions, so a count other than kPadAxisCount is
        // refused; values could otherwise land on the wrong stick or be left out.
        if (!j.is_array() || j.size() != size_t(kPadAxisCount))
            return Fail("pad", "must list the " + std::to_string(kPadAxisCount) + " gamepad axes");
        for (int i = 0; i < kPadAxisCount; ++i)
            if (!Float(j[size_t(i)], "pad[" + std::to_string(i) + "]", in.padAxes[i])) return false;
        return true;
    }
};

// Must hold each name that WriteRecordedFrame writes. One missing here makes ReadRecordedFrame
// reject the program's own recordings as having an unknown member.
const char* const kMembers[] = {"dt",          "screen",     "keys",      "pressed",    "mouse",
                                "mouseDelta",  "wheel",      "mouseButtons", "mousePressed", "pad",
                                "padButtons",  "padPressed", "touches",   "axes",       "buttons",
                                "buttonsPressed", "typed"};

}  // namespace

// A value may be skipped only when it equals what a fresh RecordedFrame holds, since that is what
// the reader leaves in place. An idle frame shrinks to "dt" and "screen".
std::string WriteRecordedFrame(const RecordedFrame& f) {
    const RawInput& in = f.input;
    Json j = Json::object();
    j["dt"] = f.realSeconds;
    j["screen"] = Pair(f.screen);
    if (in.keys.any()) j["keys"] = KeyNames(in.keys);
    if (in.keysPressed.any()) j["pressed"] = KeyNames(in.keysPressed);
    if (in.mousePosition != vec2(0)) j["mouse"] = Pair(in.mousePosition);
    if (in.mouseDelta != vec2(0)) j["mouseDelta"] = Pair(in.mouseDelta);
    if (in.wheel != 0) j["wheel"] = in.wheel;
    if (in.mouseButtons) j["mouseButtons"] = in.mouseButtons;
    if (in.mousePressed) j["mousePressed"] = in.mousePressed;
    bool anyAxis = false;
    for (float a : in.padAxes) anyAxis |= a != 0;
    // One axis off centre writes all of them, zeros included, because the reader wants the full
    // list.
    if (anyAxis) j["pad"] = Json(std::vector<float>(std::begin(in.padAxes), std::end(in.padAxes)));
    if (in.padButtons) j["padButtons"] = in.padButtons;
    if (in.padPressed) j["padPressed"] = in.padPressed;
    if (!in.touches.empty()) {
        Json t = Json::array();
        for (const Touch& touch : in.touches)
            t.push_back(Json::array({touch.id, touch.position.x, touch.position.y, touch.delta.x, touch.delta.y}));
        j["touches"] = t;
    }
    if (!in.axes.empty()) {
        Json a = Json::array();
        for (auto& [name, v] : in.axes) a.push_back(Json::array({name, v}));
        j["axes"] = a;
    }
    if (!in.buttons.empty()) {
        Json b = Json::array();
        for (auto& [name, held] : in.buttons) b.push_back(Json::array({name, held}));
        j["buttons"] = b;
    }
    if (!in.buttonsPressed.empty()) j["buttonsPressed"] = in.buttonsPressed;
    if (!in.typed.empty()) {
        Json t = Json::array();
        // An entry with a key is written as that key alone, even if it also has text; the reader
        // likewise fills one of the two.
        for (const Typing& typing : in.typed)
            t.push_back(typing.key ? Json::array({"key", std::string(EditKeyName(*typing.key))})
                                   : Json::array({"text", typing.text}));
        j["typed"] = t;
    }
    // Typed text that is not UTF-8 is written with replacement characters rather than refused.
    return j.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// Builds the frame in a local and moves it to `out` at the end, so a bad line leaves `out` as it
// was and the reason in `error`.
bool ReadRecordedFrame(const std::string& line, const std::string& where, RecordedFrame& out, std::string& error) {
    Json doc;
    if (!json::Parse(line, where, doc, error)) return false;
    // The lookups by member name below need an object; a line such as [1, 2] is valid JSON and
    // gets past Parse.
    if (!doc.is_object()) {
        error = where + ": not a JSON object";
        return false;
    }
    LineReader r{doc, where, error};
    // Runs before any value is read, so a misspelt member is reported and not silently taken as
    // absent.
    for (auto& [key, unused] : doc.items()) {
        bool known = false;
        for (const char* m : kMembers) known |= key == m;
        if (!known) return r.Fail(key, "unknown member");
    }
    RecordedFrame f;
    if (!doc.contains("dt")) return r.Fail("dt", "missing");
    if (!r.Float(doc["dt"], "dt", f.realSeconds)) return false;
    // Written as a negated test so that NaN, for which every comparison is false, is refused along
    // with negative times.
    if (!(f.realSeconds >= 0)) return r.Fail("dt", "must be 0 or more");
    RawInput& in = f.input;
    // The chain ends at the first failure, so a later member cannot overwrite the error text.
    if (!r.Vec("screen", f.screen) || !r.Keys("keys", in.keys) || !r.Keys("pressed", in.keysPressed) ||
        !r.Vec("mouse", in.mousePosition) || !r.Vec("mouseDelta", in.mouseDelta))
        return false;
    if (doc.contains("wheel") && !r.Float(doc["wheel"], "wheel", in.wheel)) return false;
    if (!r.Bits("mouseButtons", in.mouseButtons) || !r.Bits("mousePressed", in.mousePressed) || !r.Pad(in) ||
        !r.Bits("padButtons", in.padButtons) || !r.Bits("padPressed", in.padPressed) || !r.Touches(in.touches) ||
        !r.Named(in) || !r.Typed(in.typed))
        return false;
    out = std::move(f);
    return true;
}

// Adds to `into` and does not replace it, so live sources still count during a replay. The frame
// time is ignored because the recorded motion is already the amount for that frame. next_ is
// neither cleared nor advanced here: a second call without a new frame would give the same motion
// and presses again.
void ReplayedInput::Read(RawInput& into, float) {
    const RawInput& n = next_;
    into.keys |= n.keys;
    into.keysPressed |= n.keysPressed;
    // The pointer has a single place, so it is overwritten, not summed: the source read last
    // decides, and a frame recorded without "mouse" puts it at its default position.
    into.mousePosition = n.mousePosition;
    into.mouseDelta += n.mouseDelta;
    into.wheel += n.wheel;
    into.mouseButtons |= n.mouseButtons;
    into.mousePressed |= n.mousePressed;
    // The stick pushed further wins, in either direction: 0.3 already there against a recorded
    // -0.8 gives -0.8. Adding them could exceed full tilt. On a tie the value already there stays.
    for (int i = 0; i < kPadAxisCount; ++i)
        if (std::abs(n.padAxes[i]) > std::abs(into.padAxes[i])) into.padAxes[i] = n.padAxes[i];
    into.padButtons |= n.padButtons;
    into.padPressed |= n.padPressed;
    // Lists are appended after what earlier sources gave, with no merging of equal touch ids or
    // names.
    into.touches.insert(into.touches.end(), n.touches.begin(), n.touches.end());
    into.axes.insert(into.axes.end(), n.axes.begin(), n.axes.end());
    into.buttons.insert(into.buttons.end(), n.buttons.begin(), n.buttons.end());
    into.buttonsPressed.insert(into.buttonsPressed.end(), n.buttonsPressed.begin(), n.buttonsPressed.end());
    into.typed.insert(into.typed.end(), n.typed.begin(), n.typed.end());
}

}  // namespace wp
