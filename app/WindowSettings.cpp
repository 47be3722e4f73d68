/*
 * Turns the stored window state and this run's options into one set of values, and puts such a set
 * back on disk. The path is derived from the profile named in the options. The JSON found there is
 * read over whatever the caller already holds, and command-line values are then laid on top by
 * comparing the options with a default set. Field checks share one error string, and the first
 * failure ends the read.
 */
#include "app/WindowSettings.h"

#include <system_error>

#include "app/Options.h"
#include "platform/core/Files.h"
#include "platform/core/Json.h"
#include "platform/prefs/ProfilePath.h"
#include "platform/view/Screen.h"

namespace app {

namespace {

constexpr size_t kMaxBytes = 4096;

// A missing key counts as success and leaves `out` alone, so the caller's value stands. The number
// goes through a local and reaches `out` only when it lies in the range, both ends included: for a
// frame cap of 0-1000, 1000 is stored and 1001 is an error.
bool ReadInt(const wp::json::Value& doc, const char* key, const std::string& file, int low, int high, const char* unit,
             int& out, std::string& error) {
    if (!doc.contains(key)) return true;
    int v = 0;
    std::string problem = wp::json::ReadInt(doc[key], v);
    if (problem.empty() && (v < low || v > high))
        problem = "expected " + std::to_string(low) + "-" + std::to_string(high) + " " + unit + ", got " + std::to_string(v);
    if (!problem.empty()) {
        error = wp::json::Message(file, std::string("/") + key, problem);
        return false;
    }
    out = v;
    return true;
}

bool ReadFlag(const wp::json::Value& doc, const char* key, const std::string& file, bool& out, std::string& error) {
    if (!doc.contains(key)) return true;
    std::string problem = wp::json::ReadBool(doc[key], out);
    if (!problem.empty()) error = wp::json::Message(file, std::string("/") + key, problem);
    return problem.empty();
}

}  // namespace

std::filesystem::path WindowSettingsPath(const Options& options) {
    std::filesystem::path profile = options.profile.empty() ? wp::DefaultProfilePath() : std::filesystem::path(options.profile);
    return profile.parent_path() / "window.json";
}

bool ReadWindowSettings(const std::filesystem::path& path, WindowSettings& out, std::string& error) {
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) return true;
    const std::string file = wp::ShownPath(path.string());
    wp::json::Value doc;
    if (!wp::json::Load(path.string(), doc, error, file, kMaxBytes)) return false;
    if (!doc.is_object()) {
        error = wp::json::Message(file, "", "expected an object, got " + wp::json::Describe(doc));
        return false;
    }
    // Fields are read into a copy that replaces `out` only after the last one passes, so a good
    // width followed by a bad height changes nothing.
    WindowSettings s = out;
    const int low = wp::Screen::kMinSide, high = wp::Screen::kMaxSide;
    if (!ReadInt(doc, "width", file, low, high, "pixels", s.width, error) ||
        !ReadInt(doc, "height", file, low, high, "pixels", s.height, error) ||
        !ReadFlag(doc, "fullscreen", file, s.fullscreen, error) || !ReadFlag(doc, "vsync", file, s.vsync, error) ||
        !ReadInt(doc, "frameCap", file, 0, kMaxFrameCap, "frames per second", s.frameCap, error))
        return false;
    out = s;
    return true;
}

bool WriteWindowSettings(const std::filesystem::path& path, const WindowSettings& s, std::string& error) {
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
    const std::string text = "{\"width\": " + std::to_string(s.width) + ", \"height\": " + std::to_string(s.height) +
                             ", \"fullscreen\": " + (s.fullscreen ? "true" : "false") +
                             ", \"vsync\": " + (s.vsync ? "true" : "false") +
                             ", \"frameCap\": " + std::to_string(s.frameCap) + "}\n";
    std::string problem;
    if (wp::WriteWholeFile(path.string(), text, problem)) return true;
    error = wp::ShownPath(path.string()) + ": " + problem;
    return false;
}

WindowSettings WindowForRun(const WindowSettings& stored, const Options& o) {
    const Options defaults;
    WindowSettings w = stored;
    // sizeGiven lets a size named on the command line win even when it equals the default, which
    // the comparison alone cannot tell from no size at all. The comma keeps both assignments under
    // the `if`.
    if (o.sizeGiven || o.width != defaults.width || o.height != defaults.height) w.width = o.width, w.height = o.height;
    if (o.fullscreen != defaults.fullscreen) w.fullscreen = o.fullscreen;
    if (o.vsync != defaults.vsync) w.vsync = o.vsync;
    if (o.frameCap != defaults.frameCap) w.frameCap = o.frameCap;
    return w;
}

}  // namespace app
