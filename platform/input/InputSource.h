#pragma once
// What input sources report each frame, and the interface they implement.
// The Input system clears a RawInput, lets every source add to it at the
// start of the frame, then turns it into named axes and buttons.

#include <bitset>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Math.h"
#include "platform/input/Keys.h"

namespace wp {

// One finger on the screen. Positions in pixels from the window's top-left corner, y down.
struct Touch {
    int id = 0;
    vec2 position{0};
    vec2 delta{0};  // movement since the last frame
};

// What was typed for the focused text field: text (UTF-8), or one editing key.
struct Typing {
    std::string text;
    std::optional<EditKey> key;
    bool operator==(const Typing&) const = default;
};

struct RawInput {
    std::bitset<kKeyCount> keys;         // held now
    std::bitset<kKeyCount> keysPressed;  // went down since the last frame (also when already let go)
    vec2 mousePosition{0};               // pixels from the top-left, y down
    vec2 mouseDelta{0};                  // pixels moved since the last frame, y down
    float wheel = 0;                     // notches since the last frame, + away from the user
    uint8_t mouseButtons = 0;            // bit i: mouse button i held
    uint8_t mousePressed = 0;            // bit i: went down since the last frame
    float padAxes[kPadAxisCount] = {};
    uint32_t padButtons = 0;             // bit i: PadButton i held
    uint32_t padPressed = 0;
    std::vector<Touch> touches;
    // Values given by name (scripted playback): the largest magnitude wins.
    std::vector<std::pair<std::string, float>> axes;
    std::vector<std::pair<std::string, bool>> buttons;
    std::vector<std::string> buttonsPressed;  // went down since the last frame
    // Typing since the last frame, in the order it came (only while the window takes text).
    std::vector<Typing> typed;
};

class InputSource {
public:
    virtual ~InputSource() = default;
    // Adds this source's state to `into` (other sources add theirs too);
    // `deltaTime` is the real time since the last frame.
    virtual void Read(RawInput& into, float deltaTime) = 0;
};

}  // namespace wp
