#pragma once
// The scene's input: named axes and buttons ("Horizontal", "Vertical",
// "Mouse X", "Mouse Y", "Jump"), raw touches, keys and the mouse. At the start
// of each frame it reads every source (the SDL source of the desktop front
// end, scripted playback) and the values the on-screen controls set, and
// holds the result for the whole frame.
//
// Axes: each contribution (keys, stick, mouse motion, on-screen control,
// script) is -1..1 for a joystick-like axis or a per-frame amount for a
// look axis; the one of largest magnitude wins. Buttons are held when any
// contribution holds them; "down" and "up" are true for one frame.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/core/SceneSystem.h"
#include "platform/input/InputBindings.h"
#include "platform/input/InputSource.h"

namespace wp {

class Scene;

class Input : public SceneSystem {
public:
    explicit Input(Scene&) : bindings_(InputBindings::Defaults()) {}

    // Before everything else in the frame.
    int Order() const override { return -1000; }
    void OnFrameStart(Scene& scene) override;
    // What is held (keys, buttons, axes, pointer), which the next frame's
    // presses and releases are measured against.
    void VisitState(FieldVisitor& v) const override;

    // Sources, read in the order they were added. The Input owns them.
    template <class S, class... A>
    S& AddSource(A&&... args) {
        auto source = std::make_unique<S>(std::forward<A>(args)...);
        S& ref = *source;
        sources_.push_back(std::move(source));
        return ref;
    }
    void RemoveSource(InputSource* source);

    InputBindings& Bindings() { return bindings_; }
    // Replaces the defaults with the player's controls file, if any (see InputBindings.h).
    bool LoadControls(const std::string& path = ControlsFilePath()) { return LoadControlsFile(bindings_, path); }

    // Named values; unknown names read 0 / false.
    float GetAxis(std::string_view name) const;
    bool GetButton(std::string_view name) const;
    bool GetButtonDown(std::string_view name) const;
    bool GetButtonUp(std::string_view name) const;

    // While a text field takes the keyboard (the interface says so) no key
    // counts for named axes and buttons or for GetKey: the letters are the
    // player's text. A key held when the capture ends stays silent until it
    // is let go, so the Return that ends typing presses nothing else. The
    // mouse, touches and gamepads go on as before.
    void SetKeyboardCaptured(bool captured) { keyboardCaptured_ = captured; }
    bool KeyboardCaptured() const { return keyboardCaptured_; }
    // What was typed this frame, for the focused text field.
    const std::vector<Typing>& Typed() const { return raw_.typed; }

    bool GetKey(Key key) const { return keys_.test(Index(key)); }
    bool GetKeyDown(Key key) const { return keysDown_.test(Index(key)); }
    bool GetKeyUp(Key key) const { return keysUp_.test(Index(key)); }

    // Sees each frame's raw input as the sources gave it, before it becomes
    // named values, with the frame's real seconds: the recorder of a run.
    using FrameTap = std::function<void(const RawInput&, float realSeconds)>;
    void SetFrameTap(FrameTap tap) { tap_ = std::move(tap); }

    // Fingers on the screen this frame (the wheel's and the zoom buttons'
    // pinch adds two with ids -1 and -2).
    const std::vector<Touch>& Touches() const { return touches_; }
    int TouchCount() const { return static_cast<int>(touches_.size()); }

    // Whether the game controller is what the player used last (a press or a
    // stick pushed well over), rather than the keyboard or mouse (a key, a
    // click, the wheel or the pointer moved): on-screen hints follow it.
    bool PadLastUsed() const { return padLastUsed_; }

    vec2 MousePosition() const { return raw_.mousePosition; }
    vec2 MouseDelta() const { return raw_.mouseDelta; }
    float MouseWheel() const { return raw_.wheel; }
    bool GetMouseButton(int button) const { return Bit(raw_.mouseButtons, button); }
    bool GetMouseButtonDown(int button) const { return Bit(mouseDown_, button); }

    // For on-screen controls (joystick, touch pad, buttons). A value holds from
    // the next frame on until it is set again, so a widget sets it whenever it
    // changes (a touch pad sets its per-frame motion every frame, 0 when still).
    void SetVirtualAxis(const std::string& name, float value);
    // A press and release between two frames still counts as one press.
    void SetVirtualButton(const std::string& name, bool held);
    // Drops every on-screen value (the controls were hidden).
    void ClearVirtual();

private:
    struct ButtonState {
        bool held = false;
        bool down = false;
        bool up = false;
    };
    static size_t Index(Key key) { return static_cast<size_t>(key); }
    static bool Bit(uint8_t bits, int i) { return i >= 0 && i < 8 && (bits >> i) & 1; }
    float AxisValue(const AxisBinding& b, float dt) const;
    void AddPretendPinch(float dt);
    void NoteLastUsed();

    InputBindings bindings_;
    std::vector<std::unique_ptr<InputSource>> sources_;
    RawInput raw_;
    std::bitset<kKeyCount> keys_, keysDown_, keysUp_;
    bool keyboardCaptured_ = false;
    bool padLastUsed_ = false;
    std::bitset<kKeyCount> silenced_;  // held while captured, not let go since
    uint8_t mouseDown_ = 0;
    std::vector<Touch> touches_;
    std::unordered_map<std::string, float> axes_;
    std::unordered_map<std::string, ButtonState> buttons_;
    std::unordered_map<std::string, float> virtualAxes_;
    std::unordered_map<std::string, bool> virtualButtons_;
    std::vector<std::string> virtualPressed_;  // pressed since the last frame
    FrameTap tap_;
};

}  // namespace wp
