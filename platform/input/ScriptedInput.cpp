/*
 * Plays a timeline of input steps as if they came from real devices. Calls such as Axis, Key or
 * TouchDown just append a step, stamped with the time that At set; Read then moves the clock on
 * once a frame, applies the steps that have come due and adds the result to the frame's RawInput.
 * Held keys, mouse state, fingers and named values live in members and are reported each frame
 * until a step changes them, while presses, wheel notches and typing count for a single frame.
 */
#include "platform/input/ScriptedInput.h"

#include <algorithm>

namespace wp {

ScriptedInput& ScriptedInput::At(float seconds) {
    // The time never goes back: At(1) followed by At(0.5) stays at 1. Read relies on this order,
    // as it stops at the first step that isn't due.
    at_ = std::max(at_, static_cast<double>(seconds));
    return *this;
}

ScriptedInput& ScriptedInput::Add(Step s) {
    // Replaces the 0 that the calls below put in the time's place.
    s.time = at_;
    steps_.push_back(std::move(s));
    return *this;
}

ScriptedInput& ScriptedInput::Axis(std::string name, float value) { return Add({0, Kind::Axis, std::move(name), 0, value}); }
ScriptedInput& ScriptedInput::Button(std::string name, bool held) {
    return Add({0, Kind::Button, std::move(name), 0, held ? 1.f : 0.f});
}
ScriptedInput& ScriptedInput::TapButton(std::string name) { return Add({0, Kind::TapButton, std::move(name)}); }
// Inside the class the name Key means this method, so the type needs its wp:: prefix.
ScriptedInput& ScriptedInput::Key(wp::Key key, bool held) {
    return Add({0, Kind::Key, {}, static_cast<int>(key), held ? 1.f : 0.f});
}
ScriptedInput& ScriptedInput::Tap(wp::Key key) { return Add({0, Kind::TapKey, {}, static_cast<int>(key)}); }
ScriptedInput& ScriptedInput::TouchDown(int id, vec2 p) { return Add({0, Kind::TouchDown, {}, id, 0, p}); }
ScriptedInput& ScriptedInput::TouchMove(int id, vec2 p) { return Add({0, Kind::TouchMove, {}, id, 0, p}); }
ScriptedInput& ScriptedInput::TouchUp(int id) { return Add({0, Kind::TouchUp, {}, id}); }
ScriptedInput& ScriptedInput::MouseMove(vec2 p) { return Add({0, Kind::Mouse, {}, 0, 0, p}); }
ScriptedInput& ScriptedInput::MouseButton(int button, bool held) {
    return Add({0, Kind::MouseButton, {}, button, held ? 1.f : 0.f});
}
ScriptedInput& ScriptedInput::Wheel(float notches) { return Add({0, Kind::Wheel, {}, 0, notches}); }
ScriptedInput& ScriptedInput::Type(std::string text) { return Add({0, Kind::TypeText, std::move(text)}); }
ScriptedInput& ScriptedInput::Edit(EditKey key) { return Add({0, Kind::EditKey, {}, static_cast<int>(key)}); }

void ScriptedInput::Read(RawInput& into, float deltaTime) {
    // The first frame plays the steps at time 0; each later frame moves the clock on.
    if (started_) clock_ += deltaTime;
    started_ = true;
    // Marks where each finger stood before this frame's steps, so the delta reported below spans
    // all its moves within the frame.
    for (Finger& f : fingers_) f.last = f.position;
    vec2 mouseBefore = held_.mousePosition;
    std::vector<std::string> tappedButtons;
    std::bitset<kKeyCount> tappedKeys;
    uint8_t pressedMouse = 0;
    float wheel = 0;

    // Float times compare with a little slack so a step at 0.1 s happens in the fifth 0.02 s frame.
    for (; next_ < steps_.size() && steps_[next_].time <= clock_ + 1e-6; ++next_) {
        const Step& s = steps_[next_];
        // Keeps one entry per name: a later step overwrites the value, and a new name is appended.
        auto setNamed = [&](auto& list, auto value) {
            for (auto& entry : list)
                if (entry.first == s.name) return void(entry.second = value);
            list.emplace_back(s.name, value);
        };
        switch (s.kind) {
            case Kind::Axis: setNamed(axes_, s.value); break;
            case Kind::Button: {
                // The old state has to be read before setNamed overwrites it, since a press is the
                // change from up to held; holding a held button again reports none.
                bool was = false;
                for (auto& entry : buttons_)
                    if (entry.first == s.name) was = entry.second;
                if (s.value != 0 && !was) tappedButtons.push_back(s.name);
                setNamed(buttons_, s.value != 0);
                break;
            }
            // Reports the press alone: buttons_ isn't touched, so the tap doesn't make the button
            // held.
            case Kind::TapButton: tappedButtons.push_back(s.name); break;
            case Kind::Key:
                if (s.value != 0 && !held_.keys.test(static_cast<size_t>(s.index))) tappedKeys.set(static_cast<size_t>(s.index));
                held_.keys.set(static_cast<size_t>(s.index), s.value != 0);
                break;
            case Kind::TapKey: tappedKeys.set(static_cast<size_t>(s.index)); break;
            // Last and current position start out equal, so a new finger reports no movement
            // unless a move follows in the same frame.
            case Kind::TouchDown: fingers_.push_back({s.index, s.position, s.position}); break;
            case Kind::TouchMove:
                for (Finger& f : fingers_)
                    if (f.id == s.index) f.position = s.position;
                break;
            case Kind::TouchUp:
                std::erase_if(fingers_, [&](const Finger& f) { return f.id == s.index; });
                break;
            case Kind::Mouse: held_.mousePosition = s.position; break;
            case Kind::MouseButton: {
                // Button 2 gives the mask 4; the byte has room for buttons 0 to 7.
                uint8_t bit = static_cast<uint8_t>(1u << s.index);
                if (s.value != 0 && !(held_.mouseButtons & bit)) pressedMouse |= bit;
                held_.mouseButtons = s.value != 0 ? (held_.mouseButtons | bit) : (held_.mouseButtons & ~bit);
                break;
            }
            case Kind::Wheel: wheel += s.value; break;
            case Kind::TypeText: into.typed.push_back({s.name, std::nullopt}); break;
            case Kind::EditKey: into.typed.push_back({"", static_cast<wp::EditKey>(s.index)}); break;
        }
    }

    into.keys |= held_.keys;
    into.keysPressed |= tappedKeys;
    // The position replaces what is already there, while the keys, buttons and movements around it
    // are merged in.
    into.mousePosition = held_.mousePosition;
    into.mouseDelta += held_.mousePosition - mouseBefore;
    into.mouseButtons |= held_.mouseButtons;
    into.mousePressed |= pressedMouse;
    into.wheel += wheel;
    for (const Finger& f : fingers_) into.touches.push_back({f.id, f.position, f.position - f.last});
    for (auto& a : axes_) into.axes.push_back(a);
    for (auto& b : buttons_) into.buttons.push_back(b);
    for (auto& name : tappedButtons) into.buttonsPressed.push_back(name);
}

}  // namespace wp
