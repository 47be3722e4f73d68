#pragma once
// A game controller played from a file: a timed list of button presses and
// stick moves, put into a virtual controller that SDL announces like a real
// one, so a run is driven through the same events a pad in hand gives (the
// desktop front end's developer option --pad-script).
//
// The file, one step a line; '#' starts a comment:
//
//   # seconds   what
//   2           tap a                 press and let go (held 0.1 s)
//   +1.5        hold start 0.4        1.5 s after the line above, held 0.4 s
//   +1          stick left 0 1 2.5    left stick full up for 2.5 s, then back to the middle
//   +0          stick right -0.5 0    right stick half left until the next stick line moves it
//   +3          press x               held until ...
//   +0.5        release x
//
// A time is seconds from the start of the run, or "+S" after the previous
// line's. Buttons: a, b, x, y, back, start, leftstick, rightstick,
// leftshoulder, rightshoulder, dpup, dpdown, dpleft, dpright; sticks: left
// and right, x to the right and y up, each -1 to 1.

#include <optional>
#include <string>
#include <vector>

#include "platform/input/Keys.h"

struct _SDL_Joystick;

namespace wp {

struct PadStep {
    double time = 0;  // seconds from the start of the run
    enum class Kind { Button, Stick } kind = Kind::Button;
    PadButton button = PadButton::A;
    bool down = false;
    bool leftStick = true;
    float x = 0, y = 0;
    int line = 0;  // in the file, for the log
    std::string What() const;  // "press a", "stick left 0 1"
};

// The steps of a script's text in the order they come due (at one time, in the
// file's order); nothing, with `error` ("<file>:<line>: <problem>"), on a bad line.
std::optional<std::vector<PadStep>> ParsePadScript(const std::string& text, const std::string& fileName,
                                                   std::string& error);

// The virtual controller. SDL's joystick subsystem must be on (the game
// controller subsystem brings it) while it lives.
class PadScript {
public:
    explicit PadScript(std::vector<PadStep> steps) : steps_(std::move(steps)) {}
    ~PadScript();
    PadScript(const PadScript&) = delete;
    PadScript& operator=(const PadScript&) = delete;

    // Attaches the controller; false with `error` when SDL refuses.
    bool Attach(std::string& error);
    // Puts every step due by `seconds` into the controller (SDL sends its
    // events at the next poll) and returns them, for the log.
    std::vector<PadStep> PlayUntil(double seconds);
    bool Finished() const { return next_ >= steps_.size(); }

private:
    std::vector<PadStep> steps_;
    size_t next_ = 0;
    int deviceIndex_ = -1;
    _SDL_Joystick* joystick_ = nullptr;
};

}  // namespace wp
