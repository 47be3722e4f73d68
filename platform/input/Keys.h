#pragma once
// Keyboard keys, mouse buttons and gamepad controls by name, as used in the
// controls file and by game code (GetKeyDown(Key::Space)).

#include <optional>
#include <string_view>

namespace wp {

enum class Key {
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Num0, Num1, Num2, Num3, Num4, Num5, Num6, Num7, Num8, Num9,
    Space, Return, Escape, Tab, Backspace,
    Up, Down, Left, Right,
    LeftShift, RightShift, LeftCtrl, RightCtrl, LeftAlt, RightAlt,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    Count
};
inline constexpr int kKeyCount = static_cast<int>(Key::Count);

// Names as written in the controls file: "A".."Z", "0".."9", "Space", "Return",
// "Escape", "Tab", "Backspace", "Up", "Down", "Left", "Right", "LeftShift",
// "RightShift", "LeftCtrl", "RightCtrl", "LeftAlt", "RightAlt", "F1".."F12".
std::string_view KeyName(Key key);
std::optional<Key> KeyFromName(std::string_view name);

// Mouse buttons: 0 left, 1 right, 2 middle; names "left", "right", "middle".
inline constexpr int kMouseButtonCount = 3;
std::optional<int> MouseButtonFromName(std::string_view name);

// Gamepad sticks and triggers, -1..1 (triggers 0..1); stick up is +1.
enum class PadAxis { LeftX, LeftY, RightX, RightY, LeftTrigger, RightTrigger, Count };
inline constexpr int kPadAxisCount = static_cast<int>(PadAxis::Count);
// "leftx", "lefty", "rightx", "righty", "lefttrigger", "righttrigger".
std::optional<PadAxis> PadAxisFromName(std::string_view name);

// Gamepad buttons by position (A is the bottom face button).
enum class PadButton { A, B, X, Y, Back, Start, LeftStick, RightStick, LeftShoulder, RightShoulder,
                       DPadUp, DPadDown, DPadLeft, DPadRight, Count };
inline constexpr int kPadButtonCount = static_cast<int>(PadButton::Count);
// "a", "b", "x", "y", "back", "start", "leftstick", "rightstick", "leftshoulder",
// "rightshoulder", "dpup", "dpdown", "dpleft", "dpright".
std::optional<PadButton> PadButtonFromName(std::string_view name);

// Keys that edit a text field's text rather than add to it, by name:
// "Backspace", "Delete", "Left", "Right", "Home", "End", "Return", "Escape".
enum class EditKey { Backspace, Delete, Left, Right, Home, End, Return, Escape };
std::string_view EditKeyName(EditKey key);
std::optional<EditKey> EditKeyFromName(std::string_view name);

// The names of mouse buttons, gamepad axes and gamepad buttons, as above.
std::string_view MouseButtonName(int button);
std::string_view PadAxisName(PadAxis axis);
std::string_view PadButtonName(PadButton button);

}  // namespace wp
