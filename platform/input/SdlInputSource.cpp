/*
 * Turns SDL's event stream into the per-frame RawInput that callers read. HandleEvent folds each
 * event into state_, which mixes levels that last (held keys and buttons, axis positions, the
 * mouse position) with things that pile up until reported (presses, motion, wheel, typed text).
 * Read merges both kinds into the caller's RawInput and then clears only the second. Touches and
 * open controllers are kept in lists of their own, because they come and go by id. An event handed
 * over after a frame's Read shows up in the next frame.
 */
#include "platform/input/SdlInputSource.h"

#include <SDL2/SDL.h>

#include <algorithm>

#include "platform/core/Log.h"

namespace wp {
namespace {

// Scancodes name physical key positions, so the result does not change with the user's keyboard
// layout. The three ranges map by offset, SDL_SCANCODE_C becoming Key::A + 2, which needs Key to
// list its letters, Num1 to Num9 and F1 to F12 in the same unbroken order as SDL.
std::optional<Key> FromScancode(SDL_Scancode sc) {
    if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z) return static_cast<Key>(static_cast<int>(Key::A) + (sc - SDL_SCANCODE_A));
    if (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_9) return static_cast<Key>(static_cast<int>(Key::Num1) + (sc - SDL_SCANCODE_1));
    if (sc >= SDL_SCANCODE_F1 && sc <= SDL_SCANCODE_F12) return static_cast<Key>(static_cast<int>(Key::F1) + (sc - SDL_SCANCODE_F1));
    switch (sc) {
        // SDL places 0 after 9, so it falls outside the digit range above.
        case SDL_SCANCODE_0: return Key::Num0;
        case SDL_SCANCODE_SPACE: return Key::Space;
        case SDL_SCANCODE_RETURN: case SDL_SCANCODE_KP_ENTER: return Key::Return;
        case SDL_SCANCODE_ESCAPE: return Key::Escape;
        case SDL_SCANCODE_TAB: return Key::Tab;
        case SDL_SCANCODE_BACKSPACE: return Key::Backspace;
        case SDL_SCANCODE_UP: return Key::Up;
        case SDL_SCANCODE_DOWN: return Key::Down;
        case SDL_SCANCODE_LEFT: return Key::Left;
        case SDL_SCANCODE_RIGHT: return Key::Right;
        case SDL_SCANCODE_LSHIFT: return Key::LeftShift;
        case SDL_SCANCODE_RSHIFT: return Key::RightShift;
        case SDL_SCANCODE_LCTRL: return Key::LeftCtrl;
        case SDL_SCANCODE_RCTRL: return Key::RightCtrl;
        case SDL_SCANCODE_LALT: return Key::LeftAlt;
        case SDL_SCANCODE_RALT: return Key::RightAlt;
        default: return std::nullopt;
    }
}

// SDL counts left, middle, right; here right is 1 and middle is 2. HandleEvent uses the index as a
// bit position, so -1 has to be filtered out before the shift.
int MouseIndex(uint8_t sdlButton) {
    switch (sdlButton) {
        case SDL_BUTTON_LEFT: return 0;
        case SDL_BUTTON_RIGHT: return 1;
        case SDL_BUTTON_MIDDLE: return 2;
        default: return -1;
    }
}

// The analog triggers have no case here because SDL reports them as axes.
std::optional<PadButton> FromPadButton(uint8_t b) {
    switch (b) {
        case SDL_CONTROLLER_BUTTON_A: return PadButton::A;
        case SDL_CONTROLLER_BUTTON_B: return PadButton::B;
        case SDL_CONTROLLER_BUTTON_X: return PadButton::X;
        case SDL_CONTROLLER_BUTTON_Y: return PadButton::Y;
        case SDL_CONTROLLER_BUTTON_BACK: return PadButton::Back;
        case SDL_CONTROLLER_BUTTON_START: return PadButton::Start;
        case SDL_CONTROLLER_BUTTON_LEFTSTICK: return PadButton::LeftStick;
        case SDL_CONTROLLER_BUTTON_RIGHTSTICK: return PadButton::RightStick;
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: return PadButton::LeftShoulder;
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return PadButton::RightShoulder;
        case SDL_CONTROLLER_BUTTON_DPAD_UP: return PadButton::DPadUp;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return PadButton::DPadDown;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return PadButton::DPadLeft;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return PadButton::DPadRight;
        default: return std::nullopt;
    }
}

// Keys that edit the focused text field's text.
std::optional<EditKey> EditKeyFor(SDL_Keycode key) {
    // Looks at the keycode, not the scancode, so editing follows the user's layout just as typed
    // text does.
    switch (key) {
        case SDLK_BACKSPACE: return EditKey::Backspace;
        case SDLK_DELETE: return EditKey::Delete;
        case SDLK_LEFT: return EditKey::Left;
        case SDLK_RIGHT: return EditKey::Right;
        case SDLK_HOME: return EditKey::Home;
        case SDLK_END: return EditKey::End;
        case SDLK_RETURN: case SDLK_KP_ENTER: return EditKey::Return;
        case SDLK_ESCAPE: return EditKey::Escape;
        default: return std::nullopt;
    }
}

}  // namespace

SdlInputSource::SdlInputSource(int windowWidth, int windowHeight) : width_(windowWidth), height_(windowHeight) {}

SdlInputSource::~SdlInputSource() {
    // pads_ owns its handles, so the source has to be destroyed before SDL's controller subsystem
    // shuts down.
    for (SDL_GameController* pad : pads_) SDL_GameControllerClose(pad);
}

void SdlInputSource::SetWindowSize(int width, int height) {
    width_ = width;
    height_ = height;
}

int SdlInputSource::LoadMappings(const std::string& path) {
    int added = SDL_GameControllerAddMappingsFromFile(path.c_str());
    // Only a negative result is an error; 0 means the file was read but brought no new mapping.
    if (added < 0) Log::Error(path + ": game controller mappings not read: " + SDL_GetError());
    return added;
}

void SdlInputSource::HandleEvent(const SDL_Event& e) {
    switch (e.type) {
        case SDL_TEXTINPUT:
            // Text and editing keys share one list, so typing a, Backspace, b is reported in that
            // order.
            state_.typed.push_back({e.text.text, std::nullopt});
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            // While the window takes text, editing keys go to the text as well
            // (held ones repeat, as a held Backspace should).
            if (e.type == SDL_KEYDOWN && SDL_IsTextInputActive())
                if (auto edit = EditKeyFor(e.key.keysym.sym)) state_.typed.push_back({"", edit});
            // The editing entry is queued before this lookup, so a key without a Key value, such
            // as Delete or Home, still reaches the text although it leaves the case here.
            auto key = FromScancode(e.key.keysym.scancode);
            if (!key) break;
            size_t i = static_cast<size_t>(*key);
            bool down = e.type == SDL_KEYDOWN;
            // A press is a change from up to down, so the old bit must be tested before the next
            // line overwrites it. A key that goes down and up between two reads ends with keys
            // clear but keysPressed set, and the tap is not lost.
            if (down && !e.key.repeat && !state_.keys.test(i)) state_.keysPressed.set(i);
            state_.keys.set(i, down);
            break;
        }
        case SDL_MOUSEMOTION:
            state_.mousePosition = vec2(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
            // Several motions can arrive in one frame, so they add up: 3 and then 4 pixels report
            // 7.
            state_.mouseDelta += vec2(static_cast<float>(e.motion.xrel), static_cast<float>(e.motion.yrel));
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            int i = MouseIndex(e.button.button);
            if (i < 0) break;
            uint8_t bit = static_cast<uint8_t>(1u << i);
            // A click carries its own position, so it is reported in the right place even if no
            // motion event came before it.
            state_.mousePosition = vec2(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
            if (e.type == SDL_MOUSEBUTTONDOWN) {
                state_.mouseButtons |= bit;
                // Releasing clears only mouseButtons, so a click shorter than a frame still counts
                // as pressed.
                state_.mousePressed |= bit;
            } else {
                state_.mouseButtons &= static_cast<uint8_t>(~bit);
            }
            break;
        }
        case SDL_MOUSEWHEEL: {
            float y = static_cast<float>(e.wheel.y);
            // SDL reverses the sign when the system scrolls the flipped way; negating undoes that,
            // so -1 flipped adds 1.
            state_.wheel += e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -y : y;
            break;
        }
        case SDL_CONTROLLERDEVICEADDED:
            // Here `which` is a device index, while in the removal event below it is an instance
            // id. The two are not interchangeable, which is why removal asks each open pad for its
            // id.
            if (SDL_GameController* pad = SDL_GameControllerOpen(e.cdevice.which)) pads_.push_back(pad);
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            std::erase_if(pads_, [&](SDL_GameController* pad) {
                if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad)) != e.cdevice.which) return false;
                SDL_GameControllerClose(pad);
                return true;
            });
            break;
        case SDL_CONTROLLERAXISMOTION: {
            // padAxes is indexed by SDL's own axis number, so this test also keeps the write below
            // within the array.
            if (e.caxis.axis >= kPadAxisCount) break;
            // The raw range is -32768 to 32767, so full negative deflection would divide to
            // slightly below -1 without the clamp.
            float v = std::max(-1.f, static_cast<float>(e.caxis.value) / 32767.f);
            // SDL's sticks grow downwards; ours grow upwards, like the keys' Vertical.
            if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY || e.caxis.axis == SDL_CONTROLLER_AXIS_RIGHTY) v = -v;
            state_.padAxes[e.caxis.axis] = v;
            break;
        }
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            auto b = FromPadButton(e.cbutton.button);
            if (!b) break;
            uint32_t bit = 1u << static_cast<int>(*b);
            if (e.type == SDL_CONTROLLERBUTTONDOWN) {
                state_.padButtons |= bit;
                state_.padPressed |= bit;
            } else {
                state_.padButtons &= ~bit;
            }
            break;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION: {
            // With the default 1280 by 720 window, a touch at (0.5, 0.5) lands on pixel (640,
            // 360).
            vec2 p(e.tfinger.x * static_cast<float>(width_), e.tfinger.y * static_cast<float>(height_));
            auto it = std::find_if(fingers_.begin(), fingers_.end(), [&](const Finger& f) { return f.id == e.tfinger.fingerId; });
            // A new finger starts with last equal to its position, so its first delta is zero.
            // Motion from an unknown id is taken as a new touch.
            if (it == fingers_.end()) fingers_.push_back({e.tfinger.fingerId, p, p});
            else it->position = p;
            break;
        }
        case SDL_FINGERUP:
            std::erase_if(fingers_, [&](const Finger& f) { return f.id == e.tfinger.fingerId; });
            break;
        case SDL_WINDOWEVENT:
            // SIZE_CHANGED also comes when the program resizes the window itself, whereas SDL's
            // RESIZED event does not.
            if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) SetWindowSize(e.window.data1, e.window.data2);
            break;
        default: break;
    }
}

// `into` may already hold other input, so bits are combined and motion is added; only the mouse
// position is overwritten.
void SdlInputSource::Read(RawInput& into, float) {
    into.keys |= state_.keys;
    into.keysPressed |= state_.keysPressed;
    into.mousePosition = state_.mousePosition;
    into.mouseDelta += state_.mouseDelta;
    into.wheel += state_.wheel;
    into.mouseButtons |= state_.mouseButtons;
    into.mousePressed |= state_.mousePressed;
    // The stronger deflection wins whatever its sign: -0.8 here replaces 0.3, but 0.2 would not.
    for (int i = 0; i < kPadAxisCount; ++i)
        if (std::fabs(state_.padAxes[i]) > std::fabs(into.padAxes[i])) into.padAxes[i] = state_.padAxes[i];
    into.padButtons |= state_.padButtons;
    into.padPressed |= state_.padPressed;
    for (Finger& f : fingers_) {
        // The delta covers all movement since the previous read. Moving `last` up afterwards keeps
        // it from being reported twice: a finger resting in the next frame gives zero.
        into.touches.push_back({static_cast<int>(f.id), f.position, f.position - f.last});
        f.last = f.position;
    }
    into.typed.insert(into.typed.end(), state_.typed.begin(), state_.typed.end());
    // What happened since the last frame has been reported.
    state_.typed.clear();
    // Held keys, buttons, axes and fingers are left alone, since SDL need not send anything while
    // they stay unchanged and clearing them would end a steady hold.
    state_.keysPressed.reset();
    state_.mouseDelta = vec2(0);
    state_.wheel = 0;
    state_.mousePressed = 0;
    state_.padPressed = 0;
}

}  // namespace wp
