/*
 * Reads a timed script of button and stick steps and plays it through a virtual SDL game
 * controller. ParsePadScript turns each line into one or two PadSteps, the second being the
 * release or the return to the middle, and sorts them by time. PadScript takes such a list: Attach
 * creates the device, then repeated PlayUntil calls walk next_ forward and set the controls that
 * have come due. The list has to be in time order, because PlayUntil stops at the first step that
 * lies ahead. SDL turns the set values into events when it polls, so a poll belongs between two
 * PlayUntil calls.
 */
#include "platform/input/PadScript.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <sstream>

namespace wp {
namespace {

constexpr double kTapSeconds = 0.1;
constexpr double kLongestScript = 1e7;  // seconds

// The whole word has to be a number: from_chars must stop at the word's end, so "1.5s" fails. The
// range test is a negated "inside" so that NaN, for which both comparisons are false, is refused
// too. On failure `out` keeps its value.
bool ReadNumber(const std::string& word, double lo, double hi, double& out) {
    double v = 0;
    auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), v);
    if (word.empty() || ec != std::errc() || end != word.data() + word.size() || !(v >= lo && v <= hi)) return false;
    out = v;
    return true;
}

std::string ButtonNames() {
    std::string names;
    for (int i = 0; i < kPadButtonCount; ++i)
        names += (i ? ", " : "") + std::string(PadButtonName(static_cast<PadButton>(i)));
    return names;
}

// One line's words into steps; an empty string when it is fine, else the problem.
std::string ReadLine(std::istringstream& words, double time, int line, std::vector<PadStep>& out) {
    std::string what, name;
    words >> what >> name;
    std::vector<std::string> rest;
    for (std::string w; words >> w;) rest.push_back(w);
    PadStep s;
    s.time = time;
    s.line = line;
    if (what == "tap" || what == "hold" || what == "press" || what == "release") {
        auto b = PadButtonFromName(name);
        if (!b) return "unknown button \"" + name + "\" (expected " + ButtonNames() + ")";
        s.button = *b;
        double held = kTapSeconds;
        size_t wanted = what == "hold" ? 1 : 0;
        if (rest.size() != wanted)
            return what == "hold" ? "\"hold " + name + "\" needs the seconds it is held" : "\"" + what + " " + name + "\" takes nothing more";
        if (what == "hold" && !ReadNumber(rest[0], 0.001, kLongestScript, held))
            return "expected the seconds held, 0.001 to 10000000, got \"" + rest[0] + "\"";
        s.down = what != "release";
        out.push_back(s);
        // A tap or hold becomes two steps: "tap a" at 2 gives a press at 2 and a release at 2.1. A
        // plain press or release ends with the one step above.
        if (what == "tap" || what == "hold") {
            s.down = false;
            s.time = time + held;
            out.push_back(s);
        }
        return "";
    }
    if (what == "stick") {
        if (name != "left" && name != "right") return "unknown stick \"" + name + "\" (expected left or right)";
        if (rest.size() != 2 && rest.size() != 3) return "\"stick " + name + "\" needs x and y, and may take seconds";
        double x = 0, y = 0, held = 0;
        if (!ReadNumber(rest[0], -1, 1, x) || !ReadNumber(rest[1], -1, 1, y))
            return "expected x and y from -1 to 1, got \"" + rest[0] + " " + rest[1] + "\"";
        if (rest.size() == 3 && !ReadNumber(rest[2], 0.001, kLongestScript, held))
            return "expected the seconds held, 0.001 to 10000000, got \"" + rest[2] + "\"";
        s.kind = PadStep::Kind::Stick;
        s.leftStick = name == "left";
        s.x = float(x), s.y = float(y);
        out.push_back(s);
        // Without seconds, held stays 0 and the stick keeps its place until a later step moves it.
        // "stick left 0 1 2.5" at 4 goes back to the middle at 6.5.
        if (held > 0) {
            s.x = s.y = 0;
            s.time = time + held;
            out.push_back(s);
        }
        return "";
    }
    return "unknown step \"" + what + "\" (expected tap, hold, press, release or stick)";
}

// Scales to SDL's axis range, the same distance both ways: 1 gives 32767 and -1 gives -32767.
// Halves round away from zero, so 0.5 (16383.5) becomes 16384.
Sint16 StickValue(float v) { return static_cast<Sint16>(std::lround(std::clamp(v, -1.0f, 1.0f) * 32767)); }

}  // namespace

std::string PadStep::What() const {
    char text[64];
    if (kind == Kind::Stick)
        std::snprintf(text, sizeof text, "stick %s %g %g", leftStick ? "left" : "right", double(x), double(y));
    else
        std::snprintf(text, sizeof text, "%s %s", down ? "press" : "release", std::string(PadButtonName(button)).c_str());
    return text;
}

std::optional<std::vector<PadStep>> ParsePadScript(const std::string& text, const std::string& fileName,
                                                   std::string& error) {
    std::vector<PadStep> steps;
    std::istringstream lines(text);
    double previous = 0;
    int number = 0;
    for (std::string line; std::getline(lines, line);) {
        ++number;
        if (size_t hash = line.find('#'); hash != std::string::npos) line.resize(hash);
        std::istringstream words(line);
        std::string when;
        // A blank or comment-only line is still counted in `number`, so that errors name the right
        // line, and it leaves `previous` alone.
        if (!(words >> when)) continue;
        bool relative = when[0] == '+';
        double t = 0;
        std::string problem;
        // The plus is cut off first because from_chars accepts none; a lone "+" leaves an empty
        // word, which ReadNumber refuses.
        if (!ReadNumber(relative ? when.substr(1) : when, 0, kLongestScript, t))
            problem = "expected a time in seconds (S or +S), got \"" + when + "\"";
        else if (relative) t += previous;
        if (problem.empty() && t < previous) problem = "the time " + when + " is before the line above's";
        if (problem.empty()) problem = ReadLine(words, t, number, steps);
        if (!problem.empty()) {
            error = fileName + ":" + std::to_string(number) + ": " + problem;
            return std::nullopt;
        }
        // The line's start, not the end of what it holds: after "hold start 0.4" at 3.5, a line
        // with +1 falls at 4.5, not at 4.9.
        previous = t;
    }
    // A tap's release may fall after later lines: due order, the file's order within one time.
    std::stable_sort(steps.begin(), steps.end(), [](const PadStep& a, const PadStep& b) { return a.time < b.time; });
    return steps;
}

PadScript::~PadScript() {
    if (!joystick_) return;
    // The pointer can't be used once the joystick is closed, so the instance id is read first; it
    // is what finds the device again below.
    SDL_JoystickID id = SDL_JoystickInstanceID(joystick_);
    SDL_JoystickClose(joystick_);
    // Device indices move as devices come and go: find this one's now.
    for (int i = 0; i < SDL_NumJoysticks(); ++i)
        if (SDL_JoystickGetDeviceInstanceID(i) == id) {
            SDL_JoystickDetachVirtual(i);
            break;
        }
}

bool PadScript::Attach(std::string& error) {
    SDL_VirtualJoystickDesc desc;
    SDL_zero(desc);
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    // Axes and buttons in SDL's game controller order, which SDL maps one to one.
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    // Button indices start at 0 and the d-pad's right is the highest one SdlButton gives, hence
    // the + 1.
    desc.nbuttons = SDL_CONTROLLER_BUTTON_DPAD_RIGHT + 1;
    desc.name = "Scripted pad";
    deviceIndex_ = SDL_JoystickAttachVirtualEx(&desc);
    if (deviceIndex_ < 0 || !(joystick_ = SDL_JoystickOpen(deviceIndex_))) {
        error = std::string("no virtual game controller: ") + SDL_GetError();
        return false;
    }
    // Triggers rest at their lowest value, not half pressed.
    SDL_JoystickSetVirtualAxis(joystick_, SDL_CONTROLLER_AXIS_TRIGGERLEFT, -32768);
    SDL_JoystickSetVirtualAxis(joystick_, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, -32768);
    return true;
}

namespace {
// Spelled out rather than cast, because the two enums differ: SDL has the guide button between
// back and start, so PadButton::Start is 5 while SDL's start is 6.
int SdlButton(PadButton b) {
    switch (b) {
        case PadButton::A: return SDL_CONTROLLER_BUTTON_A;
        case PadButton::B: return SDL_CONTROLLER_BUTTON_B;
        case PadButton::X: return SDL_CONTROLLER_BUTTON_X;
        case PadButton::Y: return SDL_CONTROLLER_BUTTON_Y;
        case PadButton::Back: return SDL_CONTROLLER_BUTTON_BACK;
        case PadButton::Start: return SDL_CONTROLLER_BUTTON_START;
        case PadButton::LeftStick: return SDL_CONTROLLER_BUTTON_LEFTSTICK;
        case PadButton::RightStick: return SDL_CONTROLLER_BUTTON_RIGHTSTICK;
        case PadButton::LeftShoulder: return SDL_CONTROLLER_BUTTON_LEFTSHOULDER;
        case PadButton::RightShoulder: return SDL_CONTROLLER_BUTTON_RIGHTSHOULDER;
        case PadButton::DPadUp: return SDL_CONTROLLER_BUTTON_DPAD_UP;
        case PadButton::DPadDown: return SDL_CONTROLLER_BUTTON_DPAD_DOWN;
        case PadButton::DPadLeft: return SDL_CONTROLLER_BUTTON_DPAD_LEFT;
        case PadButton::DPadRight: return SDL_CONTROLLER_BUTTON_DPAD_RIGHT;
        case PadButton::Count: break;
    }
    return SDL_CONTROLLER_BUTTON_INVALID;
}
}  // namespace

// Without an attached controller the steps still come due and are returned; just the SDL calls are
// left out.
std::vector<PadStep> PadScript::PlayUntil(double seconds) {
    std::vector<PadStep> played;
    // SDL reports only where a control is at its next poll, so a control set twice before it
    // (a tap shorter than a slow frame) waits for the next frame: every change is seen.
    auto setBefore = [&](const PadStep& s) {
        return std::any_of(played.begin(), played.end(), [&](const PadStep& p) {
            return p.kind == s.kind && (s.kind == PadStep::Kind::Stick ? p.leftStick == s.leftStick : p.button == s.button);
        });
    };
    for (; next_ < steps_.size() && steps_[next_].time <= seconds; ++next_) {
        const PadStep& s = steps_[next_];
        // Stops rather than skips, so the steps behind this one wait as well and keep their order.
        // With a tap at 2 and a first call of PlayUntil(2.2), the press goes in and the release
        // due at 2.1 stays at next_ for the following call.
        if (setBefore(s)) break;
        if (joystick_ && s.kind == PadStep::Kind::Button) {
            SDL_JoystickSetVirtualButton(joystick_, SdlButton(s.button), s.down ? 1 : 0);
        } else if (joystick_) {
            int ax = s.leftStick ? SDL_CONTROLLER_AXIS_LEFTX : SDL_CONTROLLER_AXIS_RIGHTX;
            int ay = s.leftStick ? SDL_CONTROLLER_AXIS_LEFTY : SDL_CONTROLLER_AXIS_RIGHTY;
            SDL_JoystickSetVirtualAxis(joystick_, ax, StickValue(s.x));
            // SDL's y grows downwards; the script's, like the game's sticks, upwards.
            SDL_JoystickSetVirtualAxis(joystick_, ay, StickValue(-s.y));
        }
        played.push_back(s);
    }
    return played;
}

}  // namespace wp
