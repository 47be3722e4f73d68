#pragma once
// Scripted playback: a timeline of axis values, buttons, keys, touches and
// mouse motion, for tests and autoplay. Each step takes effect in the first
// frame whose clock (real seconds since the source was added) has reached
// its time, and holds until a later step changes it. The first frame after
// the source is added is at time 0.
//
//     auto& script = input.AddSource<wp::ScriptedInput>();
//     script.At(0).Axis("Vertical", 1).At(0.5f).Tap(wp::Key::Space).At(2).Axis("Vertical", 0);

#include <string>
#include <vector>

#include "platform/input/InputSource.h"

namespace wp {

class ScriptedInput : public InputSource {
public:
    // Steps added after this call happen at `seconds` (times may only grow).
    ScriptedInput& At(float seconds);
    ScriptedInput& Axis(std::string name, float value);
    ScriptedInput& Button(std::string name, bool held);
    // Pressed and released within one frame: down that frame, never held.
    ScriptedInput& TapButton(std::string name);
    ScriptedInput& Key(wp::Key key, bool held);
    ScriptedInput& Tap(wp::Key key);
    ScriptedInput& TouchDown(int id, vec2 position);
    ScriptedInput& TouchMove(int id, vec2 position);
    ScriptedInput& TouchUp(int id);
    ScriptedInput& MouseMove(vec2 position);  // the motion shows as the frame's mouse delta
    ScriptedInput& MouseButton(int button, bool held);
    ScriptedInput& Wheel(float notches);       // one frame of wheel motion
    // Typing for the focused text field, one frame each.
    ScriptedInput& Type(std::string text);
    ScriptedInput& Edit(EditKey key);

    void Read(RawInput& into, float deltaTime) override;
    // Every step has happened.
    bool Finished() const { return next_ >= steps_.size(); }
    double Clock() const { return clock_; }

private:
    enum class Kind { Axis, Button, TapButton, Key, TapKey, TouchDown, TouchMove, TouchUp, Mouse, MouseButton, Wheel,
                      TypeText, EditKey };
    struct Step {
        double time;
        Kind kind;
        std::string name;
        int index = 0;  // key, touch id or mouse button
        float value = 0;
        vec2 position{0};
    };
    ScriptedInput& Add(Step s);

    std::vector<Step> steps_;
    double at_ = 0;
    double clock_ = 0;
    bool started_ = false;
    size_t next_ = 0;
    // Current held state.
    std::vector<std::pair<std::string, float>> axes_;
    std::vector<std::pair<std::string, bool>> buttons_;
    RawInput held_;
    struct Finger {
        int id;
        vec2 position, last;
    };
    std::vector<Finger> fingers_;
};

}  // namespace wp
