#pragma once
// Which keys, mouse motions and gamepad controls feed each named axis and
// button. The defaults are the desktop controls (see CONTROLS.md); a player
// may replace any of them in the controls file,
// $XDG_CONFIG_HOME/wildpaw/controls.json (~/.config/wildpaw/controls.json):
//
//   {
//     "axes": {
//       "Horizontal": {"positive": ["D", "Right"], "negative": ["A", "Left"], "pad": "leftx"},
//       "Mouse X": {"mouse": "x", "mouseScale": 1, "whileMouseButton": "right",
//                   "pad": "rightx", "padPerSecond": 600}
//     },
//     "buttons": {"Jump": {"keys": ["Space"], "pad": ["a"], "mouse": []}},
//     "wheelPinch": {"gap": 40, "step": 120, "buttonSpeed": 600}
//   }
//
// An axis or button named in the file replaces its default binding as a
// whole; names not in the file keep their defaults. A name the program does
// not use ("Jmup") or a member the format does not know is an error, so a
// misspelling never goes unnoticed.

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/input/Keys.h"

namespace wp {

struct AxisBinding {
    std::vector<Key> positive;  // each held key adds +1 (capped), negative keys -1
    std::vector<Key> negative;
    std::optional<PadAxis> pad;
    bool padInvert = false;
    float padDeadZone = 0.15f;
    // 0: the stick value as it is (a joystick). Above 0: units per second at full
    // tilt, times the frame time (a stick that turns the camera like mouse motion).
    float padPerSecond = 0;
    char mouse = 0;               // 'x' or 'y': mouse motion in pixels (y up), 0 for none
    float mouseScale = 1;
    int whileMouseButton = -1;    // mouse motion counts only while this button is held; -1 always
};

struct ButtonBinding {
    std::vector<Key> keys;
    std::vector<PadButton> pad;
    std::vector<int> mouse;  // mouse buttons
};

struct InputBindings {
    std::map<std::string, AxisBinding, std::less<>> axes;
    std::map<std::string, ButtonBinding, std::less<>> buttons;
    // The mouse wheel becomes a two-finger pinch around the mouse pointer: the
    // fingers are at least `wheelPinchGap` pixels apart, and each notch spreads
    // them by `wheelPinchStep` pixels (towards the user: closes them). A gap of
    // 0 turns it off.
    // While the button "Zoom In" (or "Zoom Out") is held the fingers spread
    // (or close) by `zoomButtonSpeed` pixels per second the same way.
    float wheelPinchGap = 40;
    float wheelPinchStep = 120;
    float zoomButtonSpeed = 600;

    // WASD and arrows, mouse with the right button, Space, mouse wheel, F and
    // the left button to attack, Shift to walk or run, gamepad sticks, A, X,
    // the left stick's press and the shoulder buttons.
    static InputBindings Defaults();
};

// Applies a controls file's JSON text over `bindings`, whose axes and buttons
// are the names the file may rebind; false with `error` (one line: "<file>:
// <JSON pointer>: <problem>", see platform/core/Json.h) on bad input, leaving
// `bindings` unchanged.
bool ApplyControls(InputBindings& bindings, const std::string& json, const std::string& fileName, std::string& error);
// Every binding as a controls file's text, which ApplyControls reads back to
// the same bindings (a recording carries the controls a run played with).
std::string WriteControls(const InputBindings& bindings);
// The controls file's path in the config folder ("" when no folder is known).
std::string ControlsFilePath();
// Reads the controls file if there is one. Returns false (and logs the error) on a bad file.
bool LoadControlsFile(InputBindings& bindings, const std::string& path);
// Registers controls.json files under content/ with the content check (see platform/core/ContentFiles.h).
void RegisterControlsFileKind();

}  // namespace wp
