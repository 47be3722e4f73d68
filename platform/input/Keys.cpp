/*
 * Turns keys, mouse buttons and pad controls into their written names and back, with one table per
 * kind. A value is its own index into its table, so both directions share the same data: NameAt
 * indexes with the value, Find searches for the text and returns the index where it stopped.
 * Nothing here changes at run time, and the returned views point at string literals, so they stay
 * valid for the whole run.
 */
#include "platform/input/Keys.h"

#include <array>

namespace wp {
namespace {
// In the order of the Key enum, since the position is the value: "A" to "Z" take 0 to 25, so "0"
// at 26 is Key::Num0. A key added to the enum needs its name at the same place here, or the names
// after it shift.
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
// EditKey has no Count member, so the size is written out and has to grow with the enum.
constexpr std::array<std::string_view, 8> kEditKeyNames = {"Backspace", "Delete", "Left",   "Right",
                                                           "Home",      "End",    "Return", "Escape"};

// An index outside the table, such as Key::Count, gives "?" instead of a read past the end.
template <size_t N>
std::string_view NameAt(const std::array<std::string_view, N>& names, int i) {
    return i >= 0 && size_t(i) < N ? names[size_t(i)] : std::string_view("?");
}

// Compares the whole name including its case, so "space" finds no key.
template <class T, size_t N>
std::optional<T> Find(const std::array<std::string_view, N>& names, std::string_view name) {
    for (size_t i = 0; i < N; ++i)
        if (names[i] == name) return static_cast<T>(i);
    return std::nullopt;
}
}  // namespace

std::string_view KeyName(Key key) { return NameAt(kKeyNames, static_cast<int>(key)); }
std::string_view EditKeyName(EditKey key) { return NameAt(kEditKeyNames, static_cast<int>(key)); }
std::string_view MouseButtonName(int button) { return NameAt(kMouseNames, button); }
std::string_view PadAxisName(PadAxis axis) { return NameAt(kPadAxisNames, static_cast<int>(axis)); }
std::string_view PadButtonName(PadButton button) { return NameAt(kPadButtonNames, static_cast<int>(button)); }
std::optional<Key> KeyFromName(std::string_view name) { return Find<Key>(kKeyNames, name); }
std::optional<EditKey> EditKeyFromName(std::string_view name) { return Find<EditKey>(kEditKeyNames, name); }
std::optional<int> MouseButtonFromName(std::string_view name) { return Find<int>(kMouseNames, name); }
std::optional<PadAxis> PadAxisFromName(std::string_view name) { return Find<PadAxis>(kPadAxisNames, name); }
std::optional<PadButton> PadButtonFromName(std::string_view name) { return Find<PadButton>(kPadButtonNames, name); }

}  // namespace wp
