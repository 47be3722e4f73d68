/*
 * Builds the default table of named axes and buttons, lets a JSON controls file replace entries in
 * it, and writes a table back out as the same kind of text. LoadControlsFile reads the player's
 * file and hands its text to ApplyControls, which walks the parsed document with the Read helpers
 * and gives up at the first problem. The table passed in doubles as the list of legal names, so it
 * must be filled before a file is applied to it. Changes are made on a copy and reach the caller's
 * table only when the whole text is good.
 */
#include "platform/input/InputBindings.h"

#include <cstdlib>
#include <filesystem>

#include "platform/core/Assets.h"
#include "platform/core/ContentFiles.h"
#include "platform/core/Files.h"
#include "platform/core/Json.h"
#include "platform/core/Log.h"

namespace wp {

// Every name a controls file may rebind has to be entered here: ReadSection refuses names that the
// table lacks. One control may feed several names, as DPadRight does for "Upgrade 2", "Random
// Name" and "Menu Right", so changing a control under one name leaves the others as they were.
InputBindings InputBindings::Defaults() {
    InputBindings b;
    // padPerSecond stays 0 for the two movement axes, so the stick's position itself is the value,
    // not a speed multiplied by the frame time.
    AxisBinding h;
    h.positive = {Key::D, Key::Right};
    h.negative = {Key::A, Key::Left};
    h.pad = PadAxis::LeftX;
    b.axes["Horizontal"] = h;
    AxisBinding v;
    v.positive = {Key::W, Key::Up};
    v.negative = {Key::S, Key::Down};
    v.pad = PadAxis::LeftY;
    b.axes["Vertical"] = v;
    AxisBinding mx;
    mx.mouse = 'x';
    mx.whileMouseButton = 1;
    mx.pad = PadAxis::RightX;
    // A rate, not a per-frame amount: at full tilt a frame of 1/60 second adds 600 / 60 = 10
    // units, so the turn is equally fast at any frame rate.
    mx.padPerSecond = 600;
    b.axes["Mouse X"] = mx;
    // Copied once mx is complete, so the held-button condition carries over; only the mouse
    // direction, the stick axis and the rate are then changed.
    AxisBinding my = mx;
    my.mouse = 'y';
    my.pad = PadAxis::RightY;
    // The pitch spans 80 degrees, not a full turn: at the yaw's rate a tilt of the stick
    // swept it end to end in under half a second.
    my.padPerSecond = 300;
    b.axes["Mouse Y"] = my;
    // The braces follow ButtonBinding's field order: keys, gamepad buttons, mouse buttons. An
    // empty pair of braces means that kind of device does not feed the button.
    b.buttons["Jump"] = ButtonBinding{{Key::Space}, {PadButton::A}, {}};
    b.buttons["Attack"] = ButtonBinding{{Key::F}, {PadButton::X}, {0}};
    b.buttons["Walk"] = ButtonBinding{{Key::LeftShift, Key::RightShift}, {PadButton::LeftStick}, {}};
    b.buttons["Zoom In"] = ButtonBinding{{}, {PadButton::RightShoulder}, {}};
    b.buttons["Zoom Out"] = ButtonBinding{{}, {PadButton::LeftShoulder}, {}};
    // The screen's panels without a pointer: open and close, turn pages,
    // press their buttons and step their sliders.
    b.buttons["Panel"] = ButtonBinding{{Key::U}, {PadButton::Y}, {}};
    b.buttons["Next Page"] = ButtonBinding{{Key::Tab}, {PadButton::Back}, {}};
    b.buttons["Upgrade 1"] = ButtonBinding{{Key::Num1}, {PadButton::DPadLeft}, {}};
    b.buttons["Upgrade 2"] = ButtonBinding{{Key::Num2}, {PadButton::DPadRight}, {}};
    b.buttons["Volume Down"] = ButtonBinding{{Key::Num9}, {PadButton::DPadDown}, {}};
    b.buttons["Volume Up"] = ButtonBinding{{Key::Num0}, {PadButton::DPadUp}, {}};
    b.buttons["Reward"] = ButtonBinding{{Key::R}, {PadButton::Start}, {}};
    b.buttons["Name"] = ButtonBinding{{Key::N}, {}, {}};
    // A controller cannot type: it draws a name (d-pad right acts on the settings page, as left and right train on the upgrades page).
    b.buttons["Random Name"] = ButtonBinding{{}, {PadButton::DPadRight}, {}};
    b.buttons["Confirm"] = ButtonBinding{{Key::Return}, {PadButton::A}, {}};
    b.buttons["Back"] = ButtonBinding{{Key::Escape}, {PadButton::B}, {}};
    // The game's pause; with a panel open Escape closes the panel instead.
    b.buttons["Pause"] = ButtonBinding{{Key::Escape}, {PadButton::Start}, {}};
    // Moving through a menu's buttons: a quick tap counts, as a held axis might miss it.
    b.buttons["Menu Up"] = ButtonBinding{{Key::Up, Key::W}, {PadButton::DPadUp}, {}};
    b.buttons["Menu Down"] = ButtonBinding{{Key::Down, Key::S}, {PadButton::DPadDown}, {}};
    b.buttons["Menu Left"] = ButtonBinding{{Key::Left, Key::A}, {PadButton::DPadLeft}, {}};
    b.buttons["Menu Right"] = ButtonBinding{{Key::Right, Key::D}, {PadButton::DPadRight}, {}};
    return b;
}

namespace {

using json::Node;

// A list of names (a single string is a list of one), each turned into T by `parse`.
template <class T, class F>
bool Names(const Node& n, std::vector<T>& out, F parse, const char* what) {
    // Cleared first, so an absent member ends as an empty list and not as whatever the caller had
    // in it.
    out.clear();
    auto one = [&](const Node& item) {
        std::string name;
        // An absent member is no error; this is what lets an entry name just the controls it
        // wants.
        if (!item.Present()) return true;
        if (!item.Get().is_string()) return item.Fail(std::string("expected a ") + what + " name, got " + json::Describe(item.Get()));
        name = item.Get().get<std::string>();
        auto v = parse(name);
        if (!v) return item.Fail(std::string("unknown ") + what + " " + json::Describe(item.Get()));
        // The cast lets one template fill lists of enum values as well as the plain int list of
        // mouse buttons.
        out.push_back(static_cast<T>(*v));
        return true;
    };
    if (!n.IsArray()) return one(n);
    // Stops at the first bad item. Names before it are already in `out`, so a caller must drop the
    // list when this returns false.
    for (size_t i = 0; i < n.Size(); ++i)
        if (!one(n[i])) return false;
    return true;
}

bool ReadMouse(const Node& n, AxisBinding& a) {
    if (!n.Present()) return true;
    const json::Value& v = n.Get();
    if (!v.is_string() || (v != "x" && v != "y" && v != ""))
        return n.Fail("expected \"x\", \"y\" or \"\", got " + json::Describe(v));
    std::string m = v.get<std::string>();
    // An empty string is how a file says "no mouse motion"; it is stored as 0, the value
    // AxisBinding uses for none.
    a.mouse = m.empty() ? 0 : m[0];
    return true;
}

bool ReadWhileMouseButton(const Node& n, AxisBinding& a) {
    if (!n.Present()) return true;
    // Null and "" both mean no condition, stored as -1. WriteControls writes null for that case,
    // so this branch is needed to read its text back.
    if (n.Get().is_null() || n.Get() == "") {
        a.whileMouseButton = -1;
        return true;
    }
    std::vector<int> buttons;
    if (!Names(n, buttons, MouseButtonFromName, "mouse button")) return false;
    // Names takes a list too, so ["right"] is accepted here, while an empty list or two buttons
    // are refused.
    if (buttons.size() != 1) return n.Fail("expected one mouse button, got " + json::Describe(n.Get()));
    a.whileMouseButton = buttons[0];
    return true;
}

// Fills a binding that ReadSection has just created, so members left out get AxisBinding's own
// initial values, not the program's default for that name. An entry for "Horizontal" with just
// "positive": "D" therefore has no negative keys and no stick.
bool ReadAxis(const Node& j, AxisBinding& a) {
    if (!j.ExpectObject() || !j.OnlyMembers({"positive", "negative", "pad", "padInvert", "padDeadZone", "padPerSecond",
                                              "mouse", "mouseScale", "whileMouseButton"}))
        return false;
    if (!Names(j["positive"], a.positive, KeyFromName, "key") || !Names(j["negative"], a.negative, KeyFromName, "key"))
        return false;
    if (Node pad = j["pad"]; pad.Present()) {
        std::vector<PadAxis> axes;
        if (!Names(pad, axes, PadAxisFromName, "gamepad axis")) return false;
        if (axes.size() > 1) return pad.Fail("expected one gamepad axis, got " + json::Describe(pad.Get()));
        // An empty list leaves the axis without a stick, the same as omitting the member.
        a.pad = axes.empty() ? std::nullopt : std::optional<PadAxis>(axes[0]);
    }
    // Numbers are held to what a player could want: a huge scale sends the camera to infinity.
    return j["padInvert"].Read(a.padInvert) && j["padDeadZone"].ReadBetween(a.padDeadZone, 0, 0.95f, "stick travel") &&
           j["padPerSecond"].ReadBetween(a.padPerSecond, 0, 100000, "units a second at full tilt") &&
           j["mouseScale"].ReadBetween(a.mouseScale, -100, 100, "units a pixel") && ReadMouse(j["mouse"], a) &&
           ReadWhileMouseButton(j["whileMouseButton"], a);
}

// As with axes, a list left out ends empty: {"keys": "Space"} for "Jump" also takes the gamepad's
// A away from it.
bool ReadButton(const Node& j, ButtonBinding& b) {
    if (!j.ExpectObject() || !j.OnlyMembers({"keys", "pad", "mouse"})) return false;
    return Names(j["keys"], b.keys, KeyFromName, "key") && Names(j["pad"], b.pad, PadButtonFromName, "gamepad button") &&
           Names(j["mouse"], b.mouse, MouseButtonFromName, "mouse button");
}

// "Horizontal, Vertical or Jump"
template <class Map>
std::string KnownNames(const Map& m) {
    // Holds pointers into the map's own keys, so the map must not change before NameList has read
    // them.
    std::vector<const char*> names;
    for (auto& [name, binding] : m) names.push_back(name.c_str());
    return json::NameList(names);
}

// The bindings of one section; a name the program does not use is refused, as
// a misspelt one would otherwise do nothing.
template <class Map, class F>
bool ReadSection(const Node& section, Map& out, const char* what, F read) {
    if (!section.ExpectObject()) return false;
    bool ok = true;
    section.Members([&](const std::string& name, const Node& entry) {
        // The callback has no way to end the walk, so after a failure the remaining entries are
        // skipped here. Without this a later good entry would set `ok` back to true and hide the
        // error.
        if (!ok) return;
        // Uses find and not the index operator, which would add the unknown name to the table.
        auto it = out.find(name);
        if (it == out.end()) {
            ok = entry.Fail(std::string("unknown ") + what + " " + json::Describe(json::Value(name)) + " (expected " +
                            KnownNames(out) + ")");
            return;
        }
        // Starts from an empty binding, not from it->second, which is what makes an entry replace
        // the old binding as a whole. It is moved into the table only after it was read without
        // error.
        typename Map::mapped_type b;
        if (!(ok = read(entry, b))) return;
        it->second = std::move(b);
    });
    return ok;
}

// May leave `out` half changed on failure, for example with the axes replaced and a bad button
// after them, so it has to be given a copy.
bool ReadControls(const Node& root, InputBindings& out) {
    if (!root.ExpectObject() || !root.OnlyMembers({"axes", "buttons", "wheelPinch"})) return false;
    if (!ReadSection(root["axes"], out.axes, "axis", ReadAxis) ||
        !ReadSection(root["buttons"], out.buttons, "button", ReadButton))
        return false;
    Node pinch = root["wheelPinch"];
    // The gap may be 0, which turns the pinch off, but a notch must spread the fingers by at least
    // 1 pixel.
    return pinch.ExpectObject() && pinch.OnlyMembers({"gap", "step", "buttonSpeed"}) &&
           pinch["gap"].ReadBetween(out.wheelPinchGap, 0, 10000, "pixels") &&
           pinch["step"].ReadBetween(out.wheelPinchStep, 1, 10000, "pixels a notch") &&
           pinch["buttonSpeed"].ReadBetween(out.zoomButtonSpeed, 0, 100000, "pixels a second");
}

}  // namespace

bool ApplyControls(InputBindings& bindings, const std::string& text, const std::string& fileName, std::string& error) {
    json::Value doc;
    if (!json::Parse(text, fileName, doc, error)) return false;
    json::Problems problems(fileName);
    // All reading goes into this copy; the caller's table is assigned after the last check, so an
    // error in the final member still leaves it untouched.
    InputBindings out = bindings;
    if (!ReadControls(json::Node(problems, doc), out)) {
        error = problems.First();
        return false;
    }
    bindings = std::move(out);
    return true;
}

namespace {

template <class T, class F>
json::Value NameList(const std::vector<T>& items, F name) {
    json::Value out = json::Value::array();
    for (const T& item : items) out.push_back(std::string(name(item)));
    return out;
}

}  // namespace

// Writes every binding, not just those that differ from the defaults, so the text gives the same
// controls even if Defaults changes later. A new field in AxisBinding, ButtonBinding or the pinch
// settings must be added here and in the matching Read function, or it is lost on the way through.
std::string WriteControls(const InputBindings& b) {
    json::Value axes = json::Value::object(), buttons = json::Value::object();
    for (const auto& [name, a] : b.axes) {
        // The "none" values need a form the readers accept: a mouse of 0 becomes "", and a button
        // of -1 becomes null.
        json::Value j = {{"positive", NameList(a.positive, KeyName)},
                         {"negative", NameList(a.negative, KeyName)},
                         {"padInvert", a.padInvert},
                         {"padDeadZone", a.padDeadZone},
                         {"padPerSecond", a.padPerSecond},
                         {"mouse", a.mouse ? std::string(1, a.mouse) : std::string()},
                         {"mouseScale", a.mouseScale},
                         {"whileMouseButton", a.whileMouseButton < 0
                                                  ? json::Value(nullptr)
                                                  : json::Value(std::string(MouseButtonName(a.whileMouseButton)))}};
        // Without a stick the member is omitted, which ReadAxis reads back as no stick.
        if (a.pad) j["pad"] = std::string(PadAxisName(*a.pad));
        axes[name] = std::move(j);
    }
    for (const auto& [name, button] : b.buttons)
        buttons[name] = {{"keys", NameList(button.keys, KeyName)},
                         {"pad", NameList(button.pad, PadButtonName)},
                         {"mouse", NameList(button.mouse, MouseButtonName)}};
    json::Value doc = {{"axes", std::move(axes)},
                       {"buttons", std::move(buttons)},
                       {"wheelPinch", {{"gap", b.wheelPinchGap}, {"step", b.wheelPinchStep}, {"buttonSpeed", b.zoomButtonSpeed}}}};
    return doc.dump();
}

std::string ControlsFilePath() {
    std::filesystem::path dir;
    // A variable that is set but empty counts as unset. With XDG_CONFIG_HOME=/cfg the file is
    // looked for under /cfg; otherwise with HOME=/h under /h/.config; with neither the result is
    // empty, which LoadControlsFile treats as having no file.
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg) dir = xdg;
    else if (const char* home = std::getenv("HOME"); home && *home) dir = std::filesystem::path(home) / ".config";
    else return {};
    return (dir / "wildpaw" / "controls.json").string();
}

bool LoadControlsFile(InputBindings& bindings, const std::string& path) {
    if (path.empty()) return true;
    // A problem on the way to the file (a link loop, a name too long, a folder
    // that cannot be searched) is one line and the defaults, never a throw.
    std::error_code ec;
    const std::filesystem::file_status status = std::filesystem::status(path, ec);
    // Tested before `ec`, because a missing file may set the error code as well, and having no
    // controls file is a success.
    if (status.type() == std::filesystem::file_type::not_found) return true;  // no file: the defaults stand
    std::string text, problem, error;
    // Each branch reports by filling `error`, so the result of ApplyControls is not looked at: an
    // empty `error` afterwards means the file was applied.
    if (ec) error = ShownPath(path) + ": cannot read the file (" + ec.message() + ")";
    else if (!ReadWholeFile(path, kMaxSettingsFileBytes, text, problem)) error = json::Message(ShownPath(path), "", problem);
    else ApplyControls(bindings, text, ShownPath(path), error);
    if (!error.empty()) {
        Log::Error(error + "; the default controls are used");
        return false;
    }
    return true;
}

// The path test wants the whole file name: "controls.json" and "a/controls.json" match,
// "mycontrols.json" does not.
void RegisterControlsFileKind() {
    // A controls file shipped under content/ is read the same way.
    ContentFiles::Register({"controls file", "controls files",
                            [](std::string_view path) { return path == "controls.json" || path.ends_with("/controls.json"); },
                            [](const std::string& path, std::vector<std::string>& problems) {
                                std::string text, problem, error;
                                std::string full = Assets::Resolve(path);
                                // A throwaway table: it supplies the legal names to check against,
                                // and just the problems found are kept.
                                InputBindings b = InputBindings::Defaults();
                                if (!ReadWholeFile(full, kMaxContentFileBytes, text, problem))
                                    problems.push_back(json::Message(ShownPath(full), "", problem));
                                else if (!ApplyControls(b, text, ShownPath(full), error))
                                    problems.push_back(error);
                            }});
}

}  // namespace wp
