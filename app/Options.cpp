/*
 * Turns the command line into an Options value, or into one error message. A single table
 * describes the options: ParseOptions looks up each argument in it and either sets a flag or hands
 * the following arguments to the row's setters, and Usage prints the same rows as the help text. A
 * setter checks the value, stores it and leaves a description of what it accepts, from which
 * ParseOptions builds the message. Once all arguments are read, CheckCombinations refuses options
 * that do not go together.
 */
#include "app/Options.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <string_view>
#include <vector>

namespace app {
namespace {

// A value is read into the options; false leaves `expected` saying what the
// option takes ("a whole number from 1 to 1000").
using Setter = bool (*)(Options& o, std::string_view value, std::string& expected);

// A row is either a flag, with `set` null and `flag` pointing at the member to change, or an
// option with one or two values, with `set` filled in. ParseOptions follows `flag` without a test
// when `set` is null, so a new row needs one of the two. `flagValue` is what the flag stores:
// --no-vsync uses false to clear a member.
struct Row {
    const char* name;
    const char* value;  // what follows the name in the usage; nullptr for a flag
    const char* help;   // with the range and the default
    Setter set;         // for options with a value
    bool Options::*flag = nullptr;
    bool flagValue = true;
    Setter second = nullptr;  // for options with two values, the second
};

// The whole text must be the number: from_chars stops at the first character it cannot use, so
// "12x" fails the test on `end`, and " 12" or "+12" fails at its first character. A number too
// large for long long comes back as an error in `ec`. `out` is left alone on failure.
bool Whole(std::string_view v, long long lo, long long hi, long long& out) {
    long long n = 0;
    auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
    if (v.empty() || ec != std::errc() || end != v.data() + v.size() || n < lo || n > hi) return false;
    out = n;
    return true;
}

// Takes exponents too, such as "1e3". A bound typed in decimal is accepted, because "0.001" is
// rounded to the same float as the constant 0.001f.
bool Number(std::string_view v, float lo, float hi, float& out) {
    float f = 0;
    auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), f);
    // Ranges are closed, so NaN and the infinities fail the comparison.
    if (v.empty() || ec != std::errc() || end != v.data() + v.size() || !(f >= lo && f <= hi)) return false;
    out = f;
    return true;
}

// A file or folder name: not empty, no control characters (they are never
// meant and would garble every message that shows the name).
bool Path(std::string_view v, std::string& out, std::string& expected, const char* what) {
    // Filled in before the checks, because the caller needs it exactly when they fail.
    expected = what;
    if (v.empty()) return false;
    // The cast matters where char is signed: the bytes of a UTF-8 name from 0x80 up would be
    // negative, count as less than 0x20 and be refused as control characters.
    for (char c : v)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return false;
    out = std::string(v);
    return true;
}

// The narrowing to int loses nothing, since Whole has already held the number between two int
// bounds.
bool SetInt(std::string_view v, int lo, int hi, int& out, std::string& expected) {
    expected = "a whole number from " + std::to_string(lo) + " to " + std::to_string(hi);
    long long n = 0;
    if (!Whole(v, lo, hi, n)) return false;
    out = int(n);
    return true;
}

// The lower bound keeps zero out, so an interval or limit that was given is greater than zero;
// CheckCombinations tells by that whether --dump-every was used.
bool SetSeconds(std::string_view v, float& out, std::string& expected) {
    expected = "seconds from 0.001 to 10000000";
    return Number(v, 0.001f, 1e7f, out);
}

bool SetSize(Options& o, std::string_view v, std::string& expected) {
    expected = "WIDTHxHEIGHT, each " + std::to_string(kMinWindowSide) + " to " + std::to_string(kMaxWindowSide) +
               ", such as 1280x720";
    // Splits at the first x: "1280x720" gives 1280 and 720, while "10x20x30" fails because "20x30"
    // is no whole number. The test for npos has to come first, as npos + 1 wraps to 0 and the
    // second part would be the whole text. Both sides are checked before either is stored.
    size_t x = v.find('x');
    long long w = 0, h = 0;
    if (x == std::string_view::npos || !Whole(v.substr(0, x), kMinWindowSide, kMaxWindowSide, w) ||
        !Whole(v.substr(x + 1), kMinWindowSide, kMaxWindowSide, h))
        return false;
    o.width = int(w);
    o.height = int(h);
    o.sizeGiven = true;
    return true;
}

// Does its own parsing because the upper half of the range does not fit the long long that Whole
// reads. Reading into an unsigned type also refuses a minus sign, so "-1" is an error and does not
// wrap to the largest seed; 18446744073709551616 is one too large and fails through `ec`.
bool SetSeed(Options& o, std::string_view v, std::string& expected) {
    expected = "a whole number from 0 to 18446744073709551615";
    uint64_t n = 0;
    auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
    if (v.empty() || ec != std::errc() || end != v.data() + v.size()) return false;
    o.seed = n;
    return true;
}

// Only the exact lower-case words count; "On" or "1" is refused.
bool SetShadows(Options& o, std::string_view v, std::string& expected) {
    expected = "on or off";
    if (v != "on" && v != "off") return false;
    o.shadows = v == "on";
    return true;
}

// The 7 is the length of "script:", so "script:" with no file after it is refused by Path. The
// text Path leaves in `unused` is dropped in favour of a message naming all three forms. The host
// is stored with its prefix, which SetUpGame strips again; whether the file can be read comes out
// there.
bool SetHost(Options& o, std::string_view v, std::string& expected) {
    std::string file, unused;
    bool script = v.rfind("script:", 0) == 0 && Path(v.substr(7), file, unused, "");
    expected = "desktop, none or script:FILE";
    if (v != "desktop" && v != "none" && !script) return false;
    o.host = std::string(v);
    return true;
}

bool SetScene(Options& o, std::string_view v, std::string& expected) {
    // Path stores the name before the test below can refuse it. That does no harm, because
    // ParseOptions gives up its Options as a whole when a setter returns false.
    if (!Path(v, o.scene, expected, "a scene name such as game")) return false;
    // A name, not a path: the scene is looked up under content/scenes/.
    return v.find('/') == std::string_view::npos && v.find('\\') == std::string_view::npos && v != "." && v != "..";
}

// Built on the first call and kept until the program ends, so the Row pointers that Find returns
// stay good. The order of the rows is the order of the help text. The lambdas capture nothing,
// which is what lets them convert to the plain function pointers of Setter.
const std::vector<Row>& Table() {
    static const std::vector<Row> rows = {
        {"--headless", nullptr, "no window, stepped clock (also when no window can be opened)", nullptr,
         &Options::headless},
        {"--frames", "N", "stop after N frames, 1-100000000",
         [](Options& o, std::string_view v, std::string& e) { return SetInt(v, 1, 100000000, o.frames, e); }},
        {"--seconds", "S", "stop after S seconds of game time, 0.001-10000000 (headless: 10)",
         [](Options& o, std::string_view v, std::string& e) { return SetSeconds(v, o.seconds, e); }},
        {"--screenshot", "FILE", "write the last frame as a PNG (the only frame a headless run draws)",
         [](Options& o, std::string_view v, std::string& e) { return Path(v, o.screenshot, e, "a file name"); }},
        {"--screenshot-every", "S DIR", "also a PNG every S seconds of game time into DIR, 0.001-10000000",
         [](Options& o, std::string_view v, std::string& e) { return SetSeconds(v, o.screenshotEvery, e); }, nullptr,
         true, [](Options& o, std::string_view v, std::string& e) { return Path(v, o.screenshotDir, e, "a folder name"); }},
        {"--size", "WxH", "window size, each side 16-16384 (1280x720)", SetSize},
        {"--render-scale", "F", "3D view size relative to the window, 0.1-1 (0.85)",
         [](Options& o, std::string_view v, std::string& e) {
             // Number leaves no description of its own, so the range is put into words here and
             // has to match the two bounds on the next line.
             e = "a scale from 0.1 to 1";
             return Number(v, 0.1f, 1.0f, o.renderScale);
         }},
        {"--shadows", "on|off", "the sun's shadows (on)", SetShadows},
        {"--fullscreen", nullptr, "borderless full screen", nullptr, &Options::fullscreen},
        {"--no-vsync", nullptr, "do not wait for the display", nullptr, &Options::vsync, false},
        {"--fps", "N", "frame cap, 0-1000, 0 for none (120)",
         [](Options& o, std::string_view v, std::string& e) { return SetInt(v, 0, 1000, o.frameCap, e); }},
        {"--overlay", nullptr, "show the frame-time overlay (F3 toggles it)", nullptr, &Options::overlay},
        {"--touch", nullptr, "play by touch: the on-screen kit, no camera follow or aim help", nullptr, &Options::touch},
        {"--stats", nullptr, "print frame statistics at the end (always when headless)", nullptr,
         &Options::printStats},
        {"--seed", "N", "seed of the run's random source, 0-18446744073709551615 (1)", SetSeed},
        {"--scene", "NAME", "open content/scenes/NAME.json instead of the first scene", SetScene},
        {"--profile", "FILE", "the saved profile (default: $XDG_DATA_HOME/wildpaw/profile.db)",
         [](Options& o, std::string_view v, std::string& e) { return Path(v, o.profile, e, "a file name"); }},
        {"--content", "DIR", "the content folder (default: the one beside the executable)",
         [](Options& o, std::string_view v, std::string& e) { return Path(v, o.content, e, "a folder name"); }},
        {"--check-content", nullptr, "check every content file and exit", nullptr, &Options::checkContent},
        {"--host", "HOST", "the host of advertisements and publisher services: desktop, none or script:FILE (desktop)",
         SetHost},
        {"--dump", "FILE", "write every scene object as JSON at the end of the run",
         [](Options& o, std::string_view v, std::string& e) { return Path(v, o.dump, e, "a file name"); }},
        {"--dump-every", "S", "also every S seconds of game time, one line each, 0.001-10000000",
         [](Options& o, std::string_view v, std::string& e) { return SetSeconds(v, o.dumpEvery, e); }},
        {"--record", "FILE", "record the run's input into FILE",
         [](Options& o, std::string_view v, std::string& e) { return Path(v, o.record, e, "a file name"); }},
        {"--replay", "FILE", "play back the run recorded in FILE (with --profile: on that file)",
         [](Options& o, std::string_view v, std::string& e) { return Path(v, o.replay, e, "a file name"); }},
        {"--pad-script", "FILE", "developer: play FILE's timed presses and stick moves on a virtual controller (windowed)",
         [](Options& o, std::string_view v, std::string& e) { return Path(v, o.padScript, e, "a file name"); }},
        {"--autoplay", nullptr, "play the game by itself from the menu, a line each game minute (headless)", nullptr,
         &Options::autoplay},
        {"--soak", nullptr, "with --autoplay: check pools, memory, errors and the saved profile at the end", nullptr,
         &Options::soak},
        {"--log", nullptr, "print debug lines", nullptr, &Options::log},
        {"--log-time", nullptr, "start every log line with the frame and the game time", nullptr, &Options::logTime},
        {"--help", nullptr, "this text (also -h)", nullptr, &Options::help},
    };
    return rows;
}

// The argument must equal the full name: there are no shortened names, and "--frames=10" is
// unknown because the value has to be an argument of its own. "-h" is the one alias, handled here
// so that it needs no row and does not show as a second line in the help.
const Row* Find(std::string_view arg) {
    if (arg == "-h") arg = "--help";
    for (const Row& r : Table())
        if (arg == r.name) return &r;
    return nullptr;
}

// Options that only make sense together.
bool CheckCombinations(const Options& o, std::string& error) {
    // Catches an interval given without the file it would write to.
    if (o.dumpEvery > 0 && o.dump.empty()) {
        error = "--dump-every needs --dump FILE";
        return false;
    }
    if (!o.screenshotDir.empty() && !o.replay.empty()) {
        error = "--screenshot-every draws, and a replay never does";
        return false;
    }
    if (o.soak && !o.autoplay) {
        error = "--soak checks an --autoplay run";
        return false;
    }
    if (!o.padScript.empty() && (o.headless || o.autoplay || !o.replay.empty())) {
        error = "--pad-script drives a window's game, not with --headless, --autoplay or --replay";
        return false;
    }
    if (o.autoplay && (!o.replay.empty() || !o.scene.empty())) {
        error = "--autoplay starts at the menu and plays by itself, without --replay or --scene";
        return false;
    }
    return true;
}

}  // namespace

// Where each option's explanation starts in the usage text.
constexpr size_t kHelpColumn = 28;

// Built once from the table; the reference stays good for the rest of the run.
const std::string& Usage() {
    static const std::string text = [] {
        std::string out = "usage: wildpaw [options]\n";
        for (const Row& r : Table()) {
            std::string left = std::string("  ") + r.name + (r.value ? std::string(" ") + r.value : "");
            // Pads the left part to the help column, or by one space when it is too long for that.
            // "  --headless" has 12 characters and is filled up to 28; a left part of 30 would
            // become 31, so the name and the help do not run together.
            left.resize(std::max<size_t>(left.size() + 1, kHelpColumn), ' ');
            out += left + r.help + "\n";
        }
        return out;
    }();
    return text;
}

// Returns nothing, with `error` set, at the first argument that is wrong. Values are gathered in a
// local Options, so a caller sees a complete result or none. An option given twice keeps its last
// value, because the setter simply runs again. Starts at 1, as argv[0] is the program's name.
std::optional<Options> ParseOptions(int argc, char** argv, std::string& error) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        const Row* row = Find(arg);
        if (!row) {
            error = "unknown option " + std::string(arg);
            return std::nullopt;
        }
        if (!row->set) {
            // `flag` is a pointer to a member of Options, so this one line serves all the flags.
            o.*(row->flag) = row->flagValue;
            continue;
        }
        // Runs once for a single value and twice for a pair: with "--screenshot-every 5 shots" the
        // first setter takes "5" and the second "shots". A null second setter ends the loop.
        for (Setter set : {row->set, row->second}) {
            if (!set) break;
            // Tested before each value, so "--screenshot-every 5" at the end of the line is told
            // that a second value is missing.
            if (i + 1 >= argc) {
                error = std::string(row->name) + " needs " + (set == row->set ? "a value" : "a second value");
                return std::nullopt;
            }
            // Moves `i` past the value, so the outer loop goes on with the next option and does
            // not read the value as one.
            std::string_view value = argv[++i];
            std::string expected;
            // "--profile --log" is a forgotten value, not a file named "--log".
            bool ok = set(o, value, expected) && value.rfind("--", 0) != 0;
            if (!ok) {
                error = std::string(row->name) + ": expected " + expected + ", got \"" + std::string(value) + "\"";
                return std::nullopt;
            }
        }
    }
    if (!CheckCombinations(o, error)) return std::nullopt;
    return o;
}

}  // namespace app
