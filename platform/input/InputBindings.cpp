#include "platform/input/InputBindings.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/core/Log.h"

namespace wp {

InputBindings InputBindings::Defaults() {
    InputBindings b;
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
    mx.padPerSecond = 600;
    b.axes["Mouse X"] = mx;
    AxisBinding my = mx;
    my.mouse = 'y';
    my.pad = PadAxis::RightY;
    b.axes["Mouse Y"] = my;
    b.buttons["Jump"] = ButtonBinding{{Key::Space}, {PadButton::A}, {}};
    return b;
}

namespace {

using nlohmann::json;

struct Reader {
    const std::string& file;
    std::string& error;
    bool Fail(const std::string& field, const std::string& problem) {
        error = file + ": " + field + ": " + problem;
        return false;
    }
    // A list of names (a single string is a list of one), each turned into T by `parse`.
    template <class T, class F>
    bool Names(const json& j, const std::string& field, std::vector<T>& out, F parse, const char* what) {
        out.clear();
        std::vector<json> items = j.is_array() ? j.get<std::vector<json>>() : std::vector<json>{j};
        for (size_t i = 0; i < items.size(); ++i) {
            std::string f = j.is_array() ? field + "[" + std::to_string(i) + "]" : field;
            if (!items[i].is_string()) return Fail(f, "must be a name");
            auto v = parse(items[i].get<std::string>());
            if (!v) return Fail(f, std::string("unknown ") + what + " '" + items[i].get<std::string>() + "'");
            out.push_back(static_cast<T>(*v));
        }
        return true;
    }
    bool Number(const json& j, const char* key, const std::string& field, float& out) {
        if (!j.contains(key)) return true;
        if (!j[key].is_number()) return Fail(field + "." + key, "must be a number");
        out = j[key].get<float>();
        return true;
    }
};

bool ReadAxis(Reader& r, const json& j, const std::string& field, AxisBinding& a) {
    if (!j.is_object()) return r.Fail(field, "must be an object");
    for (auto& [key, value] : j.items()) {
        std::string f = field + "." + key;
        if (key == "positive") {
            if (!r.Names(value, f, a.positive, KeyFromName, "key")) return false;
        } else if (key == "negative") {
            if (!r.Names(value, f, a.negative, KeyFromName, "key")) return false;
        } else if (key == "pad") {
            std::vector<PadAxis> axes;
            if (!r.Names(value, f, axes, PadAxisFromName, "gamepad axis")) return false;
            if (axes.size() > 1) return r.Fail(f, "names one gamepad axis");
            a.pad = axes.empty() ? std::nullopt : std::optional<PadAxis>(axes[0]);
        } else if (key == "padInvert") {
            if (!value.is_boolean()) return r.Fail(f, "must be true or false");
            a.padInvert = value.get<bool>();
        } else if (key == "padDeadZone" || key == "padPerSecond" || key == "mouseScale") {
            float& out = key == "padDeadZone" ? a.padDeadZone : key == "padPerSecond" ? a.padPerSecond : a.mouseScale;
            if (!r.Number(j, key.c_str(), field, out)) return false;
        } else if (key == "mouse") {
            if (!value.is_string() || (value != "x" && value != "y" && value != ""))
                return r.Fail(f, "must be \"x\", \"y\" or \"\"");
            std::string m = value.get<std::string>();
            a.mouse = m.empty() ? 0 : m[0];
        } else if (key == "whileMouseButton") {
            if (value.is_null() || value == "") {
                a.whileMouseButton = -1;
                continue;
            }
            std::vector<int> buttons;
            if (!r.Names(value, f, buttons, MouseButtonFromName, "mouse button")) return false;
            if (buttons.size() != 1) return r.Fail(f, "names one mouse button");
            a.whileMouseButton = buttons[0];
        } else {
            return r.Fail(f, "unknown field");
        }
    }
    return true;
}

bool ReadButton(Reader& r, const json& j, const std::string& field, ButtonBinding& b) {
    if (!j.is_object()) return r.Fail(field, "must be an object");
    for (auto& [key, value] : j.items()) {
        std::string f = field + "." + key;
        if (key == "keys") {
            if (!r.Names(value, f, b.keys, KeyFromName, "key")) return false;
        } else if (key == "pad") {
            if (!r.Names(value, f, b.pad, PadButtonFromName, "gamepad button")) return false;
        } else if (key == "mouse") {
            if (!r.Names(value, f, b.mouse, MouseButtonFromName, "mouse button")) return false;
        } else {
            return r.Fail(f, "unknown field");
        }
    }
    return true;
}

}  // namespace

bool ApplyControls(InputBindings& bindings, const std::string& text, const std::string& fileName, std::string& error) {
    Reader r{fileName, error};
    json j = json::parse(text, nullptr, false);
    if (j.is_discarded()) return r.Fail("(file)", "not valid JSON");
    if (!j.is_object()) return r.Fail("(file)", "must be a JSON object");
    InputBindings out = bindings;
    for (auto& [key, value] : j.items()) {
        if (key == "axes" || key == "buttons") {
            if (!value.is_object()) return r.Fail(key, "must be an object");
            for (auto& [name, entry] : value.items()) {
                std::string f = key + "." + name;
                if (key == "axes") {
                    AxisBinding a;
                    if (!ReadAxis(r, entry, f, a)) return false;
                    out.axes[name] = a;
                } else {
                    ButtonBinding b;
                    if (!ReadButton(r, entry, f, b)) return false;
                    out.buttons[name] = b;
                }
            }
        } else if (key == "wheelPinch") {
            if (!value.is_object()) return r.Fail(key, "must be an object");
            if (!r.Number(value, "gap", key, out.wheelPinchGap) || !r.Number(value, "step", key, out.wheelPinchStep))
                return false;
        } else {
            return r.Fail(key, "unknown field");
        }
    }
    bindings = std::move(out);
    return true;
}

std::string ControlsFilePath() {
    std::filesystem::path dir;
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
    if (status.type() == std::filesystem::file_type::not_found) return true;  // no file: the defaults stand
    if (ec || status.type() != std::filesystem::file_type::regular) {
        Log::Error(path + ": cannot read the file (" + (ec ? ec.message() : std::string("not a regular file")) +
                   "); the default controls are used");
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    std::string error;
    if (!in || !ApplyControls(bindings, text.str(), path, error)) {
        Log::Error(error.empty() ? path + ": cannot read the file" : error);
        return false;
    }
    return true;
}

}  // namespace wp
