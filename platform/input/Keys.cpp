/*
 * Turns keys into their written names, and names into keys, mouse buttons and gamepad controls.
 * Each table lists its names in the order of the values, so a name's index is the control's
 * number, and one template search serves every lookup by name.
 */
#include "platform/input/Keys.h"

#include <array>

namespace wp {
namespace {
// Must follow the order of Key: "0" is at index 26, the value of Key::Num0. A name left out would
// shift the later ones and still compile, with an empty last entry.
constexpr std::array<std::string_view, kKeyCount> kKeyNames = {
    "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M", "N", "O", "P", "Q", "R", "S", "T", "U", "V",
    "W", "X", "Y", "Z", "0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "Space", "Return", "Escape", "Tab",
    "Backspace", "Up", "Down", "Left", "Right", "LeftShift", "RightShift", "LeftCtrl", "RightCtrl", "LeftAlt",
    "RightAlt", "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12"};
constexpr std::array<std::string_view, kMouseButtonCount> kMouseNames = {"left", "right", "middle"};
constexpr std::array<std::string_view, kPadAxisCount> kPadAxisNames = {"leftx", "lefty", "rightx", "righty",
                                                                       "lefttrigger", "righttrigger"};
constexpr std::array<std::string_view, kPadButtonCount> kPadButtonNames = {
    "a", "b", "x", "y", "back", "start", "leftstick", "rightstick", "leftshoulder", "rightshoulder",
    "dpup", "dpdown", "dpleft", "dpright"};

// Case counts: "Space" is found, "space" gives nullopt.
template <class T, size_t N>
std::optional<T> Find(const std::array<std::string_view, N>& names, std::string_view name) {
    for (size_t i = 0; i < N; ++i)
        if (names[i] == name) return static_cast<T>(i);
    return std::nullopt;
}
}  // namespace

// Key::Count or a value outside the enum gives "?".
std::string_view KeyName(Key key) {
    int i = static_cast<int>(key);
    return i >= 0 && i < kKeyCount ? kKeyNames[static_cast<size_t>(i)] : std::string_view("?");
}
std::optional<Key> KeyFromName(std::string_view name) { return Find<Key>(kKeyNames, name); }
std::optional<int> MouseButtonFromName(std::string_view name) { return Find<int>(kMouseNames, name); }
std::optional<PadAxis> PadAxisFromName(std::string_view name) { return Find<PadAxis>(kPadAxisNames, name); }
std::optional<PadButton> PadButtonFromName(std::string_view name) { return Find<PadButton>(kPadButtonNames, name); }

}  // namespace wp
