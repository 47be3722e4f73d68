/*
 * Records a run as a text file and plays it back. The first line is a JSON header with what the
 * run started from (seed, scene, host, controls, profile); each frame follows as one line, with a
 * host line before it if messages arrived. InputRecorder collects a frame through taps on the
 * input and host systems and writes it after the step. ReplayReader hands the lines back one frame
 * at a time, range-checked, and PlayReplay feeds them to a new scene in the same order. Both ends
 * print a world hash, so the two runs can be compared.
 */
#include "app/Replay.h"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>

#include <unistd.h>

#include "app/Options.h"
#include "app/StartScene.h"
#include "game/state/Profile.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Files.h"
#include "platform/core/Json.h"
#include "platform/core/Scene.h"
#include "platform/core/WorldHash.h"
#include "platform/host/HostBridge.h"
#include "platform/input/Input.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/prefs/Profile.h"
#include "platform/ui/UISystem.h"
#include "platform/view/Screen.h"

namespace app {

namespace {

using Json = wp::json::Value;
namespace limits = ReplayLimits;

bool Fail(std::string& error, const std::string& where, const std::string& member, const std::string& problem) {
    error = where + ": " + member + ": " + problem;
    return false;
}

// These words are what the header stores as a value's type; ReadProfileValue compares against
// them, so changing one makes existing recordings unreadable.
const char* TypeName(game::KeyType t) {
    switch (t) {
        case game::KeyType::Int: return "int";
        case game::KeyType::Float: return "float";
        case game::KeyType::String: return "string";
    }
    return "";
}

// The profile key of that name, or nullptr.
const game::KeyInfo* ProfileKey(const std::string& name) {
    for (const game::KeyInfo& k : game::ProfileKeys())
        if (k.name == name) return &k;
    return nullptr;
}

// The controls a run plays with, as they are when it starts (a player's
// controls file, or the defaults an autoplayer put back): null for the
// defaults, else every binding.
bool ControlsInUse(const wp::InputBindings& bindings, std::string& text) {
    // Bindings are compared by their written text, the same form the header stores. `text` is
    // filled even when the answer is false, so the caller has to drop it then.
    text = wp::WriteControls(bindings);
    return text != wp::WriteControls(wp::InputBindings::Defaults());
}

// Reads one [key, type, value] entry. The type is stored although the key implies it, so a
// recording made when the key held another type is refused instead of misread.
bool ReadProfileValue(const Json& e, const std::string& where, const std::string& m, ProfileValue& v,
                      std::string& error) {
    if (!e.is_array() || e.size() != 3 || !e[0].is_string() || !e[1].is_string())
        return Fail(error, where, m, "must be [key, type, value]");
    v.key = e[0].get<std::string>();
    v.type = e[1].get<std::string>();
    const game::KeyInfo* key = ProfileKey(v.key);
    if (!key) return Fail(error, where, m, "\"" + v.key + "\" is not a key of the saved profile");
    if (v.type != TypeName(key->type))
        return Fail(error, where, m, "\"" + v.key + "\" holds " + TypeName(key->type) + " values, not " + v.type);
    const Json& value = e[2];
    std::string problem;
    if (key->type == game::KeyType::Int) problem = wp::json::ReadInt(value, v.intValue);
    else if (key->type == game::KeyType::Float) problem = wp::json::ReadFloat(value, v.floatValue);
    else problem = wp::json::ReadString(value, v.stringValue);
    if (problem.empty() && key->type == game::KeyType::Float && !std::isfinite(v.floatValue))
        problem = "expected a finite number";
    // Only a string entry fills stringValue; for int and float it is still empty here, so this
    // check passes.
    if (problem.empty() && v.stringValue.size() > limits::kMaxText)
        problem = "expected at most " + std::to_string(limits::kMaxText) + " bytes";
    return problem.empty() || Fail(error, where, m, problem);
}

// Without videoSeconds the default in `host` stays, so only the name is required.
bool ReadHost(const Json& j, const std::string& where, HostChoice& host, std::string& error) {
    if (!j.contains("host") || !j["host"].is_string()) return Fail(error, where, "host", "must name the run's host");
    host.name = j["host"].get<std::string>();
    if (host.name != "desktop" && host.name != "none" && host.name != "script")
        return Fail(error, where, "host",
                    "\"" + host.name + "\" is a host this build cannot play back (desktop, none or script)");
    if (!j.contains("videoSeconds")) return true;
    const Json& v = j["videoSeconds"];
    // Written as a negated range so that a NaN, which fails every comparison, is refused as well.
    if (!v.is_number() || !(v.get<double>() >= 1 && v.get<double>() <= 60))
        return Fail(error, where, "videoSeconds", "must be seconds from 1 to 60");
    host.videoSeconds = v.get<float>();
    return true;
}

// What ReadRecordedFrame leaves to us: every value within what the engine takes.
struct FrameCheck {
    // Both are references: the check must not outlive the strings it was made with, and a failure
    // lands directly in the caller's `error`.
    const std::string& where;
    std::string& error;

    bool Within(float v, float limit, const std::string& member) {
        if (std::isfinite(v) && std::abs(v) <= limit) return true;
        char text[96];
        std::snprintf(text, sizeof text, "must be from %g to %g", -double(limit), double(limit));
        return Fail(error, where, member, text);
    }
    bool Pair(wp::vec2 v, float limit, const char* member) {
        return Within(v.x, limit, std::string(member) + "[0]") && Within(v.y, limit, std::string(member) + "[1]");
    }
    bool Count(size_t n, const char* member) {
        return n <= limits::kMaxListed ||
               Fail(error, where, member, "at most " + std::to_string(limits::kMaxListed) + " in one frame");
    }
    bool Name(const std::string& name, const std::string& member) {
        return name.size() <= limits::kMaxText ||
               Fail(error, where, member, "a name of at most " + std::to_string(limits::kMaxText) + " bytes");
    }
    bool Frame(const wp::RecordedFrame& f) {
        const wp::RawInput& in = f.input;
        // Negated so that a NaN is refused too. Zero is allowed: a frame may take no time.
        if (!(f.realSeconds >= 0 && f.realSeconds <= kLongestFrame)) {
            char text[64];
            std::snprintf(text, sizeof text, "must be seconds from 0 to %g", double(kLongestFrame));
            return Fail(error, where, "dt", text);
        }
        // The size is held as floats but playback casts it to int, so fractions are refused here:
        // 1280 passes, 1280.5 does not equal its floor and fails.
        for (int i = 0; i < 2; ++i)
            if (!(f.screen[i] >= kMinWindowSide && f.screen[i] <= kMaxWindowSide && f.screen[i] == std::floor(f.screen[i])))
                return Fail(error, where, "screen[" + std::to_string(i) + "]",
                            "must be whole pixels from " + std::to_string(kMinWindowSide) + " to " +
                                std::to_string(kMaxWindowSide));
        if (!Pair(in.mousePosition, limits::kMaxCoordinate, "mouse") ||
            !Pair(in.mouseDelta, limits::kMaxCoordinate, "mouseDelta") || !Within(in.wheel, limits::kMaxWheel, "wheel"))
            return false;
        // Bit i stands for button i, so with n buttons a valid mask is below 1 << n. With three, 7
        // (all held) would pass and 8 would not.
        if (in.mouseButtons >= (1u << wp::kMouseButtonCount) || in.mousePressed >= (1u << wp::kMouseButtonCount))
            return Fail(error, where, "mouseButtons", "only the " + std::to_string(wp::kMouseButtonCount) +
                                                          " mouse buttons' bits may be set");
        if (in.padButtons >= (1u << wp::kPadButtonCount) || in.padPressed >= (1u << wp::kPadButtonCount))
            return Fail(error, where, "padButtons", "only the " + std::to_string(wp::kPadButtonCount) +
                                                        " gamepad buttons' bits may be set");
        for (int i = 0; i < wp::kPadAxisCount; ++i)
            if (!Within(in.padAxes[i], 1, "pad[" + std::to_string(i) + "]")) return false;
        // The list lengths are checked first, which bounds the work of the loops below.
        if (!Count(in.touches.size(), "touches") || !Count(in.axes.size(), "axes") ||
            !Count(in.buttons.size(), "buttons") || !Count(in.buttonsPressed.size(), "buttonsPressed") ||
            !Count(in.typed.size(), "typed"))
            return false;
        for (size_t i = 0; i < in.typed.size(); ++i)
            if (in.typed[i].text.size() > limits::kMaxText)
                return Fail(error, where, "typed[" + std::to_string(i) + "]",
                            "a text of at most " + std::to_string(limits::kMaxText) + " bytes");
        for (size_t i = 0; i < in.touches.size(); ++i) {
            const std::string m = "touches[" + std::to_string(i) + "]";
            if (!Pair(in.touches[i].position, limits::kMaxCoordinate, m.c_str()) ||
                !Pair(in.touches[i].delta, limits::kMaxCoordinate, m.c_str()))
                return false;
        }
        for (size_t i = 0; i < in.axes.size(); ++i)
            if (!Name(in.axes[i].first, "axes[" + std::to_string(i) + "]") ||
                !Within(in.axes[i].second, limits::kMaxNamedAxis, "axes[" + std::to_string(i) + "]"))
                return false;
        for (size_t i = 0; i < in.buttons.size(); ++i)
            if (!Name(in.buttons[i].first, "buttons[" + std::to_string(i) + "]")) return false;
        for (size_t i = 0; i < in.buttonsPressed.size(); ++i)
            if (!Name(in.buttonsPressed[i], "buttonsPressed[" + std::to_string(i) + "]")) return false;
        return true;
    }
};

// An indent of -1 keeps the JSON on one line, and line breaks inside a message are escaped, which
// the line-based reader depends on. The `replace` handler puts a replacement character for invalid
// UTF-8, where the default would throw.
std::string HostLine(const std::vector<wp::HostMessage>& messages) {
    Json list = Json::array();
    for (const wp::HostMessage& m : messages) list.push_back(Json::array({m.object, m.method, m.value}));
    return Json{{"host", list}}.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// The caller must have found "host" in `doc` already, because reading a missing member of a const
// value is undefined. Messages are appended to `out`, so on failure the ones before the bad entry
// remain in it.
bool ReadHostLine(const Json& doc, const std::string& where, std::vector<wp::HostMessage>& out, std::string& error) {
    if (doc.size() != 1) return Fail(error, where, "host", "a host line holds nothing else");
    const Json& list = doc["host"];
    // An empty list is refused, which lets ReplayReader::Read take a non-empty `messages` as the
    // sign that a host line was seen.
    if (!list.is_array() || list.empty()) return Fail(error, where, "host", "must be a list of messages");
    for (size_t i = 0; i < list.size(); ++i) {
        const Json& m = list[i];
        const std::string member = "host[" + std::to_string(i) + "]";
        if (!m.is_array() || m.size() != 3 || !m[0].is_string() || !m[1].is_string() || !m[2].is_string())
            return Fail(error, where, member, "must be [object, method, value]");
        wp::HostMessage message{m[0].get<std::string>(), m[1].get<std::string>(), m[2].get<std::string>()};
        // The limit is on the three texts together, so one may exceed kMaxText while the others
        // are short.
        if (message.object.size() + message.method.size() + message.value.size() > 3 * limits::kMaxText)
            return Fail(error, where, member, "is longer than a host sends");
        out.push_back(std::move(message));
    }
    return true;
}

}  // namespace

// Gives one line without its line end, which InputRecorder::Write adds. A type other than "int" or
// "float" is written as a string.
std::string WriteReplayHeader(const ReplayHeader& h) {
    Json profile = Json::array();
    for (const ProfileValue& v : h.profile) {
        Json value = v.type == "int" ? Json(v.intValue) : v.type == "float" ? Json(v.floatValue) : Json(v.stringValue);
        profile.push_back(Json::array({v.key, v.type, value}));
    }
    Json j = {{"wildpawReplay", kReplayFormat},
              {"seed", h.seed},
              {"scene", h.scene},
              {"host", h.host.name},
              {"videoSeconds", h.host.videoSeconds},
              {"controls", h.hasControls ? Json(h.controls) : Json(nullptr)},
              {"profile", profile}};
    return j.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// Everything is read into a local header that is moved to `out` at the end, so `out` is unchanged
// on failure.
bool ReadReplayHeader(const std::string& line, const std::string& where, ReplayHeader& out, std::string& error) {
    Json j;
    std::string parseError;
    // The parser's own message is dropped: for a file of another kind, saying that it is no replay
    // helps more than a syntax error.
    if (!wp::json::Parse(line, where, j, parseError) || !j.is_object() || !j.contains("wildpawReplay")) {
        error = where + ": not a replay file (its first line names no \"wildpawReplay\" format)";
        return false;
    }
    // Checked before the other members, so a recording of another format is reported as that and
    // not as a missing or odd member.
    if (j["wildpawReplay"] != kReplayFormat)
        return Fail(error, where, "wildpawReplay",
                    "format " + j["wildpawReplay"].dump() + " cannot be played back by this build (" +
                        std::to_string(kReplayFormat) + " can; record the run again)");
    ReplayHeader h;
    // A parsed whole number counts as unsigned only when it is not negative and fits 64 bits; -1,
    // 1.5 and anything larger are refused.
    if (!j.contains("seed") || !j["seed"].is_number_unsigned()) return Fail(error, where, "seed", "must be a whole number");
    h.seed = j["seed"].get<uint64_t>();
    if (!j.contains("scene") || !j["scene"].is_string()) return Fail(error, where, "scene", "must be a scene name");
    h.scene = j["scene"].get<std::string>();
    if (!ReadHost(j, where, h.host, error)) return false;
    // A missing member and null mean the same: the run used the default controls.
    if (j.contains("controls") && !j["controls"].is_null()) {
        if (!j["controls"].is_string()) return Fail(error, where, "controls", "must be the controls file's text or null");
        h.hasControls = true;
        h.controls = j["controls"].get<std::string>();
    }
    const Json profile = j.contains("profile") ? j["profile"] : Json::array();
    if (!profile.is_array()) return Fail(error, where, "profile", "must be a list");
    for (size_t i = 0; i < profile.size(); ++i) {
        ProfileValue v;
        if (!ReadProfileValue(profile[i], where, "profile[" + std::to_string(i) + "]", v, error)) return false;
        h.profile.push_back(std::move(v));
    }
    out = std::move(h);
    return true;
}

// Keys the store lacks are left out rather than recorded with a default, so playback can tell "not
// set" from a value.
std::vector<ProfileValue> ReadProfile(const wp::PrefsStore& store) {
    std::vector<ProfileValue> out;
    for (const game::KeyInfo& k : game::ProfileKeys()) {
        if (!store.HasKey(k.name)) continue;
        ProfileValue v;
        v.key = std::string(k.name);
        v.type = TypeName(k.type);
        // All three getters are asked whatever the type; WriteReplayHeader and WriteProfile use
        // only the one that `type` names.
        v.intValue = store.GetInt(k.name);
        v.floatValue = store.GetFloat(k.name);
        v.stringValue = store.GetString(k.name);
        out.push_back(std::move(v));
    }
    return out;
}

void WriteProfile(const std::vector<ProfileValue>& values, wp::PrefsStore& store) {
    for (const ProfileValue& v : values) {
        if (v.type == "int") store.SetInt(v.key, v.intValue);
        else if (v.type == "float") store.SetFloat(v.key, v.floatValue);
        else store.SetString(v.key, v.stringValue);
    }
}

// ---- reading ----

struct ReplayReader::File {
    // Owned: closed by the destructor, so a failed Open or Read needs no clean-up of its own. -1
    // means no file.
    int fd = -1;
    std::string buffer;  // read but not yet handed out
    size_t start = 0;    // of the next line in `buffer`
    uint64_t bytes = 0;  // read so far
    bool eof = false;
    ~File() {
        if (fd >= 0) ::close(fd);
    }
};

// Constructor and destructor are defined here because File is complete only in this file, and
// destroying the pointer to it needs the full type.
ReplayReader::ReplayReader() = default;
ReplayReader::~ReplayReader() = default;

std::string ReplayReader::Where() const { return path_ + ": line " + std::to_string(line_); }

// Hands out the next line from the buffer and reads another chunk only when no line end is left in
// it. With "a\nb\n" buffered, the calls give "a" (start 0 to 2) and "b" (start 2 to 4); the third
// finds nothing left, reads 0 bytes and returns End.
ReplayReader::Line ReplayReader::ReadLine(std::string& line, std::string& error) {
    File& f = *file_;
    while (true) {
        size_t end = f.buffer.find('\n', f.start);
        if (end != std::string::npos) {
            line.assign(f.buffer, f.start, end - f.start);
            f.start = end + 1;
            // Counted before the checks below, so Where() names the line at hand. Errors about a
            // line whose end was not found use line_ + 1 instead.
            ++line_;
            if (size_t nul = line.find('\0'); nul != std::string::npos) {
                error = Where() + ": a NUL byte at column " + std::to_string(nul + 1) + " (not a text file)";
                return Line::Error;
            }
            if (line.empty()) {
                error = Where() + ": an empty line";
                return Line::Error;
            }
            return Line::Text;
        }
        // Checked before more is read, so an endless line cannot fill the memory: the buffer holds
        // at most the limit plus one chunk.
        if (f.buffer.size() - f.start > kMaxReplayLineBytes) {
            error = path_ + ": line " + std::to_string(line_ + 1) + ": longer than " +
                    std::to_string(kMaxReplayLineBytes >> 20) + " MB";
            return Line::Error;
        }
        // Leftover bytes mean the last line has no end, as when a recording was cut off while
        // being written. That is an error, so half a line is never played.
        if (f.eof) {
            if (f.start == f.buffer.size()) return Line::End;
            error = path_ + ": line " + std::to_string(line_ + 1) + ": " +
                    std::to_string(f.buffer.size() - f.start) + " bytes after the last line end";
            return Line::Error;
        }
        // Lines already handed out are dropped before the next chunk is appended, so the buffer
        // does not grow with the file.
        f.buffer.erase(0, f.start);
        f.start = 0;
        char chunk[65536];
        ssize_t n = ::read(f.fd, chunk, sizeof chunk);
        // A signal interrupted the read before any data came; nothing is lost by trying again.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            error = path_ + ": cannot read the file: " + std::strerror(errno);
            return Line::Error;
        }
        f.eof = n == 0;
        // `n` is not negative here, so the cast keeps its value. The total is counted although
        // Open passes the same limit, because a file can grow after it was opened.
        f.bytes += uint64_t(n);
        if (f.bytes > kMaxReplayBytes) {
            error = path_ + ": " + wp::TooBig(kMaxReplayBytes);
            return Line::Error;
        }
        f.buffer.append(chunk, size_t(n));
    }
}

// Opens the file and reads its header, leaving the reader at the first frame. path_ is set first
// because ReadLine's messages use it. line_ is not reset, so a second Open on the same reader
// would go on counting from the first file.
bool ReplayReader::Open(const std::string& path, std::string& error) {
    path_ = path;
    std::string problem;
    int fd = wp::OpenRegularFile(path, kMaxReplayBytes, problem);
    if (fd < 0) {
        error = wp::ShownPath(path) + ": " + problem;
        return false;
    }
    file_ = std::make_unique<File>();
    file_->fd = fd;
    std::string line;
    switch (ReadLine(line, error)) {
        case Line::Error: return false;
        case Line::End: error = path + ": the file is empty"; return false;
        case Line::Text: break;
    }
    return ReadReplayHeader(line, Where(), header_, error);
}

// Returns one frame with the host messages that belong to it: a host line is kept and the loop
// goes on to the frame line after it. `messages` is cleared first, so a frame without a host line
// gets an empty list.
ReplayReader::Next ReplayReader::Read(wp::RecordedFrame& frame, std::vector<wp::HostMessage>& messages,
                                      std::string& error) {
    messages.clear();
    std::string line;
    while (true) {
        switch (ReadLine(line, error)) {
            case Line::Error: return Next::Error;
            case Line::End:
                if (messages.empty()) return Next::End;
                // End does not advance line_, so this names the host line itself, the last one of
                // the file.
                error = path_ + ": line " + std::to_string(line_) + ": host messages with no frame after them";
                return Next::Error;
            case Line::Text: break;
        }
        const std::string where = Where();
        Json doc;
        if (!wp::json::Parse(line, where, doc, error)) return Next::Error;
        if (doc.is_object() && doc.contains("host")) {
            if (!messages.empty()) {
                error = where + ": a second host line for one frame";
                return Next::Error;
            }
            if (!ReadHostLine(doc, where, messages, error)) return Next::Error;
            continue;
        }
        // The line was parsed above only to see whether it is a host line; the frame reader takes
        // the text. It checks the form, and FrameCheck then checks the ranges.
        if (!wp::ReadRecordedFrame(line, where, frame, error)) return Next::Error;
        FrameCheck check{where, error};
        return check.Frame(frame) ? Next::Frame : Next::Error;
    }
}

// Reads the file to its end without building a scene. After an error `frames` holds the number of
// good frames before it.
bool CheckReplayFile(const std::string& path, size_t& frames, std::string& error) {
    frames = 0;
    ReplayReader reader;
    if (!reader.Open(path, error)) return false;
    wp::RecordedFrame frame;
    std::vector<wp::HostMessage> messages;
    while (true) {
        switch (reader.Read(frame, messages, error)) {
            case ReplayReader::Next::Frame: ++frames; break;
            case ReplayReader::Next::End: return true;
            case ReplayReader::Next::Error: return false;
        }
    }
}

// ---- recording ----

InputRecorder::~InputRecorder() {
    // Closes the file when Finish was not reached; Finish sets out_ to null, so it is not closed
    // twice.
    if (out_) std::fclose(out_);
}

bool InputRecorder::Open(const std::string& file, const Options& options, std::string& error) {
    if (!options.replay.empty()) {
        error = "--record and --replay cannot be used together";
        return false;
    }
    file_ = file;
    // Kept as a pointer and read when the first frame starts, so the options must live at least
    // until then.
    options_ = &options;
    // An existing file of that name is emptied at this point, before the first frame is run.
    out_ = std::fopen(file.c_str(), "wb");
    if (!out_) {
        error = "--record: cannot write \"" + file + "\": " + std::strerror(errno);
        return false;
    }
    return true;
}

// A failure is only remembered: AfterFrame then stops writing, and Finish reports it.
void InputRecorder::Write(const std::string& line) {
    if (std::fwrite(line.data(), 1, line.size(), out_) != line.size() || std::fputc('\n', out_) == EOF) failed_ = true;
}

// Runs from the first BeforeFrame, so the header shows controls and profile as they stand before
// any recorded step, and is the first line written.
void InputRecorder::Start(wp::Scene& scene) {
    started_ = true;
    ReplayHeader h;
    h.seed = options_->seed;
    h.scene = options_->scene;
    h.host = ChosenHost();
    h.hasControls = ControlsInUse(scene.GetSystem<wp::Input>().Bindings(), h.controls);
    if (!h.hasControls) h.controls.clear();
    h.profile = ReadProfile(scene.GetSystem<wp::Profile>().Store());
    Write(WriteReplayHeader(h));
    // Both taps capture `this`, so the recorder has to stay alive until Finish has taken them off
    // or the scene is gone.
    scene.GetSystem<wp::Input>().SetFrameTap([this](const wp::RawInput& raw, float seconds) {
        frame_.realSeconds = seconds;
        frame_.input = raw;
        tapped_ = true;
    });
    scene.GetSystem<wp::HostBridge>().SetDeliveryTap(
        [this](const wp::HostMessage& m) { delivered_.push_back(m); });
}

void InputRecorder::BeforeFrame(wp::Scene& scene) {
    if (!out_) return;
    if (!started_) Start(scene);
    wp::UISystem* ui = scene.FindSystem<wp::UISystem>();
    frame_.screen = ui ? ui->ScreenSize() : wp::vec2(0);
    // Forgets the last frame's input and messages, so that AfterFrame writes only what came during
    // this one.
    tapped_ = false;
    delivered_.clear();
}

void InputRecorder::AfterFrame(wp::Scene&) {
    // A frame in which the input tap did not fire has no input to store and is left out.
    if (!out_ || !tapped_ || failed_) return;
    // The host line goes first because the reader gives it to the frame line that follows.
    if (!delivered_.empty()) Write(HostLine(delivered_));
    Write(wp::WriteRecordedFrame(frame_));
    ++frames_;
}

// Takes the taps off, closes the file and reports any failure since Open. Without an open file
// there is nothing to do and the answer is true.
bool InputRecorder::Finish(wp::Scene& scene, std::string& error) {
    if (!out_) return true;
    if (wp::Input* input = scene.FindSystem<wp::Input>()) input->SetFrameTap({});
    if (wp::HostBridge* bridge = scene.FindSystem<wp::HostBridge>()) bridge->SetDeliveryTap({});
    // Flushing brings out errors of data still in the buffer, such as a full disk. errno is saved
    // right after, since fclose may change it.
    bool ok = !failed_ && std::fflush(out_) == 0 && !std::ferror(out_);
    int savedErrno = errno;
    // fclose stands on the left of && so that it runs even when an earlier write failed.
    ok = std::fclose(out_) == 0 && ok;
    out_ = nullptr;
    if (!ok) {
        error = "--record: writing \"" + file_ + "\" failed: " + std::strerror(savedErrno ? savedErrno : errno);
        return false;
    }
    std::printf("wildpaw: recorded %d frames into %s; world hash %s\n", frames_, file_.c_str(),
                wp::HashText(wp::WorldHash(scene)).c_str());
    return true;
}

// ---- playing back ----

namespace {

// The recorded profile, in memory or written into the --profile file.
void UseProfile(wp::Scene& scene, const Options& options, const ReplayHeader& header) {
    wp::PrefsStore profile;
    // A file that cannot take changes leaves the store in memory, and says so itself.
    if (options.profile.empty()) profile.OpenInMemory();
    else profile.Open(options.profile);
    for (const game::KeyInfo& k : game::ProfileKeys()) {
        bool recorded = false;
        for (const ProfileValue& v : header.profile) recorded |= v.key == k.name;
        // A key only the file holds is kept and warned about, not removed. Recorded keys get no
        // warning, as WriteProfile sets them below.
        if (!recorded && profile.HasKey(k.name))
            std::fprintf(stderr, "wildpaw: --profile: \"%s\" holds \"%s\", which the recording did not; the replay "
                                 "may differ\n", options.profile.c_str(), std::string(k.name).c_str());
    }
    WriteProfile(header.profile, profile);
    scene.GetSystem<wp::Profile>().Use(std::move(profile));
}

}  // namespace

// Builds a scene from the header and steps it once per recorded frame. False means the replay
// could not start or broke off at a bad line; a true return may still carry an observer's message
// in `error`, marked by observersFailed.
bool PlayReplay(const Options& options, std::span<RunObserver* const> observers, ReplayResult& result,
                std::string& error) {
    ReplayReader reader;
    if (!reader.Open(options.replay, error)) return false;
    const ReplayHeader& header = reader.Header();
    // The first frame says the screen the scene is built for.
    wp::RecordedFrame frame;
    std::vector<wp::HostMessage> messages;
    ReplayReader::Next next = reader.Read(frame, messages, error);
    if (next == ReplayReader::Next::Error) return false;

    // Host and audio output are program-wide choices, made before the scene exists so that its
    // systems start with them.
    UseReplayHost(header.host);
    wp::AudioSystem::SetDefaultOutput(wp::AudioOutputMode::None);
    wp::Scene scene(header.seed);
    UseProfile(scene, options, header);
    wp::HostBridge& bridge = scene.GetSystem<wp::HostBridge>();
    bridge.StartReplaying();

    wp::Input& input = scene.GetSystem<wp::Input>();
    if (header.hasControls && !wp::ApplyControls(input.Bindings(), header.controls, options.replay + ": controls", error))
        return false;
    auto& source = input.AddSource<wp::ReplayedInput>();

    // A recording with a header and no frames still opens its scene; the size then comes from the
    // options.
    wp::vec2 firstScreen = next == ReplayReader::Next::Frame ? frame.screen : wp::vec2(options.width, options.height);
    wp::Screen& screen = scene.GetSystem<wp::Screen>();
    screen.SetResolution(int(firstScreen.x), int(firstScreen.y), false);
    screen.SetRenderScale(options.renderScale);
    wp::UISystem& ui = scene.GetSystem<wp::UISystem>();

    // The recorded scene replaces the one in the options, just as the header's seed was given to
    // the scene above.
    Options start = options;
    start.scene = header.scene;
    if (!OpenStartScene(scene, start, error)) return false;
    result.frames = 0;
    // Screen size, input and host messages must all be in place before Step, which takes the
    // recorded time and no clock. `messages` has been moved from when the next Read gets it; that
    // is fine because Read clears it first.
    for (; next == ReplayReader::Next::Frame; next = reader.Read(frame, messages, error)) {
        screen.SetSize(int(frame.screen.x), int(frame.screen.y));
        ui.SetScreenSize(frame.screen);
        source.Set(frame.input);
        bridge.Feed(std::move(messages));
        for (RunObserver* ob : observers) ob->BeforeFrame(scene);
        scene.Step(frame.realSeconds);
        for (RunObserver* ob : observers) ob->AfterFrame(scene);
        ++result.frames;
    }
    result.gameTime = scene.time.gameTime;
    result.hash = wp::WorldHash(scene);
    // A bad line ends the run there: what the observers write stays as far as it got.
    std::string finishError;
    bool ok = true;
    // Finish stands on the left of && so that each observer gets its call even after one has
    // failed.
    for (RunObserver* ob : observers) ok = ob->Finish(scene, finishError) && ok;
    result.observersFailed = !ok;
    // `error` already holds the reader's message here and is kept in place of an observer's;
    // `result` is filled in all the same.
    if (next == ReplayReader::Next::Error) return false;
    error = finishError;
    return true;
}

// The exit code tells the cases apart: 2 when the replay could not be played through, 3 when it
// was but an observer failed, 0 otherwise.
int RunReplay(const Options& options, std::span<RunObserver* const> observers) {
    ReplayResult r;
    std::string error;
    if (!PlayReplay(options, observers, r, error)) {
        std::fprintf(stderr, "wildpaw: --replay: %s\n", error.c_str());
        return 2;
    }
    if (r.observersFailed) std::fprintf(stderr, "wildpaw: %s\n", error.c_str());
    std::printf("wildpaw: replayed %zu frames (%.2f s of game time) from %s; world hash %s\n", r.frames, r.gameTime,
                options.replay.c_str(), wp::HashText(r.hash).c_str());
    return r.observersFailed ? 3 : 0;
}

}  // namespace app
